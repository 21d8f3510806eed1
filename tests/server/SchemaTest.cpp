#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "server/CallContext.h"
#include "server/OperationRegistry.h"
#include "server/Operations.h"
#include "server/Schema.h"

namespace {

using db::TSqlConnection;
using db::Variant;

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-schema-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    conn_ = TSqlConnection::OpenSqlite(File());
  }
  void TearDown() override {
    conn_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string File() const { return (folder_ / "schema.db").string(); }
  // Every table and index with its text, as the engine keeps them.
  std::vector<std::vector<Variant>> Objects() {
    return conn_->Query("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
  }
  int Count(const std::string& table) {
    return static_cast<int>(conn_->Query("SELECT COUNT(*) FROM " + table)[0][0].AsInt());
  }

  std::filesystem::path folder_;
  std::unique_ptr<TSqlConnection> conn_;
};

TEST_F(SchemaTest, CreatesEveryTableOnceAndAgainChangesNothing) {
  EXPECT_EQ(server::SchemaVersion(*conn_), 0);
  EXPECT_FALSE(server::SchemaIsEmpty(*conn_)) << "no schema is not an empty schema";
  server::CreateSchema(*conn_);
  const auto first = Objects();
  for (const char* table :
       {"FILIAL",     "SEQAUDITORIA", "OPERADOR",   "DIREITO",   "OPERDIREITO",  "SETOR",       "FORNECEDOR",
        "EQUIPAPROD", "UNIDADE",      "ALMOXARIF",  "PRODUTO",   "LOTEESTQ",     "SUBLOTE",     "ESTOQUE",
        "MOVESTOQUE", "TIPOAMOSTRA",  "PLANAMOS",   "INSPECAO",  "RESPOSINSPEC", "ETAPAPROD",   "ORDPROD",
        "SUBORDPROD", "ETAPAORDPROD", "TAREFAPROG", "AUDITORIA", "INSPECAUDIT",  "ITEMINSAUDIT"})
    EXPECT_EQ(conn_->Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).size(), 1u)
        << table;
  EXPECT_TRUE(server::SchemaIsEmpty(*conn_));

  server::CreateSchema(*conn_);
  conn_ = TSqlConnection::OpenSqlite(File());
  server::CreateSchema(*conn_);
  EXPECT_EQ(Objects(), first);
  EXPECT_EQ(Count("VERSAOESQUEMA"), 1);
  EXPECT_EQ(server::SchemaVersion(*conn_), server::kSchemaVersion);
}

TEST_F(SchemaTest, KeepsRowsAndCompletesAMissingTable) {
  server::CreateSchema(*conn_);
  conn_->Execute("INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0007', 'Controle de Qualidade')");
  conn_->Exec("DROP TABLE TAREFAPROG");
  server::CreateSchema(*conn_);
  EXPECT_EQ(Count("SETOR"), 1);
  EXPECT_EQ(Count("TAREFAPROG"), 0);
}

// A version 2 trail numbered through AUTOINCREMENT keeps its lines and numbers, stays write-once
// and goes on after its highest number.
TEST_F(SchemaTest, OlderTrailKeepsItsLinesAndNumbers) {
  server::CreateSchema(*conn_);
  conn_->Exec(R"(DROP TABLE HISTORICO;
    CREATE TABLE HISTORICO (NRHISTORICO INTEGER PRIMARY KEY AUTOINCREMENT, DTHISTORICO REAL NOT NULL,
      CDOPERADOR TEXT NOT NULL, NMOPERACAO TEXT NOT NULL, IDACAO TEXT NOT NULL, NMTABELA TEXT NOT NULL,
      DSCHAVE TEXT NOT NULL, CDFILIAL TEXT, NRAUDITORIA TEXT, NMCOLUNA TEXT NOT NULL, VRANTERIOR, VRNOVO);
    CREATE INDEX IX_HISTORICO_AUDITORIA ON HISTORICO (CDFILIAL, NRAUDITORIA, NRHISTORICO);
    INSERT INTO HISTORICO VALUES (5, 45726.5, 'OP', 'SetAuditoria', 'A', 'AUDITORIA', '0001/1', '0001', '1',
      'DSREFEAUDIT', 'antes', 'depois');
    INSERT INTO HISTORICO VALUES (9, 45726.6, 'OP', 'SetAuditoria', 'E', 'AUDITORIA', '0001/2', '0001', '2',
      'QTHRAUDIT', 1.5, NULL);
    UPDATE VERSAOESQUEMA SET NRVERSAO = 2;)");
  const auto lines = conn_->Query("SELECT * FROM HISTORICO ORDER BY NRHISTORICO");

  server::CreateSchema(*conn_);
  EXPECT_EQ(server::SchemaVersion(*conn_), server::kSchemaVersion);
  const std::string made =
      conn_->Query("SELECT sql FROM sqlite_master WHERE name = 'HISTORICO'")[0][0].AsString();
  EXPECT_EQ(made.find("AUTOINCREMENT"), std::string::npos) << made;
  EXPECT_EQ(conn_->Query("SELECT * FROM HISTORICO ORDER BY NRHISTORICO"), lines);
  EXPECT_TRUE(conn_->Query("SELECT 1 FROM sqlite_sequence WHERE name = 'HISTORICO'").empty());
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'HISTORICO' AND type <> 'table'")[0][0],
            Variant(std::int64_t{3}))
      << "the index and both write-once triggers are made again";
  EXPECT_THROW(conn_->Execute("DELETE FROM HISTORICO"), db::EDatabaseError);
  EXPECT_THROW(conn_->Execute("UPDATE HISTORICO SET VRNOVO = 'x'"), db::EDatabaseError);
  conn_->Execute(
      "INSERT INTO HISTORICO (DTHISTORICO, CDOPERADOR, NMOPERACAO, IDACAO, NMTABELA, DSCHAVE, NMCOLUNA)"
      " VALUES (45727, 'OP', 'SetAuditoria', 'I', 'SETOR', '0007', 'NMSETOR')");
  EXPECT_EQ(conn_->Query("SELECT MAX(NRHISTORICO) FROM HISTORICO")[0][0], Variant(std::int64_t{10}));
}

