/*
 * Runs a read-only query component against a small SQLite database made anew for each test. The
 * query holds one SQL text per dialect; the connection's dialect picks the text at run time, and
 * the default one serves a dialect without its own. Parameters are set while the query is closed
 * and take effect at the next Open. After that, the rows are read through fields that were either
 * declared beforehand or made from the result's columns.
 */
#include "platform/lib/TADOIBQuery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/Errors.h"

namespace lib {
namespace {

using db::TDialect;
using Strings = std::vector<std::string>;

// A throw-away database with three sectors.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep the folders apart when several tests run at the same
    // time.
    dir_ = std::filesystem::temp_directory_path() / ("mxt-query-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    conn_ = db::TSqlConnection::OpenSqlite((dir_ / "db.sqlite").string());
    conn_->Exec(
        "CREATE TABLE SETOR (CDSETOR TEXT PRIMARY KEY, NMSETOR TEXT, DTCRIACAO REAL);"
        "INSERT INTO SETOR VALUES ('0001', 'Almoxarifado', 46000.5), ('0007', 'Qualidade', NULL),"
        " ('0012', 'Produção', 46010);");
    qrySetor_.AddField("CDSETOR", db::TFieldType::String, 4).Required = true;
    qrySetor_.AddField("NMSETOR", db::TFieldType::String, 30);
    // A null parameter turns the condition into CDSETOR = CDSETOR, which each of the three rows
    // meets; a value such as '0007' leaves only its own row. The other two texts say the same in
    // their dialect's words.
    qrySetor_.SetText(TDialect::Default,
                      {"SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR,", "PARAM(:P_CDSETOR)CDSETOR", "WHERE",
                       "(CDSETOR = NVLSTR(CDSETOR.PARAM, CDSETOR))", "ORDER BY", "CDSETOR"});
    qrySetor_.SetText(TDialect::Oracle, {"SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR", "WHERE",
                                         "(CDSETOR = NVL(:P_CDSETOR, CDSETOR))", "ORDER BY", "CDSETOR", ""});
    qrySetor_.SetText(TDialect::MSSQL, {"SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR", "WHERE",
                                        "(CDSETOR = ISNULL(:P_CDSETOR, CDSETOR))", "ORDER BY", "CDSETOR", ""});
  }
  void TearDown() override {
    // The connection is dropped first, so that the SQLite file is no longer held when its folder
    // is deleted.
    conn_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Moves the query's own cursor: it starts at the first row wherever the cursor was, and leaves
  // it at the end.
  Strings Codes() {
    Strings out;
    for (qrySetor_.First(); !qrySetor_.Eof(); qrySetor_.Next())
      out.push_back(qrySetor_.FieldByName("CDSETOR").AsString());
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<db::TSqlConnection> conn_;
  TADOIBQuery qrySetor_{"qrySetor", nullptr};
};

TEST_F(QueryTest, ClearedParameterSelectsEveryRowAndAValueOne) {
  qrySetor_.Connection = conn_.get();
  // The engine stays SQLite in both passes. Only the text that is sent changes, so equal results
  // show that both texts mean the same.
  for (TDialect dialect : {TDialect::Default, TDialect::Oracle}) {
    conn_->SetDialect(dialect);
    qrySetor_.Close();
    qrySetor_.ParamByName("P_CDSETOR").Clear();
    qrySetor_.Open();
    EXPECT_EQ(Codes(), (Strings{"0001", "0007", "0012"}));
    qrySetor_.Close();
    qrySetor_.ParamByName("P_CDSETOR").SetAsString("0007");
    qrySetor_.Open();
    EXPECT_EQ(Codes(), (Strings{"0007"}));
    // Codes() has already run to the end, yet the last row fetched can still be read here.
    EXPECT_EQ(qrySetor_.FieldByName("NMSETOR").AsString(), "Qualidade");
  }
}

TEST_F(QueryTest, EachDialectRunsItsOwnTextOrTheDefault) {
  qrySetor_.Connection = conn_.get();
  conn_->SetDialect(TDialect::MSSQL);
  EXPECT_NE(qrySetor_.ActiveText().find("ISNULL(:P_CDSETOR"), std::string::npos);
  conn_->SetDialect(TDialect::Oracle);
  EXPECT_NE(qrySetor_.ActiveText().find("NVL(:P_CDSETOR"), std::string::npos);
  conn_->SetDialect(TDialect::InterBase);  // no InterBase text of its own
  EXPECT_NE(qrySetor_.ActiveText().find("PARAM(:P_CDSETOR)CDSETOR"), std::string::npos);
  // "SELECT" and its line break take 7 characters and "CDSETOR," takes 8, which makes 15: the
  // lines are joined by a single line feed.
  EXPECT_EQ(qrySetor_.ActiveText().substr(0, 15), "SELECT\nCDSETOR,");
}

TEST_F(QueryTest, ParameterTextCannotChangeTheStatement) {
  qrySetor_.Connection = conn_.get();
  // Pasted between quotes, this text would close the string and add a condition that is true for
  // each row. Bound as a value, it is compared whole with the codes and equals none.
  qrySetor_.ParamByName("P_CDSETOR").SetAsString("0007') OR ('1'='1");
  qrySetor_.Open();
  EXPECT_TRUE(qrySetor_.IsEmpty());
}

TEST_F(QueryTest, IsReadOnlyAndReportsMissingPartsClearly) {
  EXPECT_THROW(qrySetor_.Open(), db::EDatabaseError) << "no connection";
  EXPECT_FALSE(qrySetor_.Active());
  qrySetor_.Connection = conn_.get();
  // Opened first, so that the refusals below come from the query being read-only and not from its
  // being closed.
  qrySetor_.Open();
  EXPECT_THROW(qrySetor_.Edit(), db::EDatabaseError);
  EXPECT_THROW(qrySetor_.Append(), db::EDatabaseError);
  EXPECT_THROW(qrySetor_.ParamByName("P_NADA"), db::EDatabaseError);
}

TEST_F(QueryTest, ColumnsFillDeclaredFieldsByTypeOrBecomeTextFields) {
  TADOIBQuery q("qryDatas", conn_.get());
  q.AddField("CDSETOR", db::TFieldType::String, 4);
  q.AddField("DTCRIACAO", db::TFieldType::DateTime);
  q.SetSQL({"SELECT CDSETOR, DTCRIACAO, NMSETOR FROM SETOR WHERE CDSETOR = :P_CDSETOR"});
  q.ParamByName("P_CDSETOR").SetAsString("0001");
  q.Open();
  EXPECT_EQ(q.FieldByName("DTCRIACAO").Value().Type(), db::VarType::DateTime);
  EXPECT_EQ(q.FindField("NMSETOR"), nullptr) << "an undeclared column is not added when fields are declared";
  // With no field declared, Open makes one for each column of the result, the opposite of the
  // query above.
  TADOIBQuery free("qryLivre", conn_.get());
  free.SetSQL({"SELECT NMSETOR FROM SETOR ORDER BY CDSETOR"});
  free.Open();
  EXPECT_EQ(free.FieldByName("NMSETOR").AsString(), "Almoxarifado");
}

}  // namespace
}  // namespace lib
