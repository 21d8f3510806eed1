#include "platform/net/RpcServer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <msgpack.hpp>
#include <mutex>
#include <thread>

#include "platform/net/RpcClient.h"
#include "tests/platform/net/RawSocket.h"

namespace {

using namespace std::chrono_literals;

// Builds messages that EncodeRequest has no way to express, such as a number where the method name
// belongs.
template <class T>
std::string Pack(const T& v) {
  msgpack::sbuffer buf;
  msgpack::pack(buf, v);
  return std::string(buf.data(), buf.size());
}

using nettest::Request;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. When the answer is
// missing or unreadable it returns a failure with msgid 0, so the caller can go on with its checks
// instead of dereferencing an empty optional.
net::RpcResponse Answer(const std::optional<std::string>& message) {
  EXPECT_TRUE(message) << "no answer";
  if (!message) return net::RpcResponse::Failure(0, "no answer");
  auto r = net::DecodeResponse(*message);
  EXPECT_TRUE(r) << "not a response";
  return r ? *r : net::RpcResponse::Failure(0, "not a response");
}

// A server whose handler echoes its first parameter and counts calls; "Throw" throws, "Big" answers
// 2000 bytes (over the message limit), "Huge" 16 MiB (more than socket buffers hold), "Meet" waits
// until two calls are inside at once.
class RpcServerTest : public ::testing::Test {
 protected:
  // A test that wants this answer delivered must pass Start a larger maxAnswer, since by default
  // answers share the small message limit.
  static constexpr std::size_t kHuge = 16 << 20;

  void SetUp() override { Start(1024); }

  // A maxAnswer of 0 means the same limit as for messages: Start(1024) refuses a 2000-byte answer,
  // while Start(1024, limits, 2 * kHuge) still takes requests up to 1024 bytes but lets 32 MiB
  // out.
  void Start(std::size_t maxMessage, net::ConnectionLimits limits = {}, std::size_t maxAnswer = 0) {
    // The old server goes before the new one is built, so the two do not feed the same counters.
    server_.reset();
    net::RpcServerOptions o;
    o.maxMessage = maxMessage;
    o.maxAnswer = maxAnswer ? maxAnswer : maxMessage;
    o.limits = limits;
    server_ = std::make_unique<net::RpcServer>(o, [this](const net::RpcRequest& r, int) { return Handle(r); });
    server_->Start();
  }

  // The call is counted first, so one that throws counts too. A first parameter replaces the
  // result set for "Big" or "Huge", so these must be called with none.
  net::RpcResponse Handle(const net::RpcRequest& r) {
    ++calls_;
    net::RpcResponse out;
    if (r.method == "Throw") throw std::runtime_error("falhou");
    if (r.method == "Big") out.result = db::Variant(std::string(2000, 'b'));
    if (r.method == "Huge") out.result = db::Variant(std::string(kHuge, 'h'));
    if (r.method == "Meet") {
      std::unique_lock lock(meetMutex_);
      ++inside_;
      meet_.notify_all();
      // The first call waits with inside_ at 1; the second makes it 2 and wakes it, and both
      // answer true. If calls ran one after another, the first would wait out its 5 seconds and
      // answer false.
      out.result = db::Variant(meet_.wait_for(lock, 5s, [this] { return inside_ >= 2; }));
      return out;
    }
    if (!r.params.empty()) out.result = r.params[0];
    return out;
  }

  // The port is read when the client is made, so a client from before a second Start would still
  // point at the old server.
  net::RpcClient Client() {
    net::RpcClientOptions o;
    o.port = server_->Port();
    o.callTimeout = 5s;
    return net::RpcClient(o);
  }

