// Logins against hostile peers: tries made at once held to one count, the wait after failures,
// one answer's time for every operator, the operator's own branch, small messages before a login.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "server/Passwords.h"
#include "tests/platform/net/RawSocket.h"

namespace {

using db::Variant;
using servertest::ErrorOf;
using servertest::TestServer;
using namespace std::chrono_literals;

const char* const kLoginRefused = "Operador, senha ou filial não conferem.";

std::string Wait(int seconds) {
  return "Muitas tentativas sem sucesso; tente de novo em " + std::to_string(seconds) + " segundo(s).";
}

// The answers to `n` logins of one operator sent at once, each on its own connection.
std::vector<std::string> LoginsAtOnce(const TestServer& server, int n, const std::string& password) {
  std::vector<std::unique_ptr<net::RpcClient>> clients;
  for (int i = 0; i < n; ++i) clients.push_back(server.NewAnonymousClient());
  for (auto& c : clients) EXPECT_FALSE(c->Call("AnswersInParts", {}).IsError());  // connected before the burst
  std::vector<std::string> answers(static_cast<std::size_t>(n));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < clients.size(); ++i)
    threads.emplace_back([&, i] {
      answers[i] = ErrorOf(clients[i]->Call("Login", {"0001", "000000000001", password}));
    });
  for (auto& t : threads) t.join();
  return answers;
}

TEST(Login, TriesMadeAtOnceAreCountedBeforeTheyAreCheckedAndTheWaitGrowsToFiveMinutes) {
  TestServer server([](server::AppServerOptions& o) { o.loginThreads = 4; });
  server.Enrol();
  const auto burst = LoginsAtOnce(server, 30, "errada");
  EXPECT_EQ(std::count(burst.begin(), burst.end(), kLoginRefused), 5) << "only five passwords are checked";
  EXPECT_EQ(std::count(burst.begin(), burst.end(), Wait(1)), 25);

  // Each try on a connection of its own, as a peer does once a connection has sent its few messages.
  auto login = [&](const char* password) {
    return ErrorOf(server.NewAnonymousClient()->Call("Login", {"0001", "000000000001", password}));
  };
  for (const int wait : {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300}) {
    EXPECT_EQ(login(servertest::kTestPassword), Wait(wait)) << "even the right password waits";
    server.Wait(std::chrono::seconds(wait));
    if (wait == 32) {
      const auto ended = LoginsAtOnce(server, 12, "errada");
      EXPECT_EQ(std::count(ended.begin(), ended.end(), kLoginRefused), 1) << "one try as the wait ends";
    } else {
      EXPECT_EQ(login("errada"), kLoginRefused) << wait;
    }
  }
  server.Wait(300s);
  EXPECT_EQ(login(servertest::kTestPassword), "") << "after the wait the right password enters";
}

// Branch 0002 with a request of its own; operator 1 of 0001, operator 6 of 0002, operator 9 of no branch.
TEST(Login, AnOperatorLogsInOnlyAtTheBranchItIsRegisteredIn) {
  TestServer server;
  server.Enrol();
  servertest::RunScript(*server.OpenDatabase(), R"(
    INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0002', 'Filial Sul');
    INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000006', '0002', 'Eduardo'),
      ('000000000009', NULL, 'Sem filial');
    INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, CDOPEINCAUDI, DSREFEAUDIT, NRSUBLOTE)
      VALUES ('0002', '0000000001', '1', 46000, '000000000006', 'Pedido do Sul', ' ');
  )");
  server.OpenDatabase()->Execute("UPDATE OPERADOR SET DSSENHAOPER = ?", {servertest::TestPasswordHash()});
  const auto before = server.OpenDatabase()->Query("SELECT * FROM AUDITORIA");

  auto client = server.NewAnonymousClient();
  auto login = [&](const char* branch, const char* op) {
    return ErrorOf(client->Call("Login", {branch, op, servertest::kTestPassword}));
  };
  EXPECT_EQ(login("0002", "000000000001"), kLoginRefused) << "a branch it is not registered in";
  EXPECT_EQ(login("0001", "000000000009"), kLoginRefused) << "an operator of no branch";
  const db::VariantList list = {"0002", "", "T", "", "T", "", "T", "T", "", "", "T", 0.0, 99999.0};
  const auto read = client->Call("GetAuditoria", list);
  ASSERT_TRUE(read.error);
  EXPECT_EQ(read.error->code, net::kErrNotLoggedIn);
  const auto insert = client->Call("SetAuditoria", {Variant::FromBytes(db::EncodeDeltaPacket({})), "0002", "", "", "",
                                                    " ", "", false, "", "", "0000000002", ""});
  ASSERT_TRUE(insert.error);
  EXPECT_EQ(insert.error->code, net::kErrNotLoggedIn);
  EXPECT_EQ(server.OpenDatabase()->Query("SELECT * FROM AUDITORIA"), before);

  EXPECT_EQ(login("0002", "000000000006"), "") << "the operator of 0002 at its own branch";
  EXPECT_FALSE(client->Call("GetAuditoria", list).IsError());
}

// The time of a refusal, the shortest of a few.
std::chrono::nanoseconds RefusalTime(net::RpcClient& client, const char* op) {
  auto best = std::chrono::nanoseconds::max();
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf(client.Call("Login", {"0001", op, "errada"})), kLoginRefused) << op;
    best = std::min(best, std::chrono::steady_clock::now() - start);
  }
  return best;
}

TEST(Login, ARefusalTakesAsLongWhetherTheOperatorExistsOrHasAPassword) {
  TestServer server;
  server.Enrol();
  servertest::RunScript(
      *server.OpenDatabase(),
      "INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000002', '0001', 'Bia')");
  // Operator 1 with a hash of the cost real passwords have; operator 2 with none; 99 does not exist.
  server.OpenDatabase()->Execute("UPDATE OPERADOR SET DSSENHAOPER = ? WHERE CDOPERADOR = '000000000001'",
                                 {server::HashPassword("certa")});
  auto client = server.NewAnonymousClient();
  const auto withPassword = RefusalTime(*client, "000000000001");
  EXPECT_GT(RefusalTime(*client, "000000000002"), withPassword / 2) << "an operator without a password";
  EXPECT_GT(RefusalTime(*client, "000000000099"), withPassword / 2) << "an operator nobody registered";
}

TEST(Login, BeforeALoginAConnectionSendsOnlySmallMessages) {
  TestServer server;
  const std::string eightKiB(8 * 1024, 'x');
  nettest::RawSocket stranger(server.Port());
  net::RpcRequest echo;
  echo.msgid = 1;
  echo.method = "Echo";
  echo.params = {eightKiB};
  ASSERT_TRUE(stranger.Send(net::EncodeRequest(echo)));
  EXPECT_TRUE(stranger.WaitClosed());
  const auto r = server.NewClient()->Call("Echo", {eightKiB});
  EXPECT_EQ(r.result, Variant(eightKiB)) << ErrorOf(r);
}

}  // namespace
