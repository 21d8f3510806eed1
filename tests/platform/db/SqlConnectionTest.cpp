#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "platform/db/WalCheckpointGate.h"

namespace {

using db::EDatabaseError;
using db::TSqlConnection;
using db::Variant;
using db::VarType;

// A database file in a fresh temporary folder, removed afterwards.
class SqlConnectionTest : public ::testing::Test {
 protected:
  // The sectors are inserted out of code order, so a test that expects them sorted depends on its
  // ORDER BY and not on insertion order. mkdtemp fills in the X characters in place, which is why
  // the pattern is a mutable string.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-sql-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    conn_ = TSqlConnection::OpenSqlite(File());
    conn_->Exec(
        "CREATE TABLE SETOR (CDSETOR TEXT PRIMARY KEY, NMSETOR TEXT NOT NULL);"
        "INSERT INTO SETOR VALUES ('0007', 'Controle de Qualidade'), ('0001', 'Recebimento'),"
        "                         ('0003', 'Preparo de massas');");
  }
  // Closing the connection before the removal lets SQLite release the database and its side files
  // first. Errors while deleting are swallowed so that they cannot hide the test's own result.
  void TearDown() override {
    conn_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string File(const std::string& name = "test.db") const { return (folder_ / name).string(); }
  // Reads the first column of the remaining rows and leaves the statement at its end, so a second
  // pass needs a Reset.
  std::vector<std::string> Column0(db::TSqlStatement& st) {
    std::vector<std::string> values;
    while (st.Step()) values.push_back(st.Column(0).AsString());
    return values;
  }

  std::filesystem::path folder_;
  std::unique_ptr<TSqlConnection> conn_;
};

TEST_F(SqlConnectionTest, OpensInWalModeWithForeignKeysAndBusyTimeout) {
  EXPECT_EQ(conn_->Query("PRAGMA journal_mode")[0][0].AsString(), "wal");
  EXPECT_EQ(conn_->Query("PRAGMA foreign_keys")[0][0].AsInt(), 1);
  // 5000 ms is the default when OpenSqlite gets no timeout; the second connection below passes its
  // own 250.
  EXPECT_EQ(conn_->Query("PRAGMA busy_timeout")[0][0].AsInt(), 5000);
  auto other = TSqlConnection::OpenSqlite(File(), 250);
  EXPECT_EQ(other->Query("PRAGMA busy_timeout")[0][0].AsInt(), 250);
  EXPECT_EQ(other->Dialect(), db::TDialect::Default);
}

TEST_F(SqlConnectionTest, ValuesKeepTheirKindThroughBindingAndReading) {
  // Each row: the value bound, the kind read back, the value read back.
  struct Case {
    const char* name;
    Variant bound;
    VarType readKind;
    Variant read;
  };
  // SQLite has no date or boolean type, so a date comes back as its Float day count and true as
  // Int 1. The value 1 << 40 does not fit in 32 bits and would show a narrowing on the way. The
  // bytes are built with an explicit length because a plain C string would end at the NUL.
  const Case cases[] = {
      {"int", Variant(std::int64_t{1} << 40), VarType::Int, Variant(std::int64_t{1} << 40)},
      {"float", Variant(1234.5678), VarType::Float, Variant(1234.5678)},
      {"date_time_as_day_count", Variant::FromDateTime(45726.5), VarType::Float, Variant(45726.5)},
      {"text_with_accents", Variant("Inspeção é ótima"), VarType::String, Variant("Inspeção é ótima")},
      {"empty_text_is_not_null", Variant(""), VarType::String, Variant("")},
      {"bytes_with_nul", Variant::FromBytes(std::string("a\0b", 3)), VarType::Bytes,
       Variant::FromBytes(std::string("a\0b", 3))},
      {"bool_true", Variant(true), VarType::Int, Variant(1)},
      {"bool_false", Variant(false), VarType::Int, Variant(0)},
      {"null", Variant(), VarType::Null, Variant()},
  };
  // The column is declared without a type, so SQLite applies no conversion and keeps the kind that
  // was bound. A TEXT column, for example, would turn the numbers into text.
  conn_->Exec("CREATE TABLE T (V)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the table first leaves exactly one row to read back per case.
    conn_->Execute("DELETE FROM T");
    conn_->Execute("INSERT INTO T (V) VALUES (?)", {c.bound});
    auto rows = conn_->Query("SELECT V FROM T");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].Type(), c.readKind);
    EXPECT_EQ(rows[0][0], c.read);
  }
}

