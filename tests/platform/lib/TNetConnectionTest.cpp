#include "platform/lib/TNetConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/db/DateTime.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Zelmora.h"
#include "platform/net/RpcMessage.h"
#include "platform/ui/TRobot.h"
#include "tests/server/ServerFixture.h"

namespace {

using lib::Ref;
using lib::TNetConnection;
using lib::TServerResult;
using namespace std::chrono_literals;

// A connection whose BeforeConnect points it at the test server, as the window's handler does
// with the host's settings.
class TNetConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed before the first connect, because the server refuses a client whose session it does
    // not know.
    Zelmora::SetSessao(server.NewSession());
    Net.BeforeConnect = [this](TNetConnection& sender) {
      ++beforeConnect;
      sender.Host = "127.0.0.1";
      // Read at each connect, so the connection follows the server to whatever port it has at that
      // moment.
      sender.Port = server.Port();
    };
  }

  // The session is shared by the whole process, so it is cleared to keep it out of the next test.
  void TearDown() override { Zelmora::SetSessao(""); }

  // Declared before Net, so it is destroyed after it and the connection never outlives its server.
  servertest::TestServer server;
  TNetConnection Net;
  int beforeConnect = 0;
};

TEST_F(TNetConnectionTest, OpensThroughBeforeConnectAndCallsByName) {
  EXPECT_FALSE(Net.Connected());
  Net.Open();
  EXPECT_EQ(beforeConnect, 1);
  EXPECT_TRUE(Net.Connected());
  // Operation names ignore case, and the arguments may be of mixed types; Echo answers the first
  // one.
  const auto r = Net.AppServer().Call("eCHO", "Pedido", 2, 1.5, true);
  ASSERT_FALSE(r.IsError()) << r.ErrorMessage();
  EXPECT_FALSE(r.IsPacket());
  EXPECT_EQ(r.Value(), db::Variant("Pedido"));
  EXPECT_EQ(r.ErrorMessage(), "");

  Net.Close();
  EXPECT_FALSE(Net.Connected());
  // No Open is needed: the call connects by itself, which runs BeforeConnect a second time.
  EXPECT_FALSE(Net.AppServer().Call("Echo", 1).IsError());  // a call after Close connects again
  EXPECT_EQ(beforeConnect, 2);
}

TEST_F(TNetConnectionTest, ByReferenceArgumentsAreWrittenIntoTheCallersVariables) {
  std::string text = "T";
  double date = 45000.5;
  const std::string untouched = "fica";
  // Ref marks a variable to be written back. Refs adds "*" to the first and one day to the second,
  // so 45000.5 becomes 45001.5.
  auto r = Net.AppServer().Call("Refs", Ref(text), Ref(date));
  ASSERT_FALSE(r.IsError()) << r.ErrorMessage();
  EXPECT_EQ(text, "T*");
  EXPECT_EQ(date, 45001.5);

  db::Variant v("V");
  int whole = 10;
  // Results are converted to the type of each variable, so the int goes from 10 to 11 and stays an
  // int.
  r = Net.AppServer().Call("Refs", Ref(v), Ref(whole));
  ASSERT_FALSE(r.IsError()) << r.ErrorMessage();
  EXPECT_EQ(v, db::Variant("V*"));
  EXPECT_EQ(whole, 11);

  // A failed call leaves the variables as they were.
  text = "antes";
  // The second argument is no date, so the operation fails; a partial write-back would have left
  // "antes*".
  r = Net.AppServer().Call("Refs", Ref(text), "não é data");
  EXPECT_TRUE(r.IsError());
  EXPECT_EQ(text, "antes");
}

TEST_F(TNetConnectionTest, DataPacketsAndChangePacketsTravel) {
  ASSERT_FALSE(Net.AppServer().Call("Note", "uma nota").IsError());
  const auto r = Net.AppServer().Call("Notes");
  ASSERT_TRUE(r.IsPacket()) << r.ErrorMessage();
  const auto packet = r.Packet();
  ASSERT_EQ(packet.rows.size(), 1u);
  EXPECT_EQ(packet.rows[0][0], db::Variant("uma nota"));
  // Asking a plain value for its packet throws instead of giving an empty packet that could pass
  // for a result without rows.
  EXPECT_THROW(Net.AppServer().Call("Echo", "texto").Packet(), db::EPacketError);

  server.Server().Operations().Register("CountChanges", "v", [](server::CallContext&, server::Args& a) {
    return db::Variant(static_cast<std::int64_t>(a.Delta(0).changes.size()));
  });
  db::DeltaPacket delta;
  delta.fields = {{"NRAUDITORIA", db::TFieldType::String, 10}};
  // An insert carries only new values and a delete only old ones. The operation answers the number
  // of changes, here 2.
  delta.changes = {{db::ChangeKind::Insert, {}, {"0000000001"}}, {db::ChangeKind::Delete, {"0000000002"}, {}}};
  EXPECT_EQ(Net.AppServer().Call("CountChanges", delta).Value(), db::Variant(2));
}

