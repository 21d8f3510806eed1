// The host's login window through the robot: a wrong password, the wait after repeated failures,
// and a session the server ended while the module was open.
#include <gtest/gtest.h>

#include "PedidoInspFixture.h"

namespace moduletest {
namespace {

using namespace std::chrono_literals;

// Leaves SetUp to the base fixture, so each test starts with a session already open. That is why
// the tests compare Sessao() with a value taken beforehand rather than only looking for a
// non-empty one.
class Login : public PedidoInspFixture {
 protected:
  // The window is modal, so the frmLogin script has to be registered before this call. The script
  // runs while Executa is still on the stack, and the outcome comes back through the captured
  // flag.
  bool RunLoginWindow() {
    bool in = false;
    Robot().Act([&] { in = host::TfrmLogin::Executa(host::dtmDBGeral().adcGeral(), kBranch, kOperator); });
    return in;
  }
};

TEST_F(Login, AWrongPasswordIsSaidWithoutWhichPartAndTheRightOneEnters) {
  const std::string before = Zelmora::Sessao();
  Robot().WhenModal("frmLogin", [](ui::TRobot& r) {
    EXPECT_EQ(r.TextOf("edtOperador"), kOperator);
    EXPECT_EQ(r.TextOf("edtFilial"), kBranch);
    r.Type("edtSenha", "errada");
    r.Click("btnEntrar");
    EXPECT_EQ(r.TextOf("lblMensagem"), "Operador, senha ou filial não conferem.");
    EXPECT_EQ(r.TextOf("edtSenha"), "") << "the password is cleared for the next try";
    EXPECT_EQ(r.FocusedName(), "edtSenha");
    // Now only the branch is wrong. The text must be the same as for the wrong password, so that
    // it does not tell which part failed.
    r.Type("edtFilial", "0009");
    r.Type("edtSenha", servertest::kTestPassword);
    r.Click("btnEntrar");
    EXPECT_EQ(r.TextOf("lblMensagem"), "Operador, senha ou filial não conferem.") << "an unknown branch, said alike";
    r.Type("edtFilial", kBranch);
    r.Type("edtSenha", servertest::kTestPassword);
    r.Click("btnEntrar");
  });
  EXPECT_TRUE(RunLoginWindow());
  EXPECT_FALSE(Zelmora::Sessao().empty());
  EXPECT_NE(Zelmora::Sessao(), before) << "a new session";
  Robot().CheckAllUsed();
}

TEST_F(Login, FiveFailuresMakeTheWindowSayToWaitAndCancellingLeavesTheSessionAsItWas) {
  const std::string before = Zelmora::Sessao();
  Robot().WhenModal("frmLogin", [](ui::TRobot& r) {
    for (int i = 0; i < 5; ++i) {
      r.Type("edtSenha", "errada");
      r.Click("btnEntrar");
    }
    // The sixth try uses the right password and must still be turned away: the wait holds whatever
    // is typed.
    r.Type("edtSenha", servertest::kTestPassword);
    r.Click("btnEntrar");
    EXPECT_EQ(r.TextOf("lblMensagem"), "Muitas tentativas sem sucesso; tente de novo em 1 segundo(s).");
    r.Click("btnCancelar");
  });
  EXPECT_FALSE(RunLoginWindow());
  EXPECT_EQ(Zelmora::Sessao(), before);
  Robot().CheckAllUsed();
}

TEST_F(Login, AnExpiredSessionAsksForTheLoginAndTheActionGoesOn) {
  const std::string number = Plant({'2', "", 0, false, {}});
  OpenList();
  ASSERT_TRUE(Pick(number));
  const std::string before = Zelmora::Sessao();
  Server().Wait(31min);
  Robot().WhenModal("frmLogin", [](ui::TRobot& r) {
    r.Type("edtSenha", servertest::kTestPassword);
    r.Click("btnEntrar");
  });
  ASSERT_TRUE(Robot().ChooseMenu("mnuHistorico"));
  // The planted request has no history: the answer the expired call asked for, after the new login.
  EXPECT_EQ(Robot().LastMessage(), "O pedido " + number + " não tem histórico.");
  EXPECT_TRUE(Robot().Errors().empty());
  EXPECT_NE(Zelmora::Sessao(), before);
  Robot().CheckAllUsed();
}

}  // namespace
}  // namespace moduletest