TEST_F(SqlConnectionTest, BindsByNameWithOrWithoutPrefixAndInAnyCase) {
  auto st = conn_->Prepare(
      "SELECT CDSETOR FROM SETOR WHERE CDSETOR = :P_CDSETOR OR NMSETOR = :P_NMSETOR OR CDSETOR = ? ORDER BY CDSETOR");
  // The plain ? takes the next free number after the two names, so it is parameter 3 and has an
  // empty name.
  ASSERT_EQ(st.ParameterCount(), 3);
  EXPECT_EQ(st.ParameterName(1), ":P_CDSETOR");
  EXPECT_EQ(st.ParameterName(3), "");
  st.Bind(":P_CDSETOR", Variant("0001"));
  // Bound in lower case and without the colon, yet it must reach :P_NMSETOR.
  st.Bind("p_nmsetor", Variant("Preparo de massas"));
  st.Bind(3, Variant("0007"));
  EXPECT_EQ(Column0(st), (std::vector<std::string>{"0001", "0003", "0007"}));

  // Reset rewinds and keeps every binding.
  st.Reset();
  EXPECT_EQ(Column0(st).size(), 3u);

  EXPECT_THROW(st.Bind(":P_NAOEXISTE", Variant("x")), EDatabaseError);
  EXPECT_THROW(st.Bind(4, Variant("x")), EDatabaseError);
}

TEST_F(SqlConnectionTest, NameUsedTwiceIsOneParameter) {
  // With one value on both sides, the range 0003 to 0003 holds a single sector. Were the second
  // use a separate parameter, it would stay null and the count would be 0.
  auto st = conn_->Prepare("SELECT COUNT(*) FROM SETOR WHERE CDSETOR >= :P_COD AND CDSETOR <= :P_COD");
  EXPECT_EQ(st.ParameterCount(), 1);
  st.Bind(":P_COD", Variant("0003"));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Column(0).AsInt(), 1);
}

// The lookup texts as the module stores them: three leading blanks on each line.
constexpr const char* kSetorDefault =
    "   SELECT\n   CDSETOR, NMSETOR\n   FROM\n   SETOR,\n   PARAM(:P_CDSETOR)CDSETOR\n   WHERE\n"
    "   (CDSETOR = NVLSTR(CDSETOR.PARAM, CDSETOR))\n   ORDER BY\n   CDSETOR";
// When the parameter is null, NVL falls back to the column, the condition compares CDSETOR with
// itself, and each sector passes.
constexpr const char* kSetorOracle =
    "   SELECT\n   CDSETOR, NMSETOR\n   FROM\n   SETOR\n   WHERE\n   (CDSETOR = NVL(:P_CDSETOR, CDSETOR))\n"
    "   ORDER BY\n   CDSETOR\n\n";

// In the PARAM text, the call acts as a one-row table under the alias CDSETOR, so CDSETOR.PARAM is
// the bound value, while the bare CDSETOR is the table's column. Null makes NVLSTR return the
// column itself and all three sectors match; 0007 leaves just its own row.
TEST_F(SqlConnectionTest, ParamAndNvlTextsSelectEveryRowForNullAndOneRowForAValue) {
  // Each row: the query text, the parameter value, the sector codes expected in order.
  struct Case {
    const char* name;
    const char* sql;
    Variant param;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> all = {"0001", "0003", "0007"};
  const Case cases[] = {
      {"param_null_gives_every_row", kSetorDefault, Variant(), all},
      {"param_value_gives_its_row", kSetorDefault, Variant("0007"), {"0007"}},
      {"param_unknown_value_gives_none", kSetorDefault, Variant("9999"), {}},
      {"nvl_null_gives_every_row", kSetorOracle, Variant(), all},
      {"nvl_value_gives_its_row", kSetorOracle, Variant("0003"), {"0003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto st = conn_->Prepare(c.sql);
    st.Bind(":P_CDSETOR", c.param);
    EXPECT_EQ(Column0(st), c.expected);
  }
}

TEST_F(SqlConnectionTest, ParamAnswersOneRowHoldingItsArgument) {
  auto rows = conn_->Query("SELECT PARAM FROM PARAM(?)", {Variant("0101")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant("0101"));

  // A null argument must still produce one row. With no row, the join in the lookup texts would be
  // empty and a null parameter would select nothing.
  rows = conn_->Query("SELECT PARAM FROM PARAM(?)", {Variant()});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0][0].IsNull());

  rows = conn_->Query("SELECT * FROM PARAM(?)", {Variant(42)});
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 1u) << "the argument column stays hidden";
  EXPECT_EQ(rows[0][0].AsInt(), 42);

  // Two aliases in one statement hold their own arguments.
  rows = conn_->Query("SELECT A.PARAM, B.PARAM FROM PARAM(?)A, PARAM(?)B", {Variant("x"), Variant()});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant("x"));
  EXPECT_TRUE(rows[0][1].IsNull());
}