  std::unique_ptr<net::RpcServer> server_;
  std::atomic<int> calls_{0};
  std::mutex meetMutex_;
  std::condition_variable meet_;
  // Guarded by meetMutex_. It never goes down, so a third "Meet" in the same test would not wait.
  int inside_ = 0;
};

TEST_F(RpcServerTest, AnswersPipelinedRequestsInOrderAndRunsNotifications) {
  nettest::RawSocket s(server_->Port());
  net::RpcRequest note;
  note.notification = true;
  note.method = "Echo";
  // One write carries all three, so the later ones can be waiting while the first is handled. The
  // notification gets no answer: the second message read must be that of request 2, yet the
  // handler has run 3 times.
  ASSERT_TRUE(s.Send(Request(1, "Echo", {"a"}) + net::EncodeRequest(note) + Request(2, "Echo", {"b"})));
  const auto first = Answer(s.ReadMessage());
  const auto second = Answer(s.ReadMessage());
  EXPECT_EQ(first.msgid, 1u);
  EXPECT_EQ(first.result, db::Variant("a"));
  EXPECT_EQ(second.msgid, 2u);
  EXPECT_EQ(second.result, db::Variant("b"));
  EXPECT_EQ(calls_, 3);
}

TEST_F(RpcServerTest, FailuresItCanAddressAreAnsweredAndTheConnectionStays) {
  nettest::RawSocket s(server_->Port());
  // Columns: what is sent, the error code answered.
  const std::vector<std::pair<std::string, int>> cases = {
      {Pack(std::make_tuple(0, 5, 77, std::vector<int>{})), net::kErrInvalidRequest},
      {Pack(std::make_tuple(0, 5, std::string("Echo"), std::make_tuple(std::vector<int>{}))),
       net::kErrInvalidArguments},
      {Request(5, "Throw"), net::kErrInternal},
      {Request(5, "Big"), net::kErrMessageTooLarge},
  };
  // All cases share one connection and msgid 5, so a server that closed after one failure would
  // break the next case. "Big" fails because its 2000 bytes exceed the 1024 that SetUp allows.
  for (const auto& [bytes, code] : cases) {
    ASSERT_TRUE(s.Send(bytes));
    const auto r = Answer(s.ReadMessage());
    EXPECT_EQ(r.msgid, 5u);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, code) << r.error->message;
  }
  ASSERT_TRUE(s.Send(Request(6, "Echo", {"still here"})));
  EXPECT_EQ(Answer(s.ReadMessage()).result, db::Variant("still here"));
}

TEST_F(RpcServerTest, ClosesTheConnectionOnGarbageOrOversizeAndKeepsServingOthers) {
  // This client stays connected through all the cases below and must still be served after them.
  auto client = Client();
  ASSERT_EQ(client.Call("Echo", {1}).result, db::Variant(1));
  // Columns: why the bytes must close the connection, the bytes.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"text_instead_of_msgpack", std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n")},
      {"never_used_byte", std::string("\x94\x00\x01\xc1", 4)},
      {"declared_length_over_limit", std::string("\xdb\x7f\xff\xff\xff", 5)},
      {"sent_length_over_limit", Request(1, "Echo", {std::string(2000, 'x')})},
      {"msgid_not_integer", Pack(std::make_tuple(0, std::string("x"), std::string("Echo"), std::vector<int>{}))},
      {"deep_nesting", std::string(5000, '\x91')},
      {"not_an_rpc_array", Pack(std::map<std::string, int>{{"a", 1}})},
  };
  // Each case needs a new socket because the one before ends closed. The byte strings with a zero
  // in them are given their length, or they would be cut at that zero.
  for (const auto& [why, bytes] : cases) {
    nettest::RawSocket s(server_->Port());
    // The result is not checked: the server may close before it has taken all the bytes.
    s.Send(bytes);
    EXPECT_TRUE(s.WaitClosed()) << why;
  }
  EXPECT_EQ(client.Call("Echo", {2}).result, db::Variant(2));
}

