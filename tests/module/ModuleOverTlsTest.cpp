// The module against a server that speaks only TLS, the host trusting the CA that signed its
// certificate: the whole road, from the log-in to a save, goes through the secure connection.
#include <gtest/gtest.h>

#include "PedidoInspFixture.h"
#include "platform/host/DeskSetup.h"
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

  // Picks the request on the open list, changes its reference text through the window and saves it;
  // the database holds the text.
  void ExpectSavedThroughTheWindow(const std::string& number, const std::string& text) {
    ASSERT_TRUE(Pick(number));
    ASSERT_TRUE(Robot().Click("sbtAlterar"));
    Robot().Type("dbeDesc", text);
    ASSERT_TRUE(Robot().Click("sbtGravar"));
    ASSERT_TRUE(Robot().Errors().empty()) << Robot().Errors().front();
    const auto stored = Server().OpenDatabase()->Query(
        "SELECT DSREFEAUDIT FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {kBranch, number});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0], db::Variant(text));
  }
};

TEST_F(ModuleOverTls, ListAndSaveGoThroughTheSecureConnection) {
  const std::string number = Plant({'2', "LTTLS", 50, false, {{'S', "SS"}}});
  OpenList();
  ASSERT_TRUE(Window().NetPedidoInsp.Connected());
  ExpectSavedThroughTheWindow(number, "Gravado por TLS");
}

// A desk whose settings name the plant's server and database, as another machine's would: it logs in
// through the login window, goes the module's road, and its own connection to the database writes nothing.
TEST_F(ModuleOverTls, ADeskOnThePlantsServerLogsInThroughTheWindowAndSaves) {
  const std::string number = Plant({'2', "LTDSK", 50, false, {{'S', "SS"}}});
  host::dtmDBGeral().Close();
  Zelmora::SetServidor("", 0);
  Zelmora::SetAutoridadeServidor("");
  host::TSettings settings;
  settings.Set("servidor", "127.0.0.1:" + std::to_string(Server().Port()));
  settings.Set("tls_autoridade", trustedCa_);
  settings.Set("banco", Server().DatabasePath());
  const auto desk = host::DeskSetup::Read(settings, "mxt04400.conf", Server().Folder().File("nenhum.db"));
  ASSERT_EQ(desk.kind, host::DeskSetup::Kind::PlantServer);
  Robot().WhenModal("frmLogin", [](ui::TRobot& r) {
    r.Type("edtSenha", servertest::kTestPassword);
    r.Click("btnEntrar");
  });
  bool joined = false;
  Robot().Act([&] { joined = host::JoinServer(desk); });
  ASSERT_TRUE(joined);
  EXPECT_EQ(Zelmora::Operador(), kOperator);
  if (!servertest::OnFirebird()) {
    EXPECT_THROW(host::dtmDBGeral().adcGeral().Execute("UPDATE OPERADOR SET NMOPERADOR = 'X'"), db::Exception);
  }

  OpenList();
  ExpectSavedThroughTheWindow(number, "Gravado da mesa");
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