TEST_F(SqlConnectionTest, NvlFunctionsGiveTheFirstArgumentUnlessNull) {
  // The arguments cover text, a number, an empty text and two nulls; the result is null only when
  // both arguments are.
  auto rows =
      conn_->Query("SELECT NVLSTR(NULL, 'b'), NVLSTR('a', 'b'), NVL(NULL, 2), NVL('', 'b'), NVLSTR(NULL, NULL)");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant("b"));
  EXPECT_EQ(rows[0][1], Variant("a"));
  EXPECT_EQ(rows[0][2], Variant(2));
  EXPECT_EQ(rows[0][3], Variant("")) << "an empty text is a value, not null";
  EXPECT_TRUE(rows[0][4].IsNull());
}

TEST_F(SqlConnectionTest, EngineErrorsThrowWithTheEngineMessage) {
  // Each row: what runs, a piece of the message.
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* message;
  };
  // Some message pieces are SQLite's own English text. The Portuguese ones, for several commands,
  // empty text and missing values, come from the connection's own checks.
  const Case cases[] = {
      {"syntax", [&] { conn_->Prepare("SELEC * FROM SETOR"); }, "syntax error"},
      {"missing_table", [&] { conn_->Query("SELECT * FROM NAOEXISTE"); }, "no such table: NAOEXISTE"},
      {"missing_column", [&] { conn_->Query("SELECT CDNADA FROM SETOR"); }, "no such column: CDNADA"},
      {"constraint_at_step",
       [&] {
         conn_->Execute("INSERT INTO SETOR VALUES (?, ?)", {Variant("0001"), Variant("Outro")});
       },
       "UNIQUE constraint failed: SETOR.CDSETOR"},
      {"not_null", [&] { conn_->Execute("INSERT INTO SETOR VALUES ('0099', NULL)"); }, "NOT NULL constraint failed"},
      {"exec", [&] { conn_->Exec("CREATE TABLE SETOR (X)"); }, "table SETOR already exists"},
      {"second_statement_refused", [&] { conn_->Execute("DELETE FROM SETOR; DROP TABLE SETOR"); },
       "mais de um comando"},
      {"empty_text", [&] { conn_->Prepare("  -- nada\n"); }, "vazio"},
      {"too_few_values", [&] { conn_->Query("SELECT * FROM SETOR WHERE CDSETOR = ?"); }, "espera 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      // ADD_FAILURE records the problem and lets the loop go on, where FAIL would end the test at
      // the first bad case.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Nothing of the refused statements ran.
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM SETOR")[0][0].AsInt(), 3);
}

TEST_F(SqlConnectionTest, StatementAfterAnErrorCanRunAgain) {
  conn_->Exec("CREATE TABLE T (V TEXT UNIQUE)");
  auto st = conn_->Prepare("INSERT INTO T VALUES (?)");
  st.Bind(1, Variant("a"));
  EXPECT_FALSE(st.Step());
  // Reset keeps the binding, so the next Step inserts a again and breaks the UNIQUE rule.
  st.Reset();
  EXPECT_THROW(st.Step(), EDatabaseError);
  // There is no Reset between the failed Step and this Bind, so the statement must accept a new
  // value straight after an error.
  st.Bind(1, Variant("b"));
  EXPECT_FALSE(st.Step());
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM T")[0][0].AsInt(), 2);
}

// The inner blocks matter: a statement goes back to the cache when its object is destroyed at the
// closing brace, and the next Prepare of the same text can pick it up.
TEST_F(SqlConnectionTest, CachedStatementComesBackRewoundWithNoBindingLeft) {
  conn_->Exec("CREATE TABLE T (K TEXT UNIQUE, V TEXT)");
  const std::string insert = "INSERT INTO T VALUES (?, ?)";
  {
    auto st = conn_->Prepare(insert);
    st.Bind(1, Variant("a"));
    st.Bind(2, Variant("primeiro"));
    EXPECT_FALSE(st.Step());
  }
  // Taken while no statement is in use, so the insert is counted among the cached ones.
  const std::size_t kept = conn_->CachedStatements();
  {
    // The same statement again: the second value was not bound this time and must not be the old one.
    auto st = conn_->Prepare(insert);
    EXPECT_EQ(conn_->CachedStatements(), kept - 1) << "a statement in use is out of the cache";
    st.Bind(1, Variant("b"));
    EXPECT_FALSE(st.Step());
  }
  {
    // Left after an error, half-way through the rows of a read: both come back rewound.
    auto st = conn_->Prepare(insert);
    // The key a is already in the table, so this Step fails and the statement is returned in its
    // error state.
    st.Bind(1, Variant("a"));
    EXPECT_THROW(st.Step(), EDatabaseError);
    auto read = conn_->Prepare("SELECT K FROM T ORDER BY K");
    // Only the first of two rows is read before the block ends, which leaves the cursor open in
    // the middle.
    EXPECT_TRUE(read.Step());
  }
  {
    auto st = conn_->Prepare(insert);
    st.Bind(1, Variant("c"));
    st.Bind(2, Variant("terceiro"));
    EXPECT_FALSE(st.Step());
    auto read = conn_->Prepare("SELECT K FROM T ORDER BY K");
    // This read starts at a again and not at b, where the interrupted one would have continued.
    EXPECT_EQ(Column0(read), (std::vector<std::string>{"a", "b", "c"}));
  }
  // The null beside b proves that primeiro was cleared from the second parameter when the
  // statement was reused.
  EXPECT_EQ(conn_->Query("SELECT K, V FROM T ORDER BY K"),
            (std::vector<std::vector<Variant>>{
                {Variant("a"), Variant("primeiro")}, {Variant("b"), Variant()}, {Variant("c"), Variant("terceiro")}}));
  // Two live statements of one text are two statements, each with its own bindings.
  auto first = conn_->Prepare("SELECT V FROM T WHERE K = ?");
  auto second = conn_->Prepare("SELECT V FROM T WHERE K = ?");
  first.Bind(1, Variant("a"));
  second.Bind(1, Variant("c"));
  EXPECT_EQ(Column0(first), (std::vector<std::string>{"primeiro"}));
  EXPECT_EQ(Column0(second), (std::vector<std::string>{"terceiro"}));
}

TEST_F(SqlConnectionTest, CachedStatementFollowsSchemaChangesOfAnyConnection) {
  const std::string all = "SELECT * FROM SETOR ORDER BY CDSETOR";
  {
    auto st = conn_->Prepare(all);
    // The block ends with this statement cached, compiled for the two-column table.
    EXPECT_EQ(st.ColumnCount(), 2);
  }
  conn_->Exec("ALTER TABLE SETOR ADD COLUMN IDATIVO TEXT DEFAULT 'S'");
  {
    auto st = conn_->Prepare(all);
    // Asked before any Step, so a cached statement that still described the old table would answer
    // 2.
    EXPECT_EQ(st.ColumnCount(), 3) << "the columns are known before the first step";
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(2), Variant("S"));
  }
  // Another connection drops the table and makes it anew with other columns.
  auto other = TSqlConnection::OpenSqlite(File());
  other->Exec("DROP TABLE SETOR; CREATE TABLE SETOR (CDSETOR TEXT PRIMARY KEY); INSERT INTO SETOR VALUES ('0042');");
  auto st = conn_->Prepare(all);
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnCount(), 1);
  EXPECT_EQ(st.Column(0), Variant("0042"));
  EXPECT_FALSE(st.Step());
  // A statement that outlives its connection is finalized on its own.
  auto outliving = other->Prepare("SELECT CDSETOR FROM SETOR");
  // Locals are destroyed in reverse order, so without this reset the statement would go before its
  // connection and the case would not be tested.
  other.reset();
}

