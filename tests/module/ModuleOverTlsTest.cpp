// The module against a server that speaks only TLS, the host trusting the CA that signed its
// certificate: the whole road, from the log-in to a save, goes through the secure connection.
#include <gtest/gtest.h>

#include "PedidoInspFixture.h"
#include "tests/platform/net/TestCertificates.h"

namespace moduletest {
namespace {

class ModuleOverTls : public PedidoInspFixture {
 protected:
  void SetUp() override {
    // Both members must be filled before the base SetUp runs. It copies the identity into the
    // server's options while building the server, and hands the CA to the host before logging in;
    // set any later, the server would speak plain TCP.
    serverTls_ = Certificates().Server();
    trustedCa_ = Certificates().Trust().caFile;
    PedidoInspFixture::SetUp();
  }
  static const nettest::TestCertificates& Certificates() { return nettest::TestCertificates::ForThisRun(); }
};

TEST_F(ModuleOverTls, ListAndSaveGoThroughTheSecureConnection) {
  const std::string number = Plant({'2', "LTTLS", 50, false, {{'S', "SS"}}});
  OpenList();
  ASSERT_TRUE(Window().NetPedidoInsp.Connected());
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Type("dbeDesc", "Gravado por TLS");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  ASSERT_TRUE(Robot().Errors().empty()) << Robot().Errors().front();
  // Read from the database rather than from the window, which would show the typed text even if it
  // had never arrived.
  const auto stored = Server().OpenDatabase()->Query(
      "SELECT DSREFEAUDIT FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {kBranch, number});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], db::Variant("Gravado por TLS"));
}

TEST_F(ModuleOverTls, AHostTrustingAnotherCaIsRefusedWithTheReason) {
  // SetUp has already logged in under the right CA, so the trust is swapped first and a new
  // connection is made after it. The credentials are valid; the failure must come from connecting.
  Zelmora::SetAutoridadeServidor(Certificates().OtherTrust().caFile);
  lib::TNetConnection connection;
  connection.Host = Zelmora::WebURL();
  connection.Port = Zelmora::WebPort();
  const auto result = connection.Login(kBranch, kOperator, servertest::kTestPassword);
  ASSERT_TRUE(result.IsError());
  EXPECT_EQ(result.ErrorCode(), net::kErrConnectFailed);
  EXPECT_NE(result.ErrorMessage().find("o certificado não foi assinado pela autoridade certificadora configurada"),
            std::string::npos)
      << result.ErrorMessage();
}

}  // namespace
}  // namespace moduletest
