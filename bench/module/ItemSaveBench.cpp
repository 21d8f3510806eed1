// Saving an inspection item as a person does it — typing a measured value into the item grid and
// pressing save: the client checks with the evaluation's GetResultado, SetItemInsAudit, the request
// inspection's reopening save and the lot update — against a trivial round trip on the window's own
// server connection. A person types results item after item, so the ratio says whether a save
// still feels like one click.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <filesystem>
#include <memory>
#include <string>

#include "module/Pkg_MXT04400.h"
#include "platform/host/TSession.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TRobot.h"
#include "request/Cli_MXT04400.h"
#include "server/AppServer.h"
#include "server/DemoData.h"
#include "server/Passwords.h"

namespace {

// The demo plant's request with a lot of 400 units whose inspection 001 (0106) holds a measured item.
constexpr const char* kRequest = "0000000032";

// The module open on the items tab of kRequest, against an embedded server over a demo database.
struct Session {
  std::string folder;
  std::unique_ptr<server::AppServer> server;
  std::unique_ptr<ui::TRobot> robot;

  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    server::AppServerOptions o;
    o.databasePath = folder + "/bench.db";
    o.demo = true;
    o.demoAnchorDay = server::kDemoAnchorDay;
    server = std::make_unique<server::AppServer>(o);
    server->Operations().Register(
        "Echo", server::ArgSchema::Any(),
        [](server::CallContext&, server::Args& a) { return a.Count() ? a[0] : db::Variant(); }, server::Access::Read);
    server->Start();
    host::dtmDBGeral().Open(o.databasePath);
    // The demo operator logs in as a person would, at the least hashing cost so the run measures saves.
    constexpr const char* kPassword = "bench";
    host::dtmDBGeral().adcGeral().Execute(
        "UPDATE OPERADOR SET DSSENHAOPER = ? WHERE CDOPERADOR = '000000000001'",
        {server::HashPassword(kPassword, {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN})});
    Zelmora::SetServidor("127.0.0.1", server->Port());
    host::TSession::Enter(host::dtmDBGeral().adcGeral(), "0001", "000000000001", kPassword);
    Zelmora::SetRelogioServidor([] { return server::kDemoAnchorDay; });
    Zelmora::SetPastaOpcoes(folder + "/opcoes");
    robot = std::make_unique<ui::TRobot>();
    robot->WhenModal("frmFiltroPedIns", [](ui::TRobot& r) {
      r.Type("depIni", "01/01/2000");
      r.Type("depFim", "31/12/2099");
      r.Click("sbtConfirma");
    });
    robot->Act([] { IniProc(); });
    TfrmPedidoInsp& w = Window();
    db::TClientDataSet& list = w.cdsAuditoria;
    for (int row = 0; row < list.DisplayRowCount(); ++row) {
      std::string at;
      list.WithDisplayRow(row, [&] { at = list.FieldByName("NRAUDITORIA").AsString(); });
      if (at == kRequest) robot->GridRow("dbgPadrao", row);
    }
    if (list.FieldByName("NRAUDITORIA").AsString() != kRequest) throw std::runtime_error("request not listed");
    robot->ChooseTab("tshItemAna");
    robot->Focus("dbgItem");
    robot->GridRow("dbgItem", 0);  // 0106001, the measured item
    robot->GridColumn("dbgItem", "VRRESPINSAUD");
  }
  ~Session() {
    robot->Act([] { Cli_MXT04400::frmPedidoInsp->Close(); });
    robot.reset();
    for (auto* c : std::vector<ui::TComponent*>(ui::Application().Components())) ui::Application().DestroyHeld(c);
    host::dtmDBGeral().Close();
    server.reset();
    Zelmora::ResetContext();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static TfrmPedidoInsp& Window() { return *Cli_MXT04400::frmPedidoInsp; }

  // One item save as the person does it; values alternate so every save changes the item.
  void SaveItem(int i) {
    robot->GridType("dbgItem", i % 2 ? "15" : "16");
    if (!robot->Click("sbtGravar") || Window().cdsItemInsAudit.Editing())
      throw std::runtime_error("save refused: " + robot->LastMessage());
  }
  // Concludes the request inspection on the server and shows it so, so the next save reopens it.
  void ConcludeInspection() {
    TfrmPedidoInsp& w = Window();
    auto conn = db::TSqlConnection::OpenSqlite(folder + "/bench.db");
    conn->Execute(
        "UPDATE INSPECAUDIT SET IDINSPCONC = 'S', DTFINRINSAUD = DTINIRINSAUD + 0.05"
        " WHERE CDFILIAL = '0001' AND NRAUDITORIA = ? AND NRINSPECAUDI = '001'",
        {std::string(kRequest)});
    Cli_MXT04400::boControle = false;
    w.cdsInspecAudit.SetData(Consiste::CheckResultServ(
        w.NetPedidoInsp.AppServer().Call("GetInspecAudit", std::string("0001"), std::string(kRequest)), true, 0));
    Cli_MXT04400::boControle = true;
  }
};

Session* gSession = nullptr;

void BM_TrivialRoundTrip(benchmark::State& state) {
  lib::TNetConnection& net = Session::Window().NetPedidoInsp;
  for (auto _ : state)
    if (net.AppServer().Call("Echo", std::string("0001")).IsError()) throw std::runtime_error("echo failed");
}
BENCHMARK(BM_TrivialRoundTrip)->Unit(benchmark::kMicrosecond);

// The inspection is already pending with a start: no reopening save.
void BM_ItemSave(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) gSession->SaveItem(++i);
}
BENCHMARK(BM_ItemSave)->Unit(benchmark::kMicrosecond);

// The inspection was concluded meanwhile: the save reopens it with SetInspecAudit.
void BM_ItemSaveReopeningTheInspection(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gSession->ConcludeInspection();
    state.ResumeTiming();
    gSession->SaveItem(++i);
  }
}
BENCHMARK(BM_ItemSaveReopeningTheInspection)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Session session;
  gSession = &session;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
