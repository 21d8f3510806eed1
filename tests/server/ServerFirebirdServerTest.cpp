// The application server over a Firebird server, as a plant runs it: a wrong password, a lock
// another connection holds, and the database server restarting under load. Run in the suites'
// variant over the private test server (MXT_TEST_FIREBIRD_SERVER).
#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <thread>

#include "tests/platform/db/FirebirdServer.h"
#include "tests/server/RunningProgram.h"
#include "tests/server/ServerFixture.h"

namespace {

using servertest::TempFolder;
using servertest::TestServer;

#define SKIP_UNLESS_ON_A_FIREBIRD_SERVER() \
  if (!dbtest::TestsOnFirebirdServer()) GTEST_SKIP() << "a Firebird server's case"

TEST(FirebirdServer, AWrongDatabasePasswordStopsTheStartWithAMessageThatHoldsNoPassword) {
  SKIP_UNLESS_ON_A_FIREBIRD_SERVER();
  try {
    TestServer refused([](server::AppServerOptions& o) { o.databaseLogin = {"SYSDBA", "senha-errada"}; });
    FAIL() << "started with a wrong password";
  } catch (const db::EConnectionError& e) {
    EXPECT_EQ(e.What(), db::EConnectionError::Kind::Login);
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("O servidor de banco de dados recusou o usuário ou a senha", 0), 0u) << text;
    EXPECT_EQ(text.find("senha-errada"), std::string::npos) << text;
  }
}

// A row another connection holds: the write waits the busy time, is refused in plain words, and goes
// through once the row is free.
TEST(FirebirdServer, AWriteOnARowAnotherConnectionHoldsIsRefusedAsBusyThenGoesThrough) {
  SKIP_UNLESS_ON_A_FIREBIRD_SERVER();
  TestServer test([](server::AppServerOptions& o) { o.busyTimeoutMs = 1000; });
  test.OpenDatabase()->Exec("CREATE TABLE DIAG_LOCK (K INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
  test.OpenDatabase()->Execute("INSERT INTO DIAG_LOCK VALUES (1, 0)");
  test.Server().Operations().Register("Bump", "", [](server::CallContext& ctx, server::Args&) {
    return db::Variant(ctx.Db().Execute("UPDATE DIAG_LOCK SET V = V + 1 WHERE K = 1"));
  });
  auto client = test.NewClient();
  auto holder = test.OpenDatabase();
  holder->Begin();
  holder->Execute("UPDATE DIAG_LOCK SET V = 10 WHERE K = 1");
  const auto busy = client->Call("Bump", {});
  ASSERT_TRUE(busy.IsError());
  EXPECT_EQ(busy.error->message.rfind("O banco de dados está ocupado com a gravação de outro usuário; Bump não foi"
                                      " executada. Tente de novo em instantes",
                                      0),
            0u)
      << busy.error->message;
  holder->Commit();
  const auto bumped = client->Call("Bump", {});
  ASSERT_FALSE(bumped.IsError()) << bumped.error->message;
  EXPECT_EQ(test.OpenDatabase()->Query("SELECT V FROM DIAG_LOCK")[0][0], db::Variant(11));
}

// A database server of the test's own, with the shared one's SYSDBA password, so the fixture's
// connections (which name no login) reach it too.
struct OwnFirebird {
  TempFolder databases;
  // The suites' schema copied into the folder; it also takes the shared server's login.
  const std::string shared = servertest::DatabaseIn(databases);
  TempFolder folder;
  dbtest::FirebirdServer server{folder.Path(), getenv("ISC_PASSWORD")};
  std::string Database() const { return server.Address(databases.File("test.fdb")); }
};

// Every pooled connection dies with the database server while the clients pause between their
// calls, as a plant's desks do; once it is back, no call of a person fails.
TEST(FirebirdServer, AfterTheDatabaseServerRestartsNoCallFails) {
  SKIP_UNLESS_ON_A_FIREBIRD_SERVER();
  OwnFirebird own;
  TestServer test([&](server::AppServerOptions& o) {
    o.databasePath = own.Database();
    o.threads = 2;
    o.longThreads = 2;
  });
  constexpr int kClients = 6, kCalls = 10;
  std::latch loaded(kClients), restarted(1);
  std::mutex m;
  std::vector<std::string> failures;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      auto client = test.NewClient(std::chrono::seconds(60));
      auto call = [&] {
        const auto r = c % 2 ? client->Call("Notes", {}) : client->Call("Note", {"carga"});
        std::lock_guard lock(m);
        if (r.IsError()) failures.push_back(r.error->message);
      };
      for (int i = 0; i < kCalls; ++i) call();
      loaded.count_down();
      restarted.wait();
      for (int i = 0; i < kCalls; ++i) call();
    });
  loaded.wait();
  own.server.Kill();
  own.server.Start();
  restarted.count_down();
  for (auto& t : clients) t.join();
  EXPECT_TRUE(failures.empty()) << failures.size() << " calls failed, the first: " << failures[0];
}

#ifdef MXT_SERVER_PROGRAM
// A database server that accepts the connection and then never answers: the application server's
// start waits on it, and SIGTERM ends it with a message instead of being ignored.
TEST(FirebirdServer, ASignalEndsAStartThatWaitsForADatabaseServerThatDoesNotAnswer) {
  SKIP_UNLESS_ON_A_FIREBIRD_SERVER();
  OwnFirebird own;
  const std::string address = own.Database();
  ::kill(own.server.Pid(), SIGSTOP);
  servertest::RunningProgram program(MXT_SERVER_PROGRAM, {"--db", address, "--listen", "127.0.0.1:0"});
  EXPECT_EQ(program.ReadLine(std::chrono::milliseconds(300)), "") << "the start goes on while the database is silent";
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.ReadLine(), "mxt04400-server: encerrado antes de terminar a partida.");
  ::kill(own.server.Pid(), SIGCONT);
}
#endif

}  // namespace