// Reads that overlap one another pin the write-ahead log: without a pause between them no
// checkpoint could empty it, and it would only grow.
// Whether the writer checkpoints in its commits or leaves that to another connection (the server's
// checkpointing thread), its commits tell the gate how long the log is.
TEST_F(SqlConnectionTest, OverlappingReadsMakeWayForACheckpointOnceTheLogIsLong) {
  const auto logBytes = [&] {
    std::error_code missing;
    const auto bytes = std::filesystem::file_size(File() + "-wal", missing);
    return missing ? 0 : bytes;
  };
  for (const bool leftToOthers : {false, true}) {
    SCOPED_TRACE(leftToOthers ? "checkpoints left to others" : "checkpoints in the commits");
    auto writer = TSqlConnection::OpenSqlite(File());
    if (leftToOthers) writer->LeaveCheckpointsToOthers();
    writer->Exec("DROP TABLE IF EXISTS ANEXO; CREATE TABLE ANEXO (DADOS BLOB)");
    auto first = TSqlConnection::OpenSqlite(File());
    first->BeginRead();
    EXPECT_EQ(first->Query("SELECT COUNT(*) FROM SETOR")[0][0].AsInt(), 3);
    // One write longer than the limit, while the first read is under way.
    const std::int64_t bytes = std::int64_t{db::WalCheckpointGate::kLimitPages} * 4096;
    writer->Execute("INSERT INTO ANEXO VALUES (zeroblob(?))", {Variant(bytes)});
    ASSERT_GT(logBytes(), 0u);
    // A second read comes before the first ends; it waits for the checkpoint and sees the write.
    std::int64_t seen = -1;
    std::thread second([&] {
      auto conn = TSqlConnection::OpenSqlite(File());
      conn->BeginRead();
      seen = conn->Query("SELECT COUNT(*) FROM ANEXO")[0][0].AsInt();
      conn->Commit();
    });
    first->Commit();
    second.join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(logBytes(), 0u) << "the log was copied into the database and emptied";
    EXPECT_EQ(conn_->Query("SELECT LENGTH(DADOS) FROM ANEXO")[0][0].AsInt(), bytes);
  }
}

