#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "tests/platform/db/EmbeddedFirebird.h"

namespace {

using db::DatabaseAddress;
using db::EConnectionError;
using db::EDatabaseError;
using db::EEngineError;
using db::TSqlConnection;
using db::Variant;
using db::VarType;

// A new embedded database in a fresh temporary folder, with a small table.
class FirebirdConnectionTest : public ::testing::Test {
 protected:
  // The engine is prepared before the first connection is opened. mkdtemp overwrites the six X in
  // place, so the pattern must be a writable string, and folder_ is taken from it only after the
  // call.
  void SetUp() override {
    dbtest::PrepareEmbeddedFirebird();
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-fb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    conn_ = Open();
    conn_->Exec("CREATE TABLE SETOR (CDSETOR VARCHAR(4) NOT NULL PRIMARY KEY, NMSETOR VARCHAR(40) NOT NULL,"
                " QTPESO DOUBLE PRECISION, NRORDEM BIGINT, TXNOTA BLOB SUB_TYPE TEXT)");
    conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR, NRORDEM) VALUES (?, ?, ?)", {"0007", "Qualidade", 7});
    conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR, NRORDEM) VALUES (?, ?, ?)", {"0001", "Recebimento", 1});
  }
  // The connection goes first so that the database file is closed before its folder is deleted.
  // The error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    conn_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::unique_ptr<TSqlConnection> Open(int busyTimeoutMs = 1000) const {
    return TSqlConnection::OpenFirebird(DatabaseAddress::Parse("firebird:" + (folder_ / "test.fdb").string()), {},
                                        busyTimeoutMs);
  }
  std::filesystem::path folder_;
  std::unique_ptr<TSqlConnection> conn_;
};

TEST_F(FirebirdConnectionTest, SpeaksTheInterBaseDialect) {
  EXPECT_TRUE(conn_->IsFirebird());
  EXPECT_EQ(conn_->Dialect(), db::TDialect::InterBase);
}

TEST_F(FirebirdConnectionTest, ValuesKeepTheirKindThroughBindingAndReading) {
  // The null order number and the accented texts are deliberate: null must come back as null, and
  // both the VARCHAR and the text BLOB must return the same UTF-8 bytes.
  conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR, QTPESO, NRORDEM, TXNOTA) VALUES (?, ?, ?, ?, ?)",
                 {"0003", "Preparo de maçãs", 2.5, Variant(), "nota longa é texto"});
  auto rows = conn_->Query("SELECT NMSETOR, QTPESO, NRORDEM, TXNOTA, CDSETOR || '/' FROM SETOR WHERE CDSETOR = ?",
                           {"0003"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsString(), "Preparo de maçãs");
  EXPECT_EQ(rows[0][1].Type(), VarType::Float);
  EXPECT_DOUBLE_EQ(rows[0][1].AsFloat(), 2.5);
  EXPECT_TRUE(rows[0][2].IsNull());
  EXPECT_EQ(rows[0][3].AsString(), "nota longa é texto");
  EXPECT_EQ(rows[0][4].AsString(), "0003/");
  // Three rows are the two from SetUp plus the one above. SUM skips the null order number of 0003,
  // so it stays 7 + 1 = 8.
  auto count = conn_->Query("SELECT COUNT(*), SUM(NRORDEM) FROM SETOR");
  EXPECT_EQ(count[0][0].Type(), VarType::Int);
  EXPECT_EQ(count[0][0].AsInt(), 3);
  EXPECT_EQ(count[0][1].AsInt(), 8);
}

TEST_F(FirebirdConnectionTest, NamedParametersBindInAnyCaseAndANameUsedTwiceIsOneParameter) {
  // :P_CD appears twice and counts once, which leaves two parameters. The colon inside the quoted
  // literal is plain text and must not be taken for a third.
  auto st = conn_->Prepare(
      "SELECT CDSETOR FROM SETOR WHERE (CDSETOR = :P_CD OR NMSETOR = :p_nome) AND (:P_CD IS NOT NULL) "
      "AND NMSETOR <> ':NAO_E_PARAMETRO' ORDER BY CDSETOR");
  ASSERT_EQ(st.ParameterCount(), 2);
  EXPECT_EQ(st.ParameterName(1), ":P_CD");
  // Binding works with or without the colon and in either case. 0007 matches by code and
  // Recebimento by name, so the sorted result is 0001, 0007.
  st.Bind("p_cd", "0007");
  st.Bind(":P_NOME", "Recebimento");
  std::vector<std::string> got;
  while (st.Step()) got.emplace_back(st.ColumnText(0));
  EXPECT_EQ(got, (std::vector<std::string>{"0001", "0007"}));
  EXPECT_THROW(st.Bind("P_OUTRO", 1), EDatabaseError);
  // Parameter numbers start at 1, so 3 is just past the last one.
  EXPECT_THROW(st.Bind(3, 1), EDatabaseError);
}

