// Connections whose peer the handler has not accepted (no login yet): small messages, few of them,
// and caps of their own, while accepted peers keep the general limits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/net/Descriptors.h"
#include "platform/net/RpcServer.h"
#include "tests/platform/net/RawSocket.h"

namespace {

using nettest::Request;

bool Answered(nettest::RawSocket& s) {
  const auto m = s.ReadMessage();
  return m && net::DecodeResponse(*m).has_value();
}

// "Entrar" accepts the peer and "Sair" makes it a stranger again; anything else echoes.
class RpcStrangers : public ::testing::Test {
 protected:
  void SetUp() override {
    net::RpcServerOptions o;
    o.maxMessage = o.maxAnswer = 64 * 1024;
    o.limits.strangers =
        net::StrangerLimits{.maxMessage = 256, .maxMessages = 3, .maxConnections = 4, .maxConnectionsPerAddress = 2};
    server_ = std::make_unique<net::RpcServer>(o, [](const net::RpcRequest& r, int, net::RpcPeer& peer) {
      if (r.method == "Entrar") peer.state = std::make_shared<int>(1);
      if (r.method == "Sair") peer.state.reset();
      net::RpcResponse out;
      if (!r.params.empty()) out.result = r.params[0];
      return out;
    });
    server_->Start();
  }
  std::unique_ptr<net::RpcServer> server_;
};

TEST_F(RpcStrangers, AStrangerSendsOnlySmallMessagesAndFewOfThemUntilItIsAccepted) {
  const std::string large(1000, 'x');
  {
    nettest::RawSocket s(server_->Port());
    ASSERT_TRUE(s.Send(Request(1, "Eco", {large})));
    EXPECT_TRUE(s.WaitClosed()) << "a message over the strangers' limit closes the connection";
  }
  {
    nettest::RawSocket s(server_->Port());
    for (std::uint32_t i = 1; i <= 3; ++i) {
      ASSERT_TRUE(s.Send(Request(i, "Eco", {"a"})));
      EXPECT_TRUE(Answered(s)) << i;
    }
    ASSERT_TRUE(s.Send(Request(4, "Eco", {"a"})));
    EXPECT_TRUE(s.WaitClosed()) << "one message more than a stranger may send";
  }
  nettest::RawSocket s(server_->Port());
  ASSERT_TRUE(s.Send(Request(1, "Entrar")));
  ASSERT_TRUE(Answered(s));
  for (std::uint32_t i = 2; i <= 6; ++i) {
    ASSERT_TRUE(s.Send(Request(i, "Eco", {large})));
    EXPECT_TRUE(Answered(s)) << "an accepted peer has the general limits, message " << i;
  }
  ASSERT_TRUE(s.Send(Request(7, "Sair")));
  ASSERT_TRUE(Answered(s));
  ASSERT_TRUE(s.Send(Request(8, "Eco", {large})));
  EXPECT_TRUE(s.WaitClosed()) << "after leaving it is a stranger again";
}

TEST_F(RpcStrangers, StrangersHaveCapsOfTheirOwnAndAnAcceptedPeerLeavesThem) {
  std::vector<std::unique_ptr<nettest::RawSocket>> held;
  for (std::uint32_t i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<nettest::RawSocket>(server_->Port()));
    ASSERT_TRUE(held.back()->Send(Request(1, "Eco", {"dentro"})));
    ASSERT_TRUE(Answered(*held.back()));
  }
  nettest::RawSocket third(server_->Port());
  const auto notice = third.ReadMessage();
  ASSERT_TRUE(notice);
  EXPECT_EQ(net::DecodeIncoming(*notice).request.method, "Recusado");
  ASSERT_TRUE(held[0]->Send(Request(2, "Entrar")));
  ASSERT_TRUE(Answered(*held[0]));
  nettest::RawSocket fourth(server_->Port());
  ASSERT_TRUE(fourth.Send(Request(1, "Eco", {"dentro"})));
  EXPECT_TRUE(Answered(fourth)) << "the accepted peer no longer takes a stranger's place";
}

TEST(Descriptors, TheCapsFitTheDescriptorsWithTheReserveKept) {
  struct Case {
    const char* name;
    std::size_t descriptors, reserved;
    std::size_t connections, perAddress, strangers, strangersPerAddress;  // the caps that follow
  };
  const Case cases[] = {
      {"room_for_every_default", 1 << 20, 300, 10000, 1000, 1000, 64},
      {"the_usual_1024", 1024, 184, 840, 840, 420, 64},
      {"a_tight_limit", 400, 280, 120, 120, 60, 30},
      {"less_than_the_reserve", 100, 280, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    net::ConnectionLimits limits;
    limits.strangers.emplace();
    const auto fitted = net::WithinDescriptors(limits, c.descriptors, c.reserved);
    EXPECT_EQ(fitted.maxConnections, c.connections) << c.name;
    EXPECT_EQ(fitted.maxConnectionsPerAddress, c.perAddress) << c.name;
    EXPECT_EQ(fitted.strangers->maxConnections, c.strangers) << c.name;
    EXPECT_EQ(fitted.strangers->maxConnectionsPerAddress, c.strangersPerAddress) << c.name;
  }
}

}  // namespace