TEST_F(TNetConnectionTest, FailedCallsAnswerErrorsOrThrowWhenAsked) {
  auto r = Net.AppServer().Call("GetNadaDisso");
  ASSERT_TRUE(r.IsError());
  EXPECT_EQ(r.ErrorCode(), net::kErrUnknownOperation);
  EXPECT_EQ(r.ErrorMessage(), "Operação desconhecida: GetNadaDisso");
  EXPECT_FALSE(r.IsPacket());
  EXPECT_THROW(r.Packet(), db::EPacketError);
  // The error can still be read from the connection after the call has returned.
  EXPECT_EQ(Net.LastError().ErrorCode(), net::kErrUnknownOperation);

  Net.ThrowException = true;
  try {
    Net.AppServer().Call("NoteThenFail", "x");
    FAIL() << "ThrowException is on";
  } catch (const lib::EServerError& e) {
    EXPECT_EQ(e.Code(), net::kErrOperationFailed);
    EXPECT_STREQ(e.what(), "Falha de teste: x");
  }

  Net.ThrowException = false;
  Net.ServerName = "MXT09999.rdmOutro";
  EXPECT_EQ(Net.AppServer().Call("Echo", 1).ErrorCode(), net::kErrUnknownModule);
}

TEST_F(TNetConnectionTest, AServerThatIsGoneOrSilentGivesAnErrorNotAHang) {
  Net.Timeout = 300;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  // The handler uses this test's locals, so it has to be released before they go. The 10-second
  // limit ends the wait even if nobody releases it, and is far longer than the client's timeout.
  server.Server().Operations().Register("Hold", "", [&](server::CallContext&, server::Args&) {
    std::unique_lock lock(m);
    cv.wait_for(lock, 10s, [&] { return release; });
    return db::Variant();
  });
  auto r = Net.AppServer().Call("Hold");
  EXPECT_EQ(r.ErrorCode(), net::kErrTimeout);
  EXPECT_EQ(r.ErrorMessage(), "O servidor de aplicação não respondeu.");
  {
    std::lock_guard lock(m);
    // Set under the lock, so the handler cannot miss the change between testing the flag and
    // starting to wait.
    release = true;
  }
  cv.notify_all();

  server.Stop();
  r = Net.AppServer().Call("Echo", 1);
  EXPECT_TRUE(r.IsError());
  EXPECT_EQ(r.ErrorCode(), net::kErrConnectFailed);
  EXPECT_EQ(r.ErrorMessage(),
            "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:" + std::to_string(server.Port()) + ".");

  // Open does not throw with ThrowException off; it does with it on.
  Net.Close();
  // The connection was closed just above, so Open has to try the stopped server afresh.
  EXPECT_NO_THROW(Net.Open());
  EXPECT_FALSE(Net.Connected());
  EXPECT_EQ(Net.LastError().ErrorCode(), net::kErrConnectFailed);
  Net.ThrowException = true;
  EXPECT_THROW(Net.Open(), lib::EServerError);

  // A restarted server knows no session of before: the connection is refused until a new log-in.
  server.Start();
  // ThrowException is still on, so the refusal arrives as an exception. The server can be reached
  // again, and the code changes from a failed connect to a missing log-in.
  EXPECT_THROW(Net.Open(), lib::EServerError);
  EXPECT_EQ(Net.LastError().ErrorCode(), net::kErrNotLoggedIn);
  // A new session is all it takes; the same connection object then opens normally.
  Zelmora::SetSessao(server.NewSession());
  EXPECT_NO_THROW(Net.Open());
  EXPECT_TRUE(Net.Connected());
}

// The request list through the connection as the filter window fetches it, on a server whose
// answer limit (64 KiB, parts of 16 KiB) is below a list of 600 requests (some 90 KiB) and above
// one of 300, the requests of one day each.
class ListInParts : public ::testing::Test {
 protected:
  static constexpr double kFirstDay = 43831;  // 01/01/2020

  void SetUp() override {
    Zelmora::SetSessao(server.NewSession());
    Net.BeforeConnect = [this](TNetConnection& sender) { sender.Port = server.Port(); };
    auto db = server.OpenDatabase();
    db->Begin();
    for (int i = 0; i < 600; ++i)
      db->Execute(
          "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, DSREFEAUDIT)"
          " VALUES ('0001', ?, '1', ?, ?)",
          {db::Variant(std::to_string(1000000000 + i)), db::Variant(kFirstDay + i + 0.5),
           db::Variant("Pedido " + std::to_string(i) + std::string(50, '.'))});
    db->Commit();
  }
  void TearDown() override { Zelmora::SetSessao(""); }