TEST_F(SchemaTest, NewerDatabaseIsRefusedAndLeftAsItWas) {
  server::CreateSchema(*conn_);
  conn_->Exec("DROP TABLE TAREFAPROG");
  conn_->Execute("UPDATE VERSAOESQUEMA SET NRVERSAO = ?", {server::kSchemaVersion + 1});
  const auto before = Objects();
  try {
    server::CreateSchema(*conn_);
    ADD_FAILURE() << "a newer schema was accepted";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("mais nova"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Objects(), before);
  // The connection is usable afterwards: no transaction was left open.
  conn_->Begin();
  conn_->Commit();
}

TEST_F(SchemaTest, RequestOwnsItsInspectionsAndItems) {
  server::CreateSchema(*conn_);
  conn_->Exec(R"(
    INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
    INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO)
      VALUES ('000002', 'QUA', '0101', '2', 'Análise'), ('000003', 'QUA', '0101001', '3', 'Umidade');
    INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT) VALUES ('0001', '0000000001', 45726.5);
    INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC)
      VALUES ('0001', '0000000001', '001', '000002', 'P');
    INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO)
      VALUES ('0001', '0000000001', '001', '000003');)");
  EXPECT_EQ(conn_->Query("SELECT IDSTATUSAUDI, IDORIGAUDIT FROM AUDITORIA")[0],
            (std::vector<Variant>{Variant("1"), Variant("QUA")}));
  EXPECT_EQ(conn_->Query("SELECT IDOPCACEITIN FROM ITEMINSAUDIT")[0][0], Variant("P"));

  // An item of an inspection the request does not have, and a status outside "1".."5", are refused.
  EXPECT_THROW(conn_->Execute("INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO) "
                              "VALUES ('0001', '0000000001', '002', '000003')"),
               db::EDatabaseError);
  EXPECT_THROW(conn_->Execute("UPDATE AUDITORIA SET IDSTATUSAUDI = '6'"), db::EDatabaseError);

  conn_->Execute("DELETE FROM AUDITORIA");
  EXPECT_EQ(Count("INSPECAUDIT"), 0);
  EXPECT_EQ(Count("ITEMINSAUDIT"), 0);
}

}  // namespace

namespace {

// The text of the request list's statement for a status selection ("T": every status), as the
// operation builds it.
std::string RequestListStatement(TSqlConnection& conn, const char* situacao) {
  server::OperationRegistry registry;
  server::RegisterOperations(registry);
  const auto operation = registry.Find("GetAuditoria");
  db::VariantList args = {Variant("0001"),
                          Variant(""),
                          Variant("T"),
                          Variant(""),
                          Variant("T"),
                          Variant(""),
                          Variant("T"),
                          Variant(situacao),
                          Variant(""),
                          Variant(""),
                          Variant("T"),
                          Variant::FromDateTime(0),
                          Variant::FromDateTime(50000)};
  std::string captured;
  sqlite3_trace_v2(
      conn.Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* out, void* stmt, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql != nullptr && std::string(sql).find("FROM AUDITORIA A") != std::string::npos)
          *static_cast<std::string*>(out) = sql;
        return 0;
      },
      &captured);
  server::Args call(operation->name, args);
  server::CallContext ctx(conn, operation->name);
  operation->run(ctx, call);
  sqlite3_trace_v2(conn.Handle(), 0, nullptr, nullptr);
  return captured;
}

}  // namespace

TEST_F(SchemaTest, RequestListIsReadInItsOrderThroughIndexesWithOrWithoutAStatusFilter) {
  server::CreateSchema(*conn_);
  struct Case {
    const char* situacao;  // the status selection of the filter
    const char* index;     // the index the requests are read through
  };
  const Case cases[] = {
      {"T", "IX_AUDITORIA_LISTA"},
      {"1_2", "IX_AUDITORIA_ABERTA"},
      {"2", "IX_AUDITORIA_ABERTA"},
      // A closed status among the open ones: the open requests' index lacks its rows.
      {"1_4", "IX_AUDITORIA_LISTA"},
      {"3_4_5", "IX_AUDITORIA_LISTA"},
  };
  for (const Case& c : cases) {
    const std::string sql = RequestListStatement(*conn_, c.situacao);
    ASSERT_FALSE(sql.empty());
    std::string plan;
    for (const auto& row :
         conn_->Query("EXPLAIN QUERY PLAN " + sql,
                      std::vector<Variant>(static_cast<size_t>(std::count(sql.begin(), sql.end(), '?')))))
      plan += row[3].AsString() + "\n";
    SCOPED_TRACE(std::string("situacao ") + c.situacao + ":\n" + plan);
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "the rows come in the index's order";
    EXPECT_NE(plan.find(std::string("SEARCH A USING INDEX ") + c.index + " "), std::string::npos);
  }
}
