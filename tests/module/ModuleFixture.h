#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../server/ServerFixture.h"
#include "filter/Cli_MXT04401.h"
#include "module/Pkg_MXT04400.h"
#include "platform/db/DateTime.h"
#include "platform/host/TModuleLoader.h"
#include "platform/host/TSession.h"
#include "platform/host/TfrmLogin.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TRobot.h"
#include "report/Cli_MXT04402.h"
#include "request/Cli_MXT04400.h"
#include "server/DemoData.h"

namespace moduletest {

// The arguments of every call of one operation, recorded on the server before it runs.
class ServerSpy {
 public:
  void Wrap(server::OperationRegistry& registry, const std::string& name) {
    auto real = registry.Find(name);
    ASSERT_TRUE(real) << name;
    registry.Register(
        real->name, real->args,
        [this, real](server::CallContext& ctx, server::Args& args) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            db::VariantList values;
            for (size_t i = 0; i < args.Count(); ++i) values.push_back(args[i]);
            calls_.push_back({ctx.Operation(), std::move(values)});
          }
          return real->run(ctx, args);
        },
        real->access, real->scope);
  }
  struct Call {
    std::string operation;
    db::VariantList args;
  };
  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// The module against the real application server on a loopback port, over a demo database in a
// temporary folder, logged in at branch 0001 as an operator who holds "CINS" (every demo operator
// has the test password), with both clocks at the demo's "today" and a robot for the person. When the
// server ends the session, the host's login window comes up for the robot.
class ModuleFixture : public ::testing::Test {
 protected:
  static constexpr const char* kBranch = "0001";
  static constexpr const char* kOperator = "000000000001";

  void SetUp() override {
    server_ = std::make_unique<servertest::TestServer>([this](server::AppServerOptions& o) {
      o.demo = true;
      o.demoAnchorDay = server::kDemoAnchorDay;
      o.tls = serverTls_;
    });
    server_->SetMoment(server::kDemoAnchorDay);
    Zelmora::ResetContext();
    Showavi::ResetShowAvi();
    host::dtmDBGeral().Open(server_->DatabasePath());
    host::dtmDBGeral().adcGeral().Execute("UPDATE OPERADOR SET DSSENHAOPER = ?", {servertest::TestPasswordHash()});
    Zelmora::SetServidor("127.0.0.1", server_->Port());
    Zelmora::SetAutoridadeServidor(trustedCa_);
    host::TSession::Enter(host::dtmDBGeral().adcGeral(), kBranch, kOperator, servertest::kTestPassword);
    Zelmora::SetReautenticacao([] {
      return host::TfrmLogin::Executa(host::dtmDBGeral().adcGeral(), Zelmora::FiliProc(), Zelmora::Operador());
    });
    Zelmora::SetRelogioServidor([] { return server::kDemoAnchorDay; });
    Zelmora::SetPastaOpcoes(server_->Folder().File("opcoes"));
    Zelmora::SetCarregadorModulos(
        [](const std::string& module, db::VariantList& args) { SiblingModules().Run(module, args); });
    robot_ = std::make_unique<ui::TRobot>();
  }

  void TearDown() override {
    // A test may end in the middle of a change: it is dropped, so the close asks nothing.
    if (TfrmPedidoInsp* w = Cli_MXT04400::frmPedidoInsp)
      robot_->Act([w] {
        for (db::TClientDataSet* ds : {&w->cdsItemInsAudit, &w->cdsInspecAudit, &w->cdsAuditoria}) ds->Cancel();
        w->Close();
      });
    robot_.reset();
    for (auto* c : std::vector<ui::TComponent*>(ui::Application().Components())) ui::Application().DestroyHeld(c);
    Cli_MXT04400::ResetUnit();
    Cli_MXT04401::ResetUnit();
    Cli_MXT04402::ResetUnit();
    host::dtmDBGeral().Close();
    server_.reset();
    Zelmora::ResetContext();
  }

  // Fills the period of the filter dialog and confirms it.
  static void ConfirmPeriod(ui::TRobot& r, const std::string& from = "01/01/2025",
                            const std::string& to = "31/12/2025") {
    r.Type("depIni", from);
    r.Type("depFim", to);
    r.Click("sbtConfirma");
  }

  // Enters the module as the host does; `filterScript` runs while the filter dialog is shown.
  void Enter(std::function<void(ui::TRobot&)> filterScript) {
    robot_->WhenModal("frmFiltroPedIns", std::move(filterScript));
    robot_->Act([] { IniProc(); });
  }

  // The host's loader of the sibling module libraries, kept for the process as the host keeps it.
  static host::TModuleLoader& SiblingModules() {
    static host::TModuleLoader loader({MXT_SIBLING_MODULE_DIR});
    return loader;
  }

  TfrmPedidoInsp& Window() { return *Cli_MXT04400::frmPedidoInsp; }
  TfrmFiltroPedIns& Filter() { return *Cli_MXT04401::frmFiltroPedIns; }
  ui::TRobot& Robot() { return *robot_; }
  servertest::TestServer& Server() { return *server_; }

  // Set before SetUp by a fixture that runs the module over TLS: the server's certificate and key,
  // and the CA the host trusts. Empty: plain TCP.
  net::TlsIdentity serverTls_;
  std::string trustedCa_;
  std::unique_ptr<servertest::TestServer> server_;
  std::unique_ptr<ui::TRobot> robot_;
};

}  // namespace moduletest