// True once a new connection is served: the caller waits for the server to let a slot go.
bool ServedSoon(std::uint16_t port) {
  // Up to 500 tries with 10 ms between them, about 5 seconds of pauses. Each try connects anew,
  // since a refused connection is closed and cannot be used again.
  for (int attempt = 0; attempt < 500; ++attempt) {
    nettest::RawSocket s(port);
    // A refusal also arrives as a message, so getting one is not enough: it must decode as a
    // response that echoes "ok".
    if (s.Send(Request(9, "Echo", {"ok"})))
      if (const auto m = s.ReadMessage())
        if (const auto r = net::DecodeResponse(*m); r && r->result == db::Variant("ok")) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST_F(RpcServerTest, IdlePeersAndUnfinishedMessagesAreClosed) {
  net::ConnectionLimits limits;
  limits.idleTimeout = 50ms;
  limits.messageDeadline = 50ms;
  Start(1024, limits);
  nettest::RawSocket idle(server_->Port());
  EXPECT_TRUE(idle.WaitClosed()) << "nothing sent";

  nettest::RawSocket slow(server_->Port());
  const std::string request = Request(1, "Echo", {"devagar"});
  // Half a request can never be completed here, so a close is the one way out. Both limits are 50
  // ms, so the test does not tell which of them ended it.
  ASSERT_TRUE(slow.Send(request.substr(0, request.size() / 2)));
  EXPECT_TRUE(slow.WaitClosed()) << "half a message";

  // A peer that goes on calling is served on, whatever the idle timeout.
  nettest::RawSocket busy(server_->Port());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(busy.Send(Request(static_cast<std::uint32_t>(i), "Echo", {i})));
    EXPECT_EQ(Answer(busy.ReadMessage()).result, db::Variant(i));
  }
}

TEST_F(RpcServerTest, ConnectionsOverTheCapsAreToldAndClosedAndTheSlotComesBack) {
  net::ConnectionLimits limits;
  limits.maxConnectionsPerAddress = 2;
  Start(1024, limits);
  std::vector<std::unique_ptr<nettest::RawSocket>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<nettest::RawSocket>(server_->Port()));
    // A full call on each held connection proves the server has taken it in and counted it before
    // the third one arrives.
    ASSERT_TRUE(held.back()->Send(Request(1, "Echo", {"dentro"})));
    ASSERT_EQ(Answer(held.back()->ReadMessage()).result, db::Variant("dentro"));
  }
  nettest::RawSocket third(server_->Port());
  // The third peer sends nothing; the server speaks first, with a notification whose single
  // parameter is the text for the person.
  const auto notice = third.ReadMessage();
  ASSERT_TRUE(notice);
  const auto in = net::DecodeIncoming(*notice);
  EXPECT_TRUE(in.request.notification);
  EXPECT_EQ(in.request.method, "Recusado");
  ASSERT_EQ(in.request.params.size(), 1u);
  EXPECT_NE(in.request.params[0].AsString().find("conexões demais"), std::string::npos);
  EXPECT_TRUE(third.WaitClosed());
  // The library's client shows the reason instead of a lost connection.
  auto refused = Client().Call("Echo", {1});
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, net::kErrConnectFailed);
  EXPECT_EQ(refused.error->message, "O servidor de aplicação está com conexões demais; tente de novo mais tarde.");

  // Destroying the socket closes it, but the server notices a little later, hence the polling.
  held.pop_back();
  EXPECT_TRUE(ServedSoon(server_->Port())) << "a closed connection gives its slot back";
}

TEST_F(RpcServerTest, APeerThatDoesNotReadItsAnswerIsDropped) {
  net::ConnectionLimits limits;
  limits.maxConnections = 1;
  limits.sendDeadline = 50ms;
  // With room for one connection, the next client can be served only after the stuck one is
  // dropped. The answer limit of 32 MiB lets the 16 MiB answer start; under 1024 it would become a
  // short error that fits in the socket buffers.
  Start(1024, limits, 2 * kHuge);
  nettest::RawSocket stuck(server_->Port());
  ASSERT_TRUE(stuck.Send(Request(1, "Huge")));
  // It never reads; once its answer's deadline passes, its slot is free for the next client.
  EXPECT_TRUE(ServedSoon(server_->Port()));
}

TEST_F(RpcServerTest, ServesClientsInParallel) {
  net::RpcResponse a, b;
  std::thread t([&] {
    auto c = Client();
    a = c.Call("Meet", {});
  });
  auto c = Client();
  b = c.Call("Meet", {});
  // The thread writes a, so it is read only after the join.
  t.join();
  EXPECT_EQ(a.result, db::Variant(true));
  EXPECT_EQ(b.result, db::Variant(true));
}

TEST_F(RpcServerTest, StopClosesConnectionsAndFreesThePort) {
  auto client = Client();
  // This call opens the connection that Stop has to close.
  ASSERT_FALSE(client.Call("Echo", {1}).IsError());
  const auto port = server_->Port();
  server_->Stop();
  EXPECT_FALSE(server_->Running());
  const auto r = client.Call("Echo", {1});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrConnectFailed);

  net::RpcServerOptions again;
  again.port = port;
  // Start on the same port would throw if the stopped server still held it.
  net::RpcServer second(again, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
  EXPECT_NO_THROW(second.Start());
  EXPECT_EQ(second.Port(), port);
}