TEST_F(FirebirdConnectionTest, OnlyReadsAreReadOnly) {
  EXPECT_TRUE(conn_->Prepare("SELECT CDSETOR FROM SETOR").ReadOnly());
  EXPECT_FALSE(conn_->Prepare("UPDATE SETOR SET NMSETOR = NMSETOR").ReadOnly());
  EXPECT_FALSE(conn_->Prepare("DELETE FROM SETOR").ReadOnly());
}

TEST_F(FirebirdConnectionTest, ExecuteAnswersChangedRowsAndAStatementRunsAgainAfterReset) {
  // Both rows rise by one, 7 to 8 and 1 to 2, which are the values the loop below expects.
  EXPECT_EQ(conn_->Execute("UPDATE SETOR SET NRORDEM = NRORDEM + 1"), 2);
  EXPECT_EQ(conn_->Execute("DELETE FROM SETOR WHERE CDSETOR = ?", {"9999"}), 0);
  auto st = conn_->Prepare("SELECT NRORDEM FROM SETOR WHERE CDSETOR = ?");
  for (const char* code : {"0007", "0001"}) {
    st.Bind(1, code);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnInt(0), std::string(code) == "0007" ? 8 : 2);
    // The read stopped after its first row, so it is rewound before the next code is bound.
    st.Reset();
  }
}

TEST_F(FirebirdConnectionTest, RollbackLeavesNothingAndCommitIsSeenByAnotherConnection) {
  auto other = Open();
  conn_->Begin();
  conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0002', 'Expedição')");
  conn_->Rollback();
  EXPECT_TRUE(other->Query("SELECT 1 FROM SETOR WHERE CDSETOR = '0002'").empty());
  conn_->Begin();
  conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0002', 'Expedição')");
  // The row is inserted but not committed, so the other connection must still not find it.
  EXPECT_TRUE(other->Query("SELECT 1 FROM SETOR WHERE CDSETOR = '0002'").empty());
  conn_->Commit();
  EXPECT_EQ(other->Query("SELECT 1 FROM SETOR WHERE CDSETOR = '0002'").size(), 1u);
}

// Two writers of one row: the second waits for the lock, and once the first changed the row, it
// is refused as Busy rather than writing over a change its transaction never saw.
TEST_F(FirebirdConnectionTest, ConcurrentWritersOfOneRowConflictInsteadOfLosingAChange) {
  auto other = Open();
  // This transaction starts and reads 7 before the first writer changes the row, so its view of
  // the data is older than the change.
  other->Begin();
  EXPECT_EQ(other->Query("SELECT NRORDEM FROM SETOR WHERE CDSETOR = '0007'")[0][0].AsInt(), 7);
  conn_->Begin();
  conn_->Execute("UPDATE SETOR SET NRORDEM = 70 WHERE CDSETOR = '0007'");
  try {
    // The first writer still holds its uncommitted 70 here, so this write cannot succeed and must
    // surface as Busy.
    other->Execute("UPDATE SETOR SET NRORDEM = 71 WHERE CDSETOR = '0007'");
    FAIL() << "a held row was written";
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Cause(), EEngineError::Trouble::Busy) << e.what();
  }
  // The refused transaction is given up before the first writer commits. The new Begin then starts
  // from the committed row, and the same update goes through with one row changed.
  other->Rollback();
  conn_->Commit();
  other->Begin();
  EXPECT_EQ(other->Execute("UPDATE SETOR SET NRORDEM = 71 WHERE CDSETOR = '0007'"), 1);
  other->Commit();
}

TEST_F(FirebirdConnectionTest, EngineErrorsAreClassified) {
  try {
    conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0007', 'de novo')");
    FAIL();
  } catch (const EEngineError& e) {
    EXPECT_EQ(e.Cause(), EEngineError::Trouble::Constraint) << e.what();
  }
  EXPECT_THROW(conn_->Query("SELECT NADA FROM SETOR"), EEngineError);
  // The first Begin succeeds and the second throws because a transaction is already open. That
  // first transaction is still there afterwards, hence the Rollback.
  EXPECT_THROW(conn_->Begin(); conn_->Begin(), EDatabaseError);
  conn_->Rollback();
}

TEST_F(FirebirdConnectionTest, CachedStatementComesBackRewoundWithNoBindingLeft) {
  const std::string insert = "INSERT INTO SETOR (CDSETOR, NMSETOR, NRORDEM) VALUES (?, ?, ?)";
  {
    auto st = conn_->Prepare(insert);
    st.Bind(1, "0002");
    st.Bind(2, "Expedição");
    st.Bind(3, 2);
    EXPECT_FALSE(st.Step());
  }
  const std::string read = "SELECT CDSETOR, NRORDEM FROM SETOR ORDER BY CDSETOR";
  {
    auto half = conn_->Prepare(read);
    ASSERT_TRUE(half.Step());
  }
  const std::size_t kept = conn_->CachedStatements();
  ASSERT_GE(kept, 2u);
  {
    // The third value was not bound this time and must not be the old one.
    auto st = conn_->Prepare(insert);
    EXPECT_EQ(conn_->CachedStatements(), kept - 1) << "a statement in use is out of the cache";
    st.Bind(1, "0003");
    st.Bind(2, "Preparo");
    EXPECT_FALSE(st.Step());
  }
  auto again = conn_->Prepare(read);
  std::vector<std::string> rows;
  while (again.Step()) rows.push_back(std::string(again.ColumnText(0)) + "=" + again.Column(1).AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"0001=1", "0002=2", "0003=", "0007=7"})) << "read from its first row";
}

