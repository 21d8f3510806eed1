/*
 * Checks login against a temporary SQLite database with one branch, an active operator holding one
 * right, and an inactive operator. Login takes a connection but leaves its outcome in the context
 * read through Zelmora, which outlives a fixture object. Each test therefore starts and ends with
 * a reset of that context.
 */
#include "platform/host/TSession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/Errors.h"
#include "platform/lib/Zelmora.h"
#include "server/Schema.h"

namespace host {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zelmora::ResetContext();
    // The process id keeps test processes running side by side out of each other's database file.
    dir_ = std::filesystem::temp_directory_path() / ("mxt-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    db_ = db::TSqlConnection::OpenSqlite((dir_ / "plant.db").string());
    server::CreateSchema(*db_);
    db_->Exec(
        "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');"
        "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, CDFILIAL, IDSITOPER) VALUES"
        " ('OPQ01', 'Ana Qualidade', '0001', 'A'), ('OPX09', 'Ex-funcionário', '0001', 'I');"
        "INSERT INTO DIREITO (CDDIREITO, NMDIREITO) VALUES ('CINS', 'Controle de inspeção');"
        "INSERT INTO OPERDIREITO (CDOPERADOR, CDDIREITO) VALUES ('OPQ01', 'CINS');");
  }
  void TearDown() override {
    // The connection goes first, so the database file is closed before its folder is deleted.
    db_.reset();
    std::filesystem::remove_all(dir_);
    Zelmora::ResetContext();
  }
  std::filesystem::path dir_;
  std::unique_ptr<db::TSqlConnection> db_;
};

TEST_F(SessionTest, LoginFillsBranchOperatorAndRights) {
  TSession::Login(*db_, "0001", "OPQ01");
  EXPECT_EQ(Zelmora::FiliProc(), "0001");
  EXPECT_EQ(Zelmora::Operador(), "OPQ01");
  EXPECT_EQ(Zelmora::NomeOperador(), "Ana Qualidade");
  EXPECT_TRUE(Zelmora::TemDireito("OPQ01", "CINS"));
}

TEST_F(SessionTest, RefusedLoginLeavesTheContextAlone) {
  // A login that succeeds puts known values in the context; without them, the checks at the end
  // could not tell kept values from blank ones.
  TSession::Login(*db_, "0001", "OPQ01");
  EXPECT_THROW(TSession::Login(*db_, "0001", "OPX09"), db::EDatabaseError) << "inactive operator";
  EXPECT_THROW(TSession::Login(*db_, "0001", "NINGUEM"), db::EDatabaseError);
  EXPECT_THROW(TSession::Login(*db_, "0099", "OPQ01"), db::EDatabaseError);
  EXPECT_EQ(Zelmora::Operador(), "OPQ01");
  EXPECT_EQ(Zelmora::FiliProc(), "0001");
}

}  // namespace
}  // namespace host