TEST_F(RpcServerTest, StartReportsAnAddressItCannotUse) {
  net::RpcServerOptions taken;
  // The fixture's server is listening on this port, so the second Start must fail, and its message
  // must name the port.
  taken.port = server_->Port();
  net::RpcServer clash(taken, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
  try {
    clash.Start();
    FAIL() << "the port is taken";
  } catch (const net::ENetError& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(taken.port)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(clash.Running());

  net::RpcServerOptions bad;
  bad.address = "não é endereço";
  net::RpcServer nowhere(bad, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
  EXPECT_THROW(nowhere.Start(), net::ENetError);
}

}  // namespace

// One event loop serves both connections here: a long call of one runs on its own thread, so a
// short call of the other is answered while it runs, and the long call's answer still arrives.
// The long call's thread yields the processor to the loop's when both want it.
TEST(RpcServerLanes, AShortCallIsAnsweredWhileALongCallOfTheSameLoopRuns) {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, release = false;
  std::map<std::string, int> niceness;
  net::RpcServerOptions o;
  o.threads = 1;
  o.longThreads = 1;
  o.isLongCall = [](const net::RpcRequest& r) { return r.method == "Hold"; };
  net::RpcServer server(o, [&](const net::RpcRequest& r, int worker) {
    net::RpcResponse out;
    {
      std::lock_guard lock(mutex);
      niceness[r.method] = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    }
    if (r.method == "Hold") {
      std::unique_lock lock(mutex);
      holding = true;
      changed.notify_all();
      changed.wait_for(lock, 5s, [&] { return release; });
    }
    out.result = db::Variant(static_cast<std::int64_t>(worker));
    return out;
  });
  server.Start();
  net::RpcClientOptions co;
  co.port = server.Port();
  co.callTimeout = 5s;
  net::RpcResponse held;
  std::thread longCall([&] {
    net::RpcClient c(co);
    held = c.Call("Hold", {});
  });
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return holding; }));
  }
  co.callTimeout = 2s;  // well before the long call would give up
  net::RpcClient shortCaller(co);
  const auto shortAnswer = shortCaller.Call("Echo", {});
  EXPECT_FALSE(shortAnswer.IsError()) << "the short call waited for the long one";
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  longCall.join();
  EXPECT_EQ(shortAnswer.result, db::Variant(std::int64_t{0}));  // the loop's own thread
  EXPECT_EQ(held.result, db::Variant(std::int64_t{1}));         // the long call's thread
  EXPECT_GT(niceness["Hold"], niceness["Echo"]);
}

TEST(RpcServerLanes, ACallThatMustWaitRunsAgainOnAWaitingThreadInItsTurn) {
  net::RpcServerOptions o;
  o.threads = 1;
  o.longThreads = 1;
  o.waitingThreads = 1;
  std::atomic<int> waitedNotifications{0};
  net::RpcServer server(o, [&](const net::RpcRequest& r, int worker) {
    if (r.method == "Wait" && worker < o.threads) throw net::ECallMustWait();
    if (r.notification) ++waitedNotifications;
    net::RpcResponse out;
    out.result = db::Variant(static_cast<std::int64_t>(worker));
    return out;
  });
  server.Start();
  nettest::RawSocket s(server.Port());
  net::RpcRequest note;
  note.notification = true;
  note.method = "Wait";
  // Pipelined: the calls that must wait may not be overtaken by the one after them.
  ASSERT_TRUE(s.Send(Request(1, "Wait") + net::EncodeRequest(note) + Request(2, "Echo")));
  const auto waited = Answer(s.ReadMessage());
  const auto after = Answer(s.ReadMessage());
  EXPECT_EQ(waited.msgid, 1u);
  EXPECT_EQ(waited.result, db::Variant(std::int64_t{2}));  // loops, then long-call threads, then waiting ones
  EXPECT_EQ(after.msgid, 2u);
  EXPECT_EQ(after.result, db::Variant(std::int64_t{0}));
  EXPECT_EQ(waitedNotifications, 1);
}