// A statement Firebird prepared before a change of its table keeps the columns it knew then.
TEST_F(FirebirdConnectionTest, CachedStatementsGiveWayToSchemaChanges) {
  const std::string all = "SELECT * FROM SETOR ORDER BY CDSETOR";
  EXPECT_EQ(conn_->Prepare(all).ColumnCount(), 5);
  conn_->Exec("ALTER TABLE SETOR ADD IDATIVO VARCHAR(1) DEFAULT 'S' NOT NULL");
  {
    auto st = conn_->Prepare(all);
    EXPECT_EQ(st.ColumnCount(), 6);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(5), Variant("S"));
  }
  // The same through a prepared DDL statement: what counts is when it runs, while a statement made
  // before is in use and another is made between its preparing and its running.
  auto inUse = conn_->Prepare("SELECT CDSETOR FROM SETOR");
  auto drop = conn_->Prepare("ALTER TABLE SETOR DROP IDATIVO");
  EXPECT_EQ(conn_->Prepare(all).ColumnCount(), 6);
  EXPECT_FALSE(drop.Step());
  EXPECT_EQ(conn_->Prepare(all).ColumnCount(), 5);
  EXPECT_TRUE(inUse.Step());
}

TEST_F(FirebirdConnectionTest, LostConnectionKeepsNoStatement) {
  const std::string read = "SELECT COUNT(*) FROM SETOR";
  EXPECT_EQ(conn_->Query(read)[0][0].AsInt(), 2);
  ASSERT_GE(conn_->CachedStatements(), 1u);
  const Variant id = conn_->Query("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")[0][0];
  Open()->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {id});
  try {
    conn_->Query(read);
    FAIL() << "the statement ran on a connection that was shut";
  } catch (const EConnectionError& e) {
    EXPECT_EQ(e.What(), EConnectionError::Kind::Lost) << e.what();
  }
  EXPECT_EQ(conn_->CachedStatements(), 0u);
  EXPECT_THROW(conn_->Query(read), EConnectionError) << "the loss is reported again, not a dead statement's error";
  EXPECT_EQ(conn_->CachedStatements(), 0u);
}

// A wrong port is a server never reached, told apart from a connection that was made and then lost.
TEST(FirebirdAddressTest, AServerNeverReachedIsNotALostConnection) {
  dbtest::PrepareEmbeddedFirebird();
  try {
    TSqlConnection::OpenFirebird(DatabaseAddress::Parse("firebird://127.0.0.1:1/nada.fdb"), {"SYSDBA", "x"});
    FAIL();
  } catch (const EConnectionError& e) {
    EXPECT_EQ(e.What(), EConnectionError::Kind::Unreachable) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível conectar ao servidor de banco de dados", 0), 0u) << e.what();
  }
}

TEST(FirebirdAddressTest, AddressesParseByKind) {
  struct Case {
    const char* written;
    DatabaseAddress::Kind kind;
    const char* firebirdName;
    const char* shown;
  };
  // Without a port a server address means Firebird's own, never the client machine's setting.
  const Case cases[] = {
      {"/var/lib/mxt/demo.db", DatabaseAddress::Kind::Sqlite, "/var/lib/mxt/demo.db", "/var/lib/mxt/demo.db"},
      {"firebird:/tmp/a.fdb", DatabaseAddress::Kind::FirebirdEmbedded, "/tmp/a.fdb", "firebird:/tmp/a.fdb"},
      {"firebird://db.local//srv/mxt.fdb", DatabaseAddress::Kind::FirebirdServer, "db.local/3050:/srv/mxt.fdb",
       "firebird://db.local:3050//srv/mxt.fdb"},
      {"firebird://db.local:3051/mxt", DatabaseAddress::Kind::FirebirdServer, "db.local/3051:mxt",
       "firebird://db.local:3051/mxt"},
  };
  for (const auto& c : cases) {
    const DatabaseAddress a = DatabaseAddress::Parse(c.written);
    EXPECT_EQ(a.kind, c.kind) << c.written;
    EXPECT_EQ(a.FirebirdName(), c.firebirdName) << c.written;
    EXPECT_EQ(a.Shown(), c.shown);
  }
  for (const char* bad : {"firebird:", "firebird://db.local", "firebird:///x.fdb", "firebird://h:0/x", "firebird://h:x/y"})
    EXPECT_THROW(DatabaseAddress::Parse(bad), EDatabaseError) << bad;
}

}  // namespace
