// What a Firebird database must be for the server beyond its tables: UTF8, and the rights of an
// application account that does not own it.
#include <gtest/gtest.h>

#include "server/FirebirdDatabase.h"
#include "tests/server/RunningProgram.h"
#include "tests/server/ServerFixture.h"

namespace {

using servertest::OnFirebird;
using servertest::TempFolder;

TEST(FirebirdDatabase, ADatabaseNotInUtf8IsRefusedAtStartWithTheFix) {
  if (!OnFirebird()) GTEST_SKIP() << "a Firebird case";
  dbtest::PrepareEmbeddedFirebird();
  TempFolder folder;
  const std::string file = folder.File("win1252.fdb");
  servertest::RunningProgram isql("/usr/bin/isql-fb", {"-q"},
                                  "CREATE DATABASE '" + file + "' DEFAULT CHARACTER SET WIN1252;\n");
  ASSERT_EQ(isql.Wait(), 0) << isql.ReadLine();
  server::AppServerOptions o;
  o.databasePath = "firebird:" + file;
  server::AppServer appServer(o);
  try {
    appServer.Start();
    FAIL() << "started on a WIN1252 database";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("usa o conjunto de caracteres WIN1252; o servidor de aplicação pede UTF8"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(appServer.Running());
}

// The account the servers attach with owns nothing: without its rights the server cannot start;
// granted by the owner, it serves reads and writes.
TEST(FirebirdDatabase, AnAccountThatDoesNotOwnTheDatabaseServesOnceGranted) {
  if (!OnFirebird()) GTEST_SKIP() << "a Firebird case";
  if (dbtest::TestsOnFirebirdServer()) {  // the embedded engine takes any user name without a password
    TempFolder folder;
    servertest::OpenTestDatabase(servertest::DatabaseIn(folder))
        ->Exec("CREATE OR ALTER USER MXT_APLICACAO PASSWORD 'conta-da-aplicacao'");
  }
  auto asAccount = [](server::AppServerOptions& o) { o.databaseLogin = {"MXT_APLICACAO", "conta-da-aplicacao"}; };
  try {
    servertest::TestServer refused(asAccount);
    FAIL() << "started without the rights";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no permission"), std::string::npos) << e.what();
  }

  servertest::TestServer granted([&](server::AppServerOptions& o) {
    server::AppServerOptions owner = o;
    owner.grantTo = "mxt_aplicacao";
    server::AppServer(owner).PrepareDatabase();
    server::AppServer(owner).PrepareDatabase();  // again: nothing changes, nothing fails
    asAccount(o);
  });
  auto client = granted.NewClient();
  const auto noted = client->Call("Note", {db::Variant("gravado pela conta da aplicação")});
  ASSERT_FALSE(noted.IsError()) << noted.error->message;
  EXPECT_EQ(noted.result.AsInt(), 1);
}

TEST(FirebirdDatabase, OnlyAPlainAccountNameIsGranted) {
  if (!OnFirebird()) GTEST_SKIP() << "a Firebird case";
  TempFolder folder;
  auto db = servertest::OpenTestDatabase(servertest::DatabaseIn(folder));
  for (const char* name : {"", "MXT APP", "MXT;DROP", "1MXT", "\"MXT\""})
    EXPECT_THROW(server::GrantApplicationRights(*db, name), db::EDatabaseError) << name;
}

}  // namespace
