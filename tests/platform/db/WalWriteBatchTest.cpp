#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/db/TSqlConnection.h"
#include "tests/platform/db/TempFolder.h"

namespace {

using db::TSqlConnection;
using db::Variant;

// Connections through the batching VFS (TSqlConnection's) write; another program's connection,
// through SQLite's default VFS, reads the same file.
class WalWriteBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto conn = TSqlConnection::OpenSqlite(file_);
    conn->Exec(
        "CREATE TABLE A (K INTEGER PRIMARY KEY, V TEXT); CREATE TABLE B (K INTEGER PRIMARY KEY, V BLOB);"
        "CREATE INDEX IX_A ON A (V)");
  }
  void TearDown() override {
    if (other_) sqlite3_close(other_);
  }
  // The other program's view: the text of A's row `k` and the length of B's, "" when missing.
  std::string OtherReads(int k) {
    if (!other_) {
      EXPECT_EQ(sqlite3_open_v2(file_.c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(
                  other_, "SELECT (SELECT V FROM A WHERE K = ?1) || '/' || (SELECT LENGTH(V) FROM B WHERE K = ?1)", -1,
                  &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(st, 1, k);
    std::string seen;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      seen = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return seen;
  }
  // One transaction that dirties pages of both tables and the index: several frames per commit.
  static void WriteBoth(TSqlConnection& conn, int k, std::int64_t blobBytes) {
    conn.Begin();
    conn.Execute("INSERT INTO A VALUES (?, ?)", {Variant(std::int64_t{k}), Variant("valor " + std::to_string(k))});
    conn.Execute("INSERT INTO B VALUES (?, zeroblob(?))", {Variant(std::int64_t{k}), Variant(blobBytes)});
    conn.Commit();
  }

  dbtest::TempFolder folder_;
  const std::string file_ = folder_.File("lote.db");
  sqlite3* other_ = nullptr;
};

TEST_F(WalWriteBatchTest, EveryCommitIsThereForAnotherProgramAtOnce) {
  auto writer = TSqlConnection::OpenSqlite(file_);
  // Small commits, and commits of many frames past what is gathered before it goes out.
  for (int k = 1; k <= 40; ++k) {
    const std::int64_t bytes = k % 4 == 0 ? 300000 : 100;
    WriteBoth(*writer, k, bytes);
    EXPECT_EQ(OtherReads(k), "valor " + std::to_string(k) + "/" + std::to_string(bytes)) << k;
  }
  // Written by the other program and read back here, over the same log.
  ASSERT_EQ(sqlite3_exec(other_, "UPDATE A SET V = 'de fora' WHERE K = 3", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(writer->Query("SELECT V FROM A WHERE K = 3")[0][0], Variant("de fora"));
}

TEST_F(WalWriteBatchTest, PagesAWriterReadsBackWithinItsTransactionAndARollbackLeaveNothingBehind) {
  auto writer = TSqlConnection::OpenSqlite(file_);
  // A cache of a few pages: the transaction's pages go to the log before its commit and are read back.
  writer->Exec("PRAGMA cache_size = 4");
  writer->Begin();
  for (int k = 1; k <= 300; ++k)
    writer->Execute("INSERT INTO A VALUES (?, ?)", {Variant(std::int64_t{k}), Variant(std::string(200, 'a' + k % 26))});
  EXPECT_EQ(writer->Query("SELECT COUNT(*), SUM(LENGTH(V)) FROM A")[0],
            (std::vector<Variant>{Variant(std::int64_t{300}), Variant(std::int64_t{60000})}));
  writer->Rollback();
  EXPECT_EQ(writer->Query("SELECT COUNT(*) FROM A")[0][0].AsInt(), 0);
  EXPECT_EQ(OtherReads(1), "");
  WriteBoth(*writer, 7, 10);
  EXPECT_EQ(OtherReads(7), "valor 7/10");
}

// A process that ends without closing its connection leaves every transaction it committed.
TEST_F(WalWriteBatchTest, CommitsOutliveAProcessThatEndsWithoutClosing) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto writer = TSqlConnection::OpenSqlite(file_);
    for (int k = 1; k <= 20; ++k) WriteBoth(*writer, k, k * 5000);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(OtherReads(k), "valor " + std::to_string(k) + "/" + std::to_string(k * 5000));
}

}  // namespace