// A copy that cannot reach the log's end (here another program's read pins it; in a server, writes
// without a pause) leaves the next writer going on at the log's end. A long log is copied to its end
// once nothing holds it any more, so the next writer starts it again from its beginning.
TEST_F(SqlConnectionTest, ALongLogIsCopiedToItsEndAndStartsAgain) {
  auto writer = TSqlConnection::OpenSqlite(File());
  writer->LeaveCheckpointsToOthers();
  writer->Exec("CREATE TABLE ANEXO (DADOS BLOB)");
  sqlite3* otherProgram = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &otherProgram), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(otherProgram, "BEGIN; SELECT COUNT(*) FROM SETOR;", nullptr, nullptr, nullptr), SQLITE_OK);
  constexpr int kRestartPages = 1000;
  writer->Execute("INSERT INTO ANEXO VALUES (zeroblob(?))", {Variant(std::int64_t{kRestartPages + 200} * 4096)});

  auto checkpointing = TSqlConnection::OpenSqlite(File(), 5000);
  std::thread copy([&] { checkpointing->CheckpointLog(kRestartPages); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sqlite3_exec(otherProgram, "COMMIT", nullptr, nullptr, nullptr);
  copy.join();
  sqlite3_close(otherProgram);

  writer->Execute("INSERT INTO ANEXO VALUES (zeroblob(10))");
  const auto log = conn_->Query("PRAGMA wal_checkpoint(PASSIVE)")[0];
  EXPECT_LT(log[1].AsInt(), 10) << "pages in the log after one more small write";
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM ANEXO")[0][0].AsInt(), 2);
}

TEST_F(SqlConnectionTest, ExecuteAnswersChangedRowsAndLastRowId) {
  conn_->Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)");
  // The new table numbers its rows 1 and 2, so the last row id is 2, which here happens to equal
  // the count of changed rows.
  EXPECT_EQ(conn_->Execute("INSERT INTO T (V) VALUES ('a'), ('b')"), 2);
  EXPECT_EQ(conn_->LastInsertRowId(), 2);
  // Codes are compared as text; 0003 and 0007 are above 0001.
  EXPECT_EQ(conn_->Execute("UPDATE SETOR SET NMSETOR = NMSETOR || '.' WHERE CDSETOR > ?", {Variant("0001")}), 2);
}

TEST_F(SqlConnectionTest, RollbackLeavesNothingAndCommitIsSeenByAnotherConnection) {
  // Checked at compile time, so cleanup code can call Rollback while another exception is in
  // flight.
  static_assert(noexcept(conn_->Rollback()));
  conn_->Begin();
  conn_->Execute("INSERT INTO SETOR VALUES ('0009', 'Laboratório')");
  conn_->Execute("DELETE FROM SETOR WHERE CDSETOR = '0001'");
  // The repeated key fails that one statement but does not end the transaction. Rollback must
  // still undo the insert of 0009 and bring back 0001.
  EXPECT_THROW(conn_->Execute("INSERT INTO SETOR VALUES ('0007', 'Repetido')"), EDatabaseError);
  conn_->Rollback();
  EXPECT_EQ(conn_->Query("SELECT CDSETOR FROM SETOR ORDER BY CDSETOR"),
            (std::vector<std::vector<Variant>>{{Variant("0001")}, {Variant("0003")}, {Variant("0007")}}));
  conn_->Rollback();  // nothing open: harmless

  conn_->Begin();
  conn_->Execute("INSERT INTO SETOR VALUES ('0009', 'Laboratório')");
  conn_->Commit();
  // Opened after the commit, so it reads what reached the file and not the state of conn_.
  auto other = TSqlConnection::OpenSqlite(File());
  EXPECT_EQ(other->Query("SELECT NMSETOR FROM SETOR WHERE CDSETOR = '0009'")[0][0], Variant("Laboratório"));
}

