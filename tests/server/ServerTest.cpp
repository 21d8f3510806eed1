#include "server/AppServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "platform/db/Utf8.h"
#include "platform/net/RpcMessage.h"
#include "server/Schema.h"
#include "server/WriteTransaction.h"
#include "tests/platform/net/RawSocket.h"
#include "tests/server/ServerFixture.h"

namespace {

using namespace std::chrono_literals;
using servertest::ServerFixture;
using servertest::TestServer;

int Code(const net::RpcResponse& r) { return r.error ? r.error->code : 0; }
std::string Message(const net::RpcResponse& r) { return r.error ? r.error->message : std::string(); }

// A failed call is recorded as a test failure and gives an empty list, so a test that expects no
// notes cannot pass because of an error.
std::vector<std::string> Notes(net::RpcClient& client) {
  const auto r = client.Call("Notes", {});
  EXPECT_FALSE(r.IsError()) << Message(r);
  std::vector<std::string> notes;
  if (r.IsError()) return notes;
  for (const auto& row : db::DecodeDataPacket(r.result.Bytes()).rows) notes.push_back(row[0].AsString());
  return notes;
}

class ServerTest : public ServerFixture {};

TEST_F(ServerTest, RoundTripOfValuesAndDataPackets) {
  // The byte string needs its explicit length of 2: built from the literal alone it would stop at
  // the leading zero byte and be empty.
  for (const db::Variant& v : {db::Variant(), db::Variant(false), db::Variant(-12), db::Variant(0.5),
                               db::Variant("Concluído OK"), db::Variant::FromBytes(std::string("\0\1", 2))}) {
    const auto r = Client().Call("Echo", {v, "ignored"});
    ASSERT_FALSE(r.IsError()) << Message(r);
    EXPECT_EQ(r.result, v);
    EXPECT_TRUE(r.refs.empty());
  }
  EXPECT_EQ(Client().Call("Note", {"primeira"}).result, db::Variant(1));
  EXPECT_EQ(Client().Call("Note", {"segunda"}).result, db::Variant(2));
  EXPECT_EQ(Notes(Client()), (std::vector<std::string>{"primeira", "segunda"}));
}

TEST_F(ServerTest, OperationNamesMatchWithoutRegardToCase) {
  // Answers with ctx.Operation(), so each reply shows the spelling the operation was registered
  // under and not the one the client sent.
  Server().Operations().Register("GetSitConcOK", "",
                                 [](server::CallContext& ctx, server::Args&) { return db::Variant(ctx.Operation()); });
  for (const char* name : {"GetSitConcOK", "GetSitConcOk", "getsitconcok", "MXT04400.rdmPedidoInsp.GetSitConcOk",
                           "mxt04400.RDMPEDIDOINSP.GETSITCONCOK"}) {
    const auto r = Client().Call(name, {});
    EXPECT_EQ(r.result, db::Variant("GetSitConcOK")) << name << ": " << Message(r);
  }
  // The module in front of the name is judged on its own: a foreign one gives its own error
  // although GetSitConcOK is registered here.
  const auto other = Client().Call("MXT09999.rdmOutro.GetSitConcOK", {});
  EXPECT_EQ(Code(other), net::kErrUnknownModule);
  EXPECT_EQ(Message(other), "Módulo desconhecido no servidor de aplicação: MXT09999.rdmOutro");
}

TEST_F(ServerTest, UnknownOperationIsAnErrorAndServingGoesOn) {
  const auto r = Client().Call("GetNadaDisso", {"x"});
  EXPECT_EQ(Code(r), net::kErrUnknownOperation);
  EXPECT_EQ(Message(r), "Operação desconhecida: GetNadaDisso");
  EXPECT_EQ(Client().Call("Echo", {"ainda"}).result, db::Variant("ainda"));

  // A name that is not UTF-8 is not echoed at all; control characters are not echoed raw.
  const auto bytes = Client().Call("Get\xff\xfe", {"x"});
  EXPECT_EQ(Code(bytes), net::kErrUnknownOperation);
  EXPECT_EQ(Message(bytes), "Nome de operação inválido: não é um texto em UTF-8.");
  EXPECT_EQ(Message(Client().Call("Get\r\nX", {})), "Operação desconhecida: Get??X");
}

TEST_F(ServerTest, FailingOperationRollsBackEverythingItWrote) {
  ASSERT_EQ(Client().Call("Note", {"a"}).result, db::Variant(1));

  // The note b must vanish with its transaction. The next Note therefore answers 2, for a and c,
  // where 3 would mean that b had been kept.
  const auto failed = Client().Call("NoteThenFail", {"b"});
  EXPECT_EQ(Code(failed), net::kErrOperationFailed);
  EXPECT_EQ(Message(failed), "Falha de teste: b");

  const auto crashed = Client().Call("Crash", {});
  EXPECT_EQ(Code(crashed), net::kErrInternal);
  // The exception's own text goes to the server's log; the client gets the number it is logged under.
  EXPECT_TRUE(std::regex_match(Message(crashed), std::regex("Erro interno no servidor de aplicação em Crash "
                                                            "\\(registro [0-9]+ no log do servidor\\)\\.")))
      << Message(crashed);
  EXPECT_EQ(Message(crashed).find("inesperado"), std::string::npos);

  // No transaction was left open: the next call's work is committed and visible to others.
  ASSERT_EQ(Client().Call("Note", {"c"}).result, db::Variant(2));
  EXPECT_EQ(Notes(Client()), (std::vector<std::string>{"a", "c"}));
  // A separate connection sees only committed rows, so this checks the rollback without relying on
  // the server's own view.
  auto db = Test().OpenDatabase();
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM DIAG_NOTE WHERE NOTE = 'b'")[0][0], db::Variant(0));
}

// A database server that dropped the application server's connections (restarted, or an
// administrator shut them) costs the call that finds out; the next ones connect again.
// Every pooled connection the database dropped (as a restart of its server does) fails at the start of
// its next transaction; the call runs again, once, on a new connection, and no person sees it.
TEST(ServerDatabase, ACallOnAConnectionTheDatabaseDroppedRunsOnANewOne) {
  if (!servertest::OnFirebird()) GTEST_SKIP() << "a Firebird server's connections";
  TestServer test([](server::AppServerOptions& o) { o.threads = 1; });
  auto client = test.NewClient();
  ASSERT_FALSE(client->Call("Note", {"antes"}).IsError());
  ASSERT_FALSE(client->Call("Notes", {}).IsError());
  test.OpenDatabase()->Execute(
      "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  const auto write = client->Call("Note", {"depois"});
  ASSERT_FALSE(write.IsError()) << write.error->message;
  const auto read = client->Call("Notes", {});
  ASSERT_FALSE(read.IsError()) << read.error->message;
  EXPECT_EQ(test.OpenDatabase()->Query("SELECT COUNT(*) FROM DIAG_NOTE WHERE NOTE = 'depois'")[0][0], db::Variant(1));
}

// A call whose database work outlasts the deadline is interrupted: the person is told in plain words,
// the engine's text stays in the log, and the next call is served.
TEST(ServerDatabase, ADatabaseCallPastTheDeadlineIsInterrupted) {
  TestServer test([](server::AppServerOptions& o) {
    o.threads = 1;
    o.databaseDeadline = std::chrono::milliseconds(200);
  });
  // A query that would run for hours: a count of a long generated series, or of a cross join of the catalogue.
  const char* endless = servertest::OnFirebird()
                            ? "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"
                            : "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 10000000000)"
                              " SELECT COUNT(*) FROM N";
  test.Server().Operations().Register(
      "Endless", "", [endless](server::CallContext& ctx, server::Args&) { return ctx.Db().Query(endless)[0][0]; });
  auto client = test.NewClient(std::chrono::seconds(60));
  const auto stopped = client->Call("Endless", {});
  ASSERT_TRUE(stopped.IsError());
  EXPECT_EQ(stopped.error->message.rfind("O banco de dados não respondeu no prazo; Endless não foi executada.", 0), 0u)
      << stopped.error->message;
  const auto next = client->Call("Note", {"depois"});
  EXPECT_FALSE(next.IsError()) << next.error->message;
}

TEST(ServerEngineFailure, NamesTheTroubleAndKeepsTheEngineTextForTheLog) {
  TestServer test([](server::AppServerOptions& o) { o.busyTimeoutMs = 50; });
  auto& ops = test.Server().Operations();
  ops.Register("BadSql", "", [](server::CallContext& ctx, server::Args&) -> db::Variant {
    return ctx.Db().Query("SELECT X FROM NO_SUCH_TABLE")[0][0];
  });
  test.OpenDatabase()->Exec(servertest::OnFirebird() ? "CREATE TABLE DIAG_ONE (K VARCHAR(10) NOT NULL PRIMARY KEY)"
                                                     : "CREATE TABLE DIAG_ONE (K TEXT PRIMARY KEY)");
  ops.Register("Twice", "", [](server::CallContext& ctx, server::Args&) -> db::Variant {
    ctx.Db().Execute("INSERT INTO DIAG_ONE VALUES ('a')");
    return ctx.Db().Execute("INSERT INTO DIAG_ONE VALUES ('a')");
  });
  auto client = test.NewClient();
  ASSERT_FALSE(client->Call("Note", {"antes"}).IsError());
  auto holder = test.OpenDatabase();
  // Columns: operation, its arguments, whether another connection holds the write lock, what the person
  // reads before the log number, what only the log may hold.
  struct Case {
    const char* op;
    db::VariantList args;
    bool holdTheLock;
    const char* shown;
    const char* engineText;
  };
  const Case cases[] = {
      {"BadSql", {}, false, "O banco de dados não conseguiu executar BadSql", "no such table"},
      {"Twice",
       {},
       false,
       "O banco de dados recusou a gravação de Twice: um valor repetido ou a referência a um registro "
       "que não existe",
       "UNIQUE"},
      {"Note",
       {"x"},
       true,
       "O banco de dados está ocupado com a gravação de outro usuário; Note não foi executada. Tente de "
       "novo em instantes",
       "locked"},
  };
  for (const auto& c : cases) {
    if (c.holdTheLock) server::BeginWrite(*holder, 1000);
    const auto r = client->Call(c.op, c.args);
    if (c.holdTheLock) holder->Rollback();
    EXPECT_EQ(Code(r), net::kErrOperationFailed) << c.op;
    EXPECT_EQ(Message(r).rfind(c.shown, 0), 0u) << Message(r);
    EXPECT_TRUE(std::regex_search(Message(r), std::regex(" \\(registro [0-9]+ no log do servidor\\)\\.$")))
        << Message(r);
    EXPECT_EQ(Message(r).find(c.engineText), std::string::npos) << Message(r);
  }
  EXPECT_EQ(Notes(*client), (std::vector<std::string>{"antes"}));
  // The operations' own refusals still reach the person word for word.
  EXPECT_EQ(Message(client->Call("NoteThenFail", {"b"})), "Falha de teste: b");
}

TEST_F(ServerTest, ArgumentsAreCheckedBeforeAnythingIsWritten) {
  constexpr const char* kNoDate =
      "Argumento 2 de Refs deve ser uma data (dias desde 30/12/1899) entre os anos 1900 e 2200, ou 0 para nenhuma "
      "data.";
  // Columns: operation, arguments, error text.
  struct Case {
    const char* op;
    db::VariantList args;
    const char* message;
  };
  // 1.0 and -10.0 fall before 1 January 1900, which is day 2, and 110000.0 lies past 2200. NaN
  // compares false with every bound, so asking only whether a value is below or above the range
  // would let it through. In the broken texts, c3 opens a two-byte character that 28 does not
  // continue, ed a0 80 would be U+D800, and c0 af spells a slash in two bytes where one is due.
  const Case cases[] = {
      {"Refs", {"x"}, "Número de argumentos errado em Refs: esperados 2, recebidos 1."},
      {"Note", {}, "Número de argumentos errado em Note: esperados 1, recebidos 0."},
      {"Refs", {"x", "amanhã"}, kNoDate},
      {"Refs", {"x", std::nan("")}, kNoDate},
      {"Refs", {"x", HUGE_VAL}, kNoDate},
      {"Refs", {"x", 1.0}, kNoDate},       // 1899-12-31
      {"Refs", {"x", 110000.0}, kNoDate},  // 2201-02-26
      {"Refs", {"x", -10.0}, kNoDate},
      {"Note", {42}, "Argumento 1 de Note deve ser um texto."},
      {"Note", {"\xc3\x28"}, "Argumento 1 de Note deve ser um texto em UTF-8 válido."},
      {"Note", {"\xed\xa0\x80"}, "Argumento 1 de Note deve ser um texto em UTF-8 válido."},    // a surrogate
      {"Echo", {"ok", "\xc0\xaf"}, "Argumento 2 de Echo deve ser um texto em UTF-8 válido."},  // overlong
  };
  for (const auto& c : cases) {
    const auto r = Client().Call(c.op, c.args);
    EXPECT_EQ(Code(r), net::kErrInvalidArguments) << c.op;
    EXPECT_EQ(Message(r), c.message);
    EXPECT_TRUE(r.refs.empty());
  }
  // Had one of the refused Note calls reached its operation, its text would show up here.
  EXPECT_TRUE(Notes(Client()).empty());
}

TEST_F(ServerTest, ByReferenceArgumentsComeBackOnlyWhenTheCallSucceeds) {
  const auto r = Client().Call("Refs", {"T", 45000.25});
  ASSERT_FALSE(r.IsError()) << Message(r);
  EXPECT_EQ(r.result, db::Variant("ok"));
  ASSERT_EQ(r.refs.size(), 2u);
  // Indexes in refs start at 0, while the error texts count arguments from 1: the date is index 1
  // here and Argumento 2 there. Refs adds a star to the text and one day to the date, 45000.25
  // becoming 45001.25.
  EXPECT_EQ(r.refs[0], (std::pair<std::uint32_t, db::Variant>{0, db::Variant("T*")}));
  EXPECT_EQ(r.refs[1], (std::pair<std::uint32_t, db::Variant>{1, db::Variant(45001.25)}));

  // Changes its argument and then throws, so the empty refs below shows that the new value was
  // dropped along with the failed call.
  Server().Operations().Register("RefsThenFail", "v", [](server::CallContext&, server::Args& a) -> db::Variant {
    a.Set(0, "escrito");
    throw db::EDatabaseError("não deu");
  });
  const auto failed = Client().Call("RefsThenFail", {"original"});
  EXPECT_EQ(Code(failed), net::kErrOperationFailed);
  EXPECT_TRUE(failed.refs.empty());
}

TEST_F(ServerTest, TwoClientsAreServedAtOnce) {
  // Readers run side by side: each waits inside its call until the other has arrived.
  std::mutex m;
  std::condition_variable cv;
  int inside = 0;
  Server().Operations().Register(
      "Meet", "",
      [&](server::CallContext& ctx, server::Args&) {
        ctx.Db().Query("SELECT COUNT(*) FROM VERSAOESQUEMA");
        std::unique_lock lock(m);
        ++inside;
        cv.notify_all();
        // wait_for releases m while it waits, which lets the second call raise inside to 2 and
        // wake the first. Were calls served one after the other, the first would give up after 5 s
        // and answer false.
        return db::Variant(cv.wait_for(lock, 5s, [&] { return inside >= 2; }));
      },
      server::Access::Read);
  net::RpcResponse first;
  std::thread other([&] { first = Test().NewClient()->Call("Meet", {}); });
  const auto second = Client().Call("Meet", {});
  other.join();
  EXPECT_EQ(first.result, db::Variant(true)) << Message(first);
  EXPECT_EQ(second.result, db::Variant(true)) << Message(second);

  // Writers wait for each other instead of failing.
  std::vector<std::thread> writers;
  // Atomic because three threads count into it at once. Three writers with 20 notes each give the
  // 60 expected at the end.
  std::atomic<int> failures{0};
  for (int w = 0; w < 3; ++w)
    writers.emplace_back([&, w] {
      auto c = Test().NewClient();
      for (int i = 0; i < 20; ++i)
        if (c->Call("Note", {"w" + std::to_string(w)}).IsError()) ++failures;
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Notes(Client()).size(), 60u);
}

TEST(ServerWriteTurn, AWriteWaitingForTheLockHoldsUpNoOtherConnectionOfItsLoop) {
  // One event loop serves both connections; the write may wait for the lock far longer than the test.
  TestServer test([](server::AppServerOptions& o) {
    o.threads = 1;
    o.busyTimeoutMs = 60000;
  });
  test.Server().Operations().Register(
      "EchoRead", "s", [](server::CallContext&, server::Args& a) { return a[0]; }, server::Access::Read);
  auto writer = test.NewClient(90s);
  auto reader = test.NewClient(5s);
  ASSERT_FALSE(writer->Call("Note", {"antes"}).IsError());
  ASSERT_FALSE(reader->Call("EchoRead", {"conectado"}).IsError());

  // Another connection to the database, as a second server or process would hold it.
  auto holder = test.OpenDatabase();
  server::BeginWrite(*holder, 1000);
  auto write = std::async(std::launch::async, [&] { return writer->Call("Note", {"depois"}); });
  for (const char* text : {"um", "dois", "três", "quatro", "cinco"}) {
    std::this_thread::sleep_for(20ms);  // the write has long reached the server by the later reads
    const auto r = reader->Call("EchoRead", {text});
    EXPECT_EQ(r.result, db::Variant(text)) << Message(r);
  }
  EXPECT_EQ(write.wait_for(0s), std::future_status::timeout) << "the write should still wait for the lock";
  holder->Rollback();
  const auto written = write.get();
  EXPECT_FALSE(written.IsError()) << Message(written);
  EXPECT_EQ(Notes(*reader), (std::vector<std::string>{"antes", "depois"}));
}

TEST_F(ServerTest, ServerThatWentAwayGivesAnErrorAndItsDataSurvivesARestart) {
  ASSERT_FALSE(Client().Call("Note", {"antes"}).IsError());
  Test().Stop();
  const auto start = std::chrono::steady_clock::now();
  const auto r = Client().Call("Notes", {});
  EXPECT_EQ(Code(r), net::kErrConnectFailed);
  // The call has to fail in bounded time, not hang on a server that is gone.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  Test().Start();
  EXPECT_EQ(Notes(Client()), std::vector<std::string>{"antes"});
}

TEST(ServerLimits, MessageOverTheLimitClosesOnlyThatConnection) {
  TestServer server([](server::AppServerOptions& o) { o.maxMessage = 4096; });
  auto client = server.NewClient();
  nettest::RawSocket raw(server.Port());
  // The 5000 letters alone exceed the limit of 4096 bytes, while the 3000 that client sends
  // afterwards fit together with their framing and come back whole.
  net::RpcRequest big;
  big.msgid = 1;
  big.method = "Echo";
  big.params = {std::string(5000, 'x')};
  raw.Send(net::EncodeRequest(big));
  EXPECT_TRUE(raw.WaitClosed());
  EXPECT_EQ(client->Call("Echo", {std::string(3000, 'y')}).result, db::Variant(std::string(3000, 'y')));
}

TEST(ServerLimits, NothingAClientSendsStopsTheServer) {
  TestServer server;
  // The fixed seed gives the same payloads on every run, so a failure reported with its round
  // number can be repeated.
  std::mt19937 rng(20240601);
  auto byte = [&] { return static_cast<char>(rng() & 0xff); };
  const auto names = server.Server().Operations().Names();
  const db::Variant kinds[] = {db::Variant(),
                               db::Variant(true),
                               db::Variant(-1),
                               db::Variant(1e300),
                               db::Variant("texto"),
                               db::Variant::FromBytes("\x93\x01"),
                               db::Variant(std::string(300, 'z'))};
  int answered = 0;
  for (int round = 0; round < 300; ++round) {
    // Every third payload is a well-formed call of a real operation in some case with random
    // arguments; the others are random bytes, or a call with bytes flipped or cut short.
    net::RpcRequest call;
    call.msgid = static_cast<std::uint32_t>(round);
    call.method = names[rng() % names.size()];
    // The random capitals must still find the operation, since names match without regard to case.
    // The cast to unsigned char keeps toupper defined for characters whose char value is negative.
    for (auto& ch : call.method)
      if (rng() % 2) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (unsigned i = rng() % 4; i > 0; --i) call.params.push_back(kinds[rng() % std::size(kinds)]);
    std::string payload = net::EncodeRequest(call);
    const bool wellFormed = round % 3 == 0;
    if (!wellFormed) {
      if (round % 3 == 1) {
        payload.resize(rng() % 64);
        for (auto& ch : payload) ch = byte();
      } else {
        for (int flips = 1 + rng() % 3; flips > 0; --flips) payload[rng() % payload.size()] = byte();
        // The new length runs from 0 to the full size, so the call may be cut to nothing or keep
        // its length with only some bytes changed.
        payload.resize(rng() % (payload.size() + 1));
      }
    }
    nettest::RawSocket raw(server.Port());
    raw.Send(payload);
    // Ending the sending side tells the server that no more bytes will come; without it, a call
    // cut short would look like one still on its way and WaitClosed could wait in vain.
    raw.ShutdownSend();
    if (wellFormed) {
      // Any answer with the right msgid will do, an error included, as the arguments are random.
      // The damaged payloads need only end in a closed connection, because some may still happen
      // to be valid calls.
      const auto answer = raw.ReadMessage();
      ASSERT_TRUE(answer) << "round " << round << " " << call.method;
      const auto r = net::DecodeResponse(*answer);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->msgid, call.msgid);
      ++answered;
    }
    ASSERT_TRUE(raw.WaitClosed()) << "round " << round;
  }
  // The well-formed rounds are 0, 3 and so on up to 297, which makes 100 of the 300.
  EXPECT_EQ(answered, 100);
  EXPECT_TRUE(server.Server().Running());
  EXPECT_EQ(server.NewClient()->Call("Echo", {"vivo"}).result, db::Variant("vivo"));
}

TEST(ServerDatabase, SchemaOnFirstStartDemoDataOnlyWhenAskedAndOnlyOnce) {
  TestServer plain;
  {
    auto db = plain.OpenDatabase();
    // A first start without the demo option creates the tables at the current version and leaves
    // them without data.
    EXPECT_EQ(server::SchemaVersion(*db), server::kSchemaVersion);
    EXPECT_TRUE(server::SchemaIsEmpty(*db));
  }

  TestServer demo([](server::AppServerOptions& o) {
    o.demo = true;
    o.demoAnchorDay = 45726.5;
  });
  auto db = demo.OpenDatabase();
  EXPECT_FALSE(server::SchemaIsEmpty(*db));
  const auto requests = db->Query("SELECT COUNT(*) FROM AUDITORIA")[0][0].AsInt();
  EXPECT_GT(requests, 0);
  demo.Stop();
  demo.Start();  // the demo option on a filled database adds nothing
  // An equal count after the second start shows that the demo requests were not inserted twice.
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM AUDITORIA")[0][0].AsInt(), requests);
}

TEST(ServerDatabase, CommittedWritesReachTheFileItselfWhileTheServerRuns) {
  if (servertest::OnFirebird()) GTEST_SKIP() << "a SQLite file's write-ahead log";
  TestServer test;
  auto client = test.NewClient();
  ASSERT_FALSE(client->Call("Note", {"primeira"}).IsError());
  const std::string file = test.DatabasePath();
  const auto before = std::filesystem::file_size(file);
  // Far below the log's size for an automatic checkpoint: only the server's checkpoints copy it.
  constexpr std::uintmax_t kWritten = 400000;
  for (int i = 0; i < 20; ++i)
    ASSERT_FALSE(client->Call("Note", {std::string(kWritten / 20, static_cast<char>('a' + i))}).IsError());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::filesystem::file_size(file) < before + kWritten && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_GE(std::filesystem::file_size(file), before + kWritten);
}

TEST(ServerDatabase, StartFailsCleanlyWhenTheDatabaseCannotBeOpened) {
  servertest::TempFolder folder;
  server::AppServerOptions o;
  // Neither sem nor pasta exists in the new folder, and opening a database may create the file but
  // not the folders above it.
  o.databasePath = folder.File("sem/pasta/test.db");
  server::AppServer server(o);
  EXPECT_THROW(server.Start(), db::EDatabaseError);
  // After the failed start the object must report itself stopped, with port 0; its destructor
  // still runs when the test ends.
  EXPECT_FALSE(server.Running());
  EXPECT_EQ(server.Port(), 0);
}

// A change packet of one request row whose bytes `from` are replaced by `to`, of the same MessagePack shape.
db::Variant PacketWith(const std::string& from, const std::string& to) {
  std::string bytes = db::EncodeDeltaPacket(
      db::DeltaPacket{{{"CDFILIAL", db::TFieldType::String, 4}, {"NRAUDITORIA", db::TFieldType::String, 10}},
                      {db::RowChange{db::ChangeKind::Modify, {"0001", "0000000001"}, {"0001", "0000000001"}}}});
  const auto at = bytes.find(from);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return db::Variant::FromBytes(bytes);
}

TEST(ServerAnswers, EveryRefusalThatQuotesTheCallerIsValidUtf8) {
  TestServer server;
  auto client = server.NewClient();
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    const char* name;
    std::string method;
    db::VariantList args;
    std::string quoted;  // what the message shows of the bytes
  };
  const db::VariantList save = {db::Variant(), "", "", "", "", " ", "", false, "", "", "0000000001", ""};
  auto saving = [&](db::Variant packet) {
    db::VariantList args = save;
    args[0] = std::move(packet);
    return args;
  };
  const Case cases[] = {
      {"operation_on_two_lines", "Get\nAuditoria", {}, "Operação desconhecida: Get?Auditoria"},
      {"field_type", "SetAuditoria", saving(PacketWith("\xa6string", "\xa5str\xff\xfe")),
       "Tipo de campo desconhecido: str" + fffd + fffd},
      {"change_kind", "SetAuditoria", saving(PacketWith("\xa6modify", "\xa4mod\xff")),
       "tipo de alteração desconhecido \"mod" + fffd + "\""},
      {"row_of_a_branch_that_is_no_text", "SetAuditoria",
       saving(PacketWith("\xa4"
                         "0001",
                         "\xa4\xff"
                         "001")),
       fffd + "001"},
  };
  for (const auto& c : cases) {
    const auto r = client->Call(c.method, c.args);
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_TRUE(db::utf8::IsValid(r.error->message)) << c.name;
    EXPECT_NE(r.error->message.find(c.quoted), std::string::npos) << c.name << ": " << r.error->message;
  }
}

TEST(ServerDatabase, TheDatabaseAndItsSideFilesAreTheOwnersOnly) {
  if (dbtest::TestsOnFirebirdServer()) GTEST_SKIP() << "a database server makes its files with its own modes";
  TestServer server;
  ASSERT_FALSE(server.NewClient()->Call("Note", {"escrita"}).IsError());  // the log and shared memory exist now
  const std::string file = db::DatabaseAddress::Parse(server.DatabasePath()).path;
  std::vector<std::string> files = {file};
  if (!servertest::OnFirebird()) files.insert(files.end(), {file + "-wal", file + "-shm"});
  for (const auto& f : files) {
    struct stat s {};
    ASSERT_EQ(stat(f.c_str(), &s), 0) << f;
    EXPECT_EQ(s.st_mode & 0777, 0600u) << f;
  }
}

}  // namespace
