#include "platform/net/RpcClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/net/RpcServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Handler: "Echo" answers its first parameter; "Hold" blocks until the test releases it.
class RpcClientTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free port, which Options later reads from the running server.
  void SetUp() override { StartServer(0); }
  void TearDown() override {
    Release();
    // The server is destroyed here and not with the fixture's members, because `server_` is
    // declared before the mutex and condition variable and would outlive them while its handler
    // still uses them. Releasing first spares a blocked handler its full wait.
    server_.reset();
  }

  void StartServer(std::uint16_t port) {
    net::RpcServerOptions o;
    o.port = port;
    server_ = std::make_unique<net::RpcServer>(o, [this](const net::RpcRequest& r, int) {
      net::RpcResponse out;
      if (r.method == "Hold") {
        std::unique_lock lock(mutex_);
        // The flag is tested under the lock, so a release that came before the wait still counts.
        // The ten seconds bound the wait if no release comes.
        released_.wait_for(lock, 10s, [this] { return release_; });
        out.result = db::Variant("late");
      } else if (!r.params.empty()) {
        out.result = r.params[0];
      }
      return out;
    });
    server_->Start();
  }

  void Release() {
    std::lock_guard lock(mutex_);
    // The flag stays set for the rest of the test, so later "Hold" calls return at once.
    release_ = true;
    released_.notify_all();
  }

  net::RpcClientOptions Options(std::chrono::milliseconds callTimeout = 5s) {
    net::RpcClientOptions o;
    o.port = server_->Port();
    o.callTimeout = callTimeout;
    return o;
  }

  std::unique_ptr<net::RpcServer> server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

TEST_F(RpcClientTest, CallToAServerThatNeverAnswersEndsWithinItsTimeout) {
  net::RpcClient client(Options(300ms));
  const auto start = Clock::now();
  const auto r = client.Call("Hold", {});
  const auto took = Clock::now() - start;
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrTimeout);
  EXPECT_EQ(r.error->message, "O servidor de aplicação não respondeu.");
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 5s);
  // The client drops the connection on a timeout, so a late answer on it cannot reach a later
  // call.
  EXPECT_FALSE(client.IsConnected());

  // The abandoned answer must not be taken for the next call's.
  Release();
  EXPECT_EQ(client.Call("Echo", {"next"}).result, db::Variant("next"));
}

// The wait for an answer keeps the call timeout after the timeout is shortened on an open
// connection, and after a call too large for the socket's buffer went out in pieces.
TEST_F(RpcClientTest, TheCallTimeoutHoldsAfterItChangesAndAfterALargeCall) {
  net::RpcClient client(Options(5s));
  const std::string large(4 * 1024 * 1024, 'x');
  EXPECT_EQ(client.Call("Echo", {large}).result, db::Variant(large));
  auto options = client.Options();
  options.callTimeout = 300ms;
  client.SetOptions(options);
  ASSERT_TRUE(client.IsConnected());
  const auto start = Clock::now();
  const auto r = client.Call("Hold", {});
  const auto took = Clock::now() - start;
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrTimeout);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
}

TEST_F(RpcClientTest, ReconnectsOnTheNextCallAfterTheServerWentAway) {
  net::RpcClient client(Options());
  ASSERT_EQ(client.Call("Echo", {1}).result, db::Variant(1));
  // Kept so that the server can come back on the same port, the one this client's options name.
  const auto port = server_->Port();
  server_->Stop();

  const auto down = client.Call("Echo", {2});
  ASSERT_TRUE(down.error);
  // The stopped server shows up as a failed connect and not as a lost call, since the client tries
  // to connect again before sending.
  EXPECT_EQ(down.error->code, net::kErrConnectFailed);
  EXPECT_NE(down.error->message.find("127.0.0.1:" + std::to_string(port)), std::string::npos);

  StartServer(port);
  EXPECT_EQ(client.Call("Echo", {3}).result, db::Variant(3));

  // A restart between two calls goes unnoticed: the closed connection is found before sending.
  server_->Stop();
  StartServer(port);
  EXPECT_EQ(client.Call("Echo", {4}).result, db::Variant(4));
}

TEST_F(RpcClientTest, ConnectionClosedDuringTheCallIsReportedAsLost) {
  // A listener that takes one connection, reads a little and hangs up without answering.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // With a backlog of one, the client can connect even before the thread reaches accept.
  ASSERT_EQ(::listen(listener, 1), 0);
  // The address was bound with port 0, so the port actually given has to be read back for the
  // client.
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::thread hangUp([listener] {
    const int c = ::accept(listener, nullptr, nullptr);
    char buf[16];
    ::recv(c, buf, sizeof buf, 0);
    ::close(c);
  });

  net::RpcClientOptions o;
  o.port = ntohs(addr.sin_port);
  net::RpcClient client(o);
  const auto r = client.Call("Echo", {"x"});
  // Joined before the assertions, because a failed ASSERT returns from the test and destroying a
  // thread that is still joinable ends the process.
  hangUp.join();
  ::close(listener);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrConnectionLost);
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(RpcClientTest, OversizedCallIsRefusedBeforeSendingAndTheConnectionStays) {
  auto o = Options();
  // The 200-character text alone passes this limit, while the short calls before and after it fit.
  o.maxMessage = 100;
  net::RpcClient client(o);
  ASSERT_FALSE(client.Call("Echo", {"small"}).IsError());
  const auto r = client.Call("Echo", {std::string(200, 'x')});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrRequestTooLarge);
  // Nothing of the refused request went out, so the stream is still in step and the same
  // connection serves the next call.
  EXPECT_TRUE(client.IsConnected());
  EXPECT_EQ(client.Call("Echo", {"again"}).result, db::Variant("again"));
}

TEST_F(RpcClientTest, NotificationsAreSentWithoutWaiting) {
  net::RpcClient client(Options());
  EXPECT_FALSE(client.Notify("Hold", {}));  // would block a call; a notification does not wait
  // The handler may still be blocked for up to ten seconds, longer than the five seconds the next
  // call may take.
  Release();
  EXPECT_EQ(client.Call("Echo", {"after"}).result, db::Variant("after"));
}

}  // namespace
