// The screen's typical road with the module on an application server that speaks only TLS, the host
// trusting the CA that signed its certificate, as a desk on a plant's server has it.
#include "GuiFixture.h"
#include "platform/ui/TCustomEdit.h"
#include "tests/platform/net/TestCertificates.h"

namespace guitest {
namespace {

class SecureModule : public moduletest::PedidoInspFixture {
 protected:
  void SetUp() override {
    const auto& certificates = nettest::TestCertificates::ForThisRun();
    serverTls_ = certificates.Server();
    trustedCa_ = certificates.Trust().caFile;
    PedidoInspFixture::SetUp();
  }
};

class TypicalRoadOverTls : public GuiFixtureOn<SecureModule> {};

// From the list to a saved request, every step a Qt mouse or key event, over the secure connection.
TEST_F(TypicalRoadOverTls, PickTypeAndSaveGoThroughTheSecureConnection) {
  moduletest::PlantedRequest planted;
  planted.description = "Pedido seguro";
  const std::string number = Plant(planted);
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  ASSERT_TRUE(w.NetPedidoInsp.Connected());
  auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
  ASSERT_GE(ClickRow(number, grid.ColumnIndexOf("DTINCLAUDIT")), 0);
  ChooseTab(1);
  auto& desc = dynamic_cast<ui::TCustomEdit&>(*w.FindComponent("dbeDesc"));
  const QRect place = Place(desc);
  ClickAt(w, QPoint(place.right() - 4, place.center().y()));
  Keys(w, QString::fromUtf8(" por TLS"));
  Click(Control(w, "sbtGravar"));
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Pedido seguro por TLS");
  Click(Control(w, "sbtFechar"));
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
}

}  // namespace
}  // namespace guitest
