#include "platform/net/AnswerParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/net/RpcClient.h"
#include "platform/net/RpcServer.h"
#include "tests/platform/net/RawSocket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string Request(std::uint32_t msgid, const std::string& method, const db::VariantList& params = {}) {
  return net::EncodeRequest(net::RpcRequest{.msgid = msgid, .method = method, .params = params});
}

// A server whose long call List(count, bytes) hands `count` parts of `bytes` bytes ("a", "b", ...)
// to a connection that asked for parts (AnswersInParts) and then answers "fim"; it counts the
// parts handed over and whether a handing over was refused.
class AnswerPartsTest : public ::testing::Test {
 protected:
  void Start(std::size_t maxAnswer = 1 << 20, std::chrono::milliseconds sendDeadline = 5s) {
    net::RpcServerOptions o;
    o.threads = 1;
    o.longThreads = 1;
    o.maxAnswer = maxAnswer;
    o.limits.sendDeadline = sendDeadline;
    o.isLongCall = [](const net::RpcRequest& r) { return r.method == "List"; };
    server_ = std::make_unique<net::RpcServer>(o, [this](const net::RpcRequest& r, int, net::RpcPeer& peer) {
      net::RpcResponse out;
      if (r.method == "AnswersInParts") peer.takesParts = true;
      if (r.method == "List" && peer.parts) {
        for (std::int64_t i = 0; i < r.params[0].AsInt(); ++i) {
          try {
            peer.parts->Send(
                std::string(static_cast<std::size_t>(r.params[1].AsInt()), static_cast<char>('a' + i % 26)));
          } catch (const net::ENetError&) {
            refused_ = true;
            throw;
          }
          ++handed_;
        }
      }
      out.result = db::Variant(r.method == "List" ? "fim" : "ok");
      return out;
    });
    server_->Start();
  }

  net::RpcClient Client(bool askForParts) const {
    net::RpcClientOptions o;
    o.port = server_->Port();
    o.callTimeout = 5s;
    if (askForParts) o.onConnect = [](const net::RpcCallFunction& call) { return call("AnswersInParts", {}).error; };
    return net::RpcClient(o);
  }

  // A connection that asked for parts, then asks for `count` parts of 1 MiB and reads nothing more.
  std::unique_ptr<nettest::RawSocket> StuckReader(int count) const {
    auto s = std::make_unique<nettest::RawSocket>(server_->Port());
    EXPECT_TRUE(s->Send(Request(1, "AnswersInParts")));
    EXPECT_TRUE(s->ReadMessage());
    EXPECT_TRUE(s->Send(Request(2, "List", {count, 1 << 20})));
    return s;
  }

  // Waits until the handing over has stood still for a while, the call waiting for room.
  void WaitUntilHeldUp() const {
    int seen = -1;
    for (const auto until = Clock::now() + 10s; Clock::now() < until && handed_ != seen;) {
      seen = handed_;
      std::this_thread::sleep_for(300ms);
    }
  }

  std::unique_ptr<net::RpcServer> server_;
  std::atomic<int> handed_{0};
  std::atomic<bool> refused_{false};
};

TEST_F(AnswerPartsTest, PartsComeBeforeTheAnswerAndOnlyToAConnectionThatAskedForThem) {
  Start();
  nettest::RawSocket plain(server_->Port());
  ASSERT_TRUE(plain.Send(Request(7, "List", {3, 10})));
  const auto message = plain.ReadMessage();
  ASSERT_TRUE(message);
  const auto only = net::DecodeResponse(*message);
  ASSERT_TRUE(only) << "the first message to a client that did not ask is the answer";
  EXPECT_EQ(only->result, db::Variant("fim"));

  auto client = Client(true);
  std::vector<std::string> parts;
  const auto r = client.Call("List", {3, 10}, [&](const db::Variant& part) { parts.push_back(part.Bytes()); });
  ASSERT_FALSE(r.IsError()) << r.error->message;
  EXPECT_EQ(r.result, db::Variant("fim"));
  EXPECT_EQ(parts, (std::vector<std::string>{std::string(10, 'a'), std::string(10, 'b'), std::string(10, 'c')}));

  // Parts to a call that takes none cannot be told from a broken answer.
  const auto untaken = client.Call("List", {1, 10});
  ASSERT_TRUE(untaken.IsError());
  EXPECT_EQ(untaken.error->code, net::kErrInvalidResponse);
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(AnswerPartsTest, APartOverTheAnswerLimitMakesTheAnswerError7) {
  Start(4096);
  auto client = Client(true);
  const auto r = client.Call("List", {2, 5000}, [](const db::Variant&) {});
  ASSERT_TRUE(r.IsError());
  EXPECT_EQ(r.error->code, net::kErrMessageTooLarge);
  EXPECT_TRUE(refused_);
  EXPECT_FALSE(client.Call("List", {2, 100}, [](const db::Variant&) {}).IsError()) << "the connection goes on";
}

TEST_F(AnswerPartsTest, AReaderThatStopsReadingHoldsUpTheCallUntilTheSendDeadlineDropsIt) {
  Start(4 << 20, 500ms);
  const auto stuck = StuckReader(200);
  WaitUntilHeldUp();
  // What the socket buffers take (tens of MiB at most on loopback) and a few parts the server
  // holds; not the 200 MiB of the list.
  EXPECT_LT(handed_, 64);
  EXPECT_TRUE(stuck->WaitClosed());
  for (const auto until = Clock::now() + 5s; !refused_ && Clock::now() < until;) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(refused_) << "the call ends once its connection is gone";
  EXPECT_FALSE(Client(true).Call("List", {1, 10}, [](const db::Variant&) {}).IsError());
}

TEST_F(AnswerPartsTest, StopEndsACallWaitingToHandOverAPart) {
  Start(4 << 20, 60s);
  const auto stuck = StuckReader(200);
  WaitUntilHeldUp();
  const auto start = Clock::now();
  server_->Stop();
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_TRUE(refused_);
}

TEST_F(AnswerPartsTest, APartHandlerThatThrowsLeavesTheCallAndTheNextCallConnectsAgain) {
  Start();
  auto client = Client(true);
  EXPECT_THROW(client.Call("List", {3, 10}, [](const db::Variant&) { throw std::runtime_error("parte ruim"); }),
               std::runtime_error);
  EXPECT_FALSE(client.IsConnected());
  const auto next = client.Call("List", {1, 10}, [](const db::Variant&) {});
  EXPECT_EQ(next.result, db::Variant("fim"));
}

}  // namespace