  // GetAuditoria's arguments for the requests of the first `days` days.
  static db::VariantList Arguments(int days) {
    db::VariantList args = {db::Variant("0001")};
    for (const char* criterion : {"", "T", "", "T", "", "T", "T", "", "", "T"}) args.emplace_back(criterion);
    args.push_back(db::Variant::FromDateTime(kFirstDay));
    args.push_back(db::Variant::FromDateTime(kFirstDay + days - 1));
    return args;
  }
  lib::TServerResult Fetch(db::TClientDataSet::PartLoad& list, int days) {
    std::vector<lib::TCallArg> args;
    for (const auto& v : Arguments(days)) args.emplace_back(v);
    return Net.AppServer().CallArgs("GetAuditoria", args, &list);
  }
  // A client that never asked for parts, as a foreign one.
  net::RpcResponse FetchWhole(int days) { return server.NewClient()->Call("GetAuditoria", Arguments(days)); }

  servertest::TestServer server{[](server::AppServerOptions& o) { o.maxAnswer = 64 * 1024; }};
  TNetConnection Net;
  db::TClientDataSet cdsAuditoria{"cdsAuditoria"};
};

TEST_F(ListInParts, AListInPartsLoadsWhatTheSameListInOneAnswerLoads) {
  db::TClientDataSet::PartLoad list(cdsAuditoria);
  const auto result = Fetch(list, 300);
  ASSERT_FALSE(result.IsError()) << result.ErrorMessage();
  Consiste::CheckResultServ(result, list, false);

  const auto whole = FetchWhole(300);
  ASSERT_FALSE(whole.IsError()) << whole.error->message;
  db::TClientDataSet once("once");
  once.LoadData(whole.result.Bytes());
  EXPECT_EQ(cdsAuditoria.RecordCount(), 300);
  EXPECT_EQ(cdsAuditoria.Data(), once.Data());
}

TEST_F(ListInParts, AListOverTheAnswerLimitLoadsInPartsAndIsRefusedToAClientThatDidNotAsk) {
  db::TClientDataSet::PartLoad list(cdsAuditoria);
  Consiste::CheckResultServ(Fetch(list, 600), list, false);
  ASSERT_EQ(cdsAuditoria.RecordCount(), 600);
  cdsAuditoria.Last();
  EXPECT_EQ(cdsAuditoria.FieldByName("NRAUDITORIA").AsString(), "1000000599");

  const auto whole = FetchWhole(600);
  ASSERT_TRUE(whole.IsError());
  EXPECT_EQ(whole.error->code, net::kErrMessageTooLarge);
}

TEST_F(ListInParts, ACallThatTakesTheListWholeGetsItsPartsInOnePacket) {
  std::vector<lib::TCallArg> args;
  for (const auto& v : Arguments(600)) args.emplace_back(v);
  const auto joined = Net.AppServer().CallArgs("GetAuditoria", args);
  ASSERT_FALSE(joined.IsError()) << joined.ErrorMessage();
  ASSERT_GT(joined.Value().Bytes().size(), 64u * 1024) << "only parts can bring it past the server's limit";

  db::TClientDataSet::PartLoad list(cdsAuditoria);
  Consiste::CheckResultServ(Fetch(list, 600), list, false);
  db::TClientDataSet whole("whole");
  whole.LoadData(joined.Value().Bytes());
  EXPECT_EQ(whole.RecordCount(), 600);
  EXPECT_EQ(whole.Data(), cdsAuditoria.Data());
}

TEST_F(ListInParts, AFailureAfterSomePartsIsShownAndLeavesTheListAsItWas) {
  {
    db::TClientDataSet::PartLoad list(cdsAuditoria);
    Consiste::CheckResultServ(Fetch(list, 10), list, false);
  }
  const db::DataPacket before = cdsAuditoria.Data();
  auto& operations = server.Server().Operations();
  const auto real = operations.Find("GetAuditoria");
  operations.Register(
      "GetAuditoria", real->args,
      [real](server::CallContext& ctx, server::Args& args) -> db::Variant {
        real->run(ctx, args);  // every part but the last has gone out
        throw db::EDatabaseError("O disco do servidor encheu.");
      },
      real->access, real->scope);

  ui::TRobot robot;
  EXPECT_FALSE(robot.Act([&] {
    db::TClientDataSet::PartLoad list(cdsAuditoria);
    Consiste::CheckResultServ(Fetch(list, 600), list, true);
  }));
  EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"O disco do servidor encheu."}));
  EXPECT_EQ(cdsAuditoria.Data(), before);
  EXPECT_EQ(cdsAuditoria.RecordCount(), 10);
}

}  // namespace