TEST_F(SqlConnectionTest, SecondWriterIsRefusedAtBeginWhileTheFirstHoldsItsTransaction) {
  // The short wait of 50 ms keeps the refused Begin below from holding up the test for the default
  // five seconds.
  auto other = TSqlConnection::OpenSqlite(File(), 50);
  conn_->Begin();
  EXPECT_THROW(other->Begin(), EDatabaseError);  // BEGIN IMMEDIATE: refused at the start, not half-way
  EXPECT_EQ(other->Query("SELECT COUNT(*) FROM SETOR")[0][0].AsInt(), 3) << "readers are not blocked";
  // Ending the first transaction frees the write lock; until then the second connection could not
  // begin its own.
  conn_->Rollback();
  other->Begin();
  other->Execute("INSERT INTO SETOR VALUES ('0010', 'Manutenção')");
  other->Commit();
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM SETOR")[0][0].AsInt(), 4);
}

TEST_F(SqlConnectionTest, EngineFailuresSayWhatKindOfTroubleTheyAre) {
  using Trouble = db::EEngineError::Trouble;
  // 20 ms is enough because the lock is never released while this connection waits for it.
  auto other = TSqlConnection::OpenSqlite(File(), 20);
  {
    // The inner block closes the stream, so the 4096 bytes are on disk before a case opens the
    // file.
    std::ofstream junk(File("junk.db"));
    junk << std::string(4096, 'x');
  }
  // Columns: case, what fails, the trouble it is.
  struct Case {
    const char* name;
    std::function<void()> run;
    Trouble trouble;
  };
  const Case cases[] = {
      {"lock_held_by_another_writer", [&] { other->Begin(); }, Trouble::Busy},
      {"repeated_key", [&] { conn_->Execute("INSERT INTO SETOR VALUES ('0007', 'Repetido')"); }, Trouble::Constraint},
      {"missing_value", [&] { conn_->Execute("INSERT INTO SETOR VALUES ('0008', NULL)"); }, Trouble::Constraint},
      {"not_a_database", [&] { TSqlConnection::OpenSqlite(File("junk.db")); }, Trouble::Storage},
      {"missing_folder", [&] { TSqlConnection::OpenSqlite(File("no/such/folder/x.db")); }, Trouble::Storage},
      {"unknown_table", [&] { conn_->Query("SELECT * FROM NADA"); }, Trouble::Other},
      {"values_do_not_fit", [&] { conn_->Query("SELECT * FROM SETOR WHERE CDSETOR = ?"); }, Trouble::Other},
  };
  // conn_ takes the write lock before the loop, which is what makes the first case Busy. The two
  // constraint failures run inside this same transaction and leave nothing behind.
  conn_->Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const db::EEngineError& e) {
      EXPECT_EQ(e.Cause(), c.trouble) << e.what();
    }
  }
  conn_->Rollback();
}

TEST_F(SqlConnectionTest, OpeningFailsClearlyForAFileThatIsNotADatabaseOrAMissingFolder) {
  {
    // The file is written in full and closed before it is opened as a database. It must be filled,
    // since SQLite takes an empty file for a new database.
    std::ofstream junk(File("junk.db"));
    junk << std::string(4096, 'x');
  }
  try {
    TSqlConnection::OpenSqlite(File("junk.db"));
    ADD_FAILURE() << "opened a file that is not a database";
  } catch (const EDatabaseError& e) {
    // Two parts are looked for: the connection's own Portuguese sentence for the user and SQLite's
    // reason behind it.
    EXPECT_NE(std::string(e.what()).find("Não foi possível abrir o banco de dados"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
  }
  // SQLite creates a missing file but not the folders above it, so this path cannot be opened.
  EXPECT_THROW(TSqlConnection::OpenSqlite(File("no/such/folder/x.db")), EDatabaseError);
}

}  // namespace
