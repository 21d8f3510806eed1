// Saving an inspection item as a person does it (type a measured value into the item grid, press the
// save button: the item's checks, SetItemInsAudit, the request inspection reopened when it was
// concluded, the lot situation), against a trivial call's round trip on the same connection.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "module/Pkg_MXT04400.h"
#include "platform/host/TModuleLoader.h"
#include "platform/host/TSession.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TRobot.h"
#include "request/Cli_MXT04400.h"
#include "server/AppServer.h"
#include "server/DemoData.h"

namespace {

// The module open on the items tab of a planted request whose inspection has one measured item.
class Bench {
 public:
  static Bench& Get() {
    static Bench b;
    return b;
  }
  ui::TRobot& Robot() { return *robot_; }
  TfrmPedidoInsp& Window() { return *Cli_MXT04400::frmPedidoInsp; }
  db::TSqlConnection& Db() { return *db_; }

  ~Bench() {
    server_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Shows the request's items again, on the measured item's result column.
  void ShowItem() {
    if (Robot().ActivePageName("pgcPadrao") == "tshItemAna") Robot().ChooseTab("tshPadrao");
    Robot().ChooseTab("tshItemAna");
    Robot().GridColumn("dbgItem", "VRRESPINSAUD");
  }

 private:
  Bench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    server::AppServerOptions o;
    o.databasePath = folder_ + "/bench.db";
    o.demo = true;
    o.demoAnchorDay = server::kDemoAnchorDay;
    server_ = std::make_unique<server::AppServer>(o);
    server_->Operations().Register("Echo", server::OperationRegistry::kAnyCount,
                                   [](server::CallContext&, server::Args& a) { return a.Count() ? a[0] : db::Variant(); });
    server_->Start();
    db_ = db::TSqlConnection::OpenSqlite(server_->DatabasePath());
    Plant();

    Zelmora::ResetContext();
    Showavi::ResetShowAvi();
    host::dtmDBGeral().Open(server_->DatabasePath());
    host::TSession::Login(host::dtmDBGeral().adcGeral(), "0001", "000000000001");
    Zelmora::SetServidor("127.0.0.1", server_->Port());
    Zelmora::SetRelogioServidor([] { return server::kDemoAnchorDay; });
    Zelmora::SetPastaOpcoes(folder_ + "/opcoes");
    Zelmora::SetCarregadorModulos([this](const std::string& m, db::VariantList& a) { loader_.Run(m, a); });
    robot_ = std::make_unique<ui::TRobot>();
    robot_->WhenModal("frmFiltroPedIns", [](ui::TRobot& r) {
      for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
      r.Type("depIni", "01/01/2025");
      r.Type("depFim", "31/12/2025");
      r.Click("sbtConfirma");
    });
    robot_->Act([] { IniProc(); });
    db::TClientDataSet& list = Window().cdsAuditoria;
    for (int row = 0; row < list.DisplayRowCount(); ++row) {
      std::string at;
      list.WithDisplayRow(row, [&] { at = list.FieldByName("NRAUDITORIA").AsString(); });
      if (at == kNumber) robot_->GridRow("dbgPadrao", row);
    }
    if (Window().cdsAuditoria.FieldByName("NRAUDITORIA").AsString() != kNumber)
      throw std::runtime_error("the planted request is not listed");
    ShowItem();
  }

  // A request of yesterday on a lot of its own, with the demo's first request inspection of "0101"
  // and its measured item "0101001", pending.
  void Plant() {
    const double day = std::floor(server::kDemoAnchorDay) - 1;
    const std::string product =
        db_->Query("SELECT CDPRODUTO FROM PRODUTO WHERE CDNVPROD = '4' ORDER BY CDPRODUTO LIMIT 1")[0][0].AsString();
    auto code = [&](const char* tree) {
      return db_->Query("SELECT CDINSPECAO FROM INSPECAO WHERE IDORIGINSPEC = 'QUA' AND CDARVINSPEC = ?", {tree})[0][0];
    };
    db_->Execute("INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE, IDSITLOTE) VALUES ('0001', 'LTBENCH', ?, 100, 'I')",
                 {product});
    db_->Execute("INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, DSREFEAUDIT, CDPRODUTO, NRLOTEESTQ,"
                 " NRSUBLOTE, CDFILIALNF, IDLIBERAUDIT) VALUES ('0001', ?, '2', ?, 'Pedido do benchmark', ?, 'LTBENCH', ' ',"
                 " '0001', 'S')",
                 {kNumber, day + 8.0 / 24, product});
    db_->Execute("INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, DTINIRINSAUD, IDINSPCONC, CDOPERADOR)"
                 " VALUES ('0001', ?, '001', ?, ?, 'P', '000000000001')",
                 {kNumber, code("0101"), day + 9.0 / 24});
    db_->Execute("INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN) VALUES ('0001', ?, '001', ?, 'P')",
                 {kNumber, code("0101001")});
  }

  static constexpr const char* kNumber = "9100000001";
  std::string folder_;
  std::unique_ptr<server::AppServer> server_;
  std::unique_ptr<db::TSqlConnection> db_;
  host::TModuleLoader loader_{{MXT_SIBLING_MODULE_DIR}};
  std::unique_ptr<ui::TRobot> robot_;
};

// One typed value and the save button; the request inspection is already open, so it is not reopened.
void BM_ItemSave(benchmark::State& state) {
  Bench& b = Bench::Get();
  int i = 0;
  for (auto _ : state) {
    b.Robot().GridType("dbgItem", ++i % 2 ? "12" : "13");
    if (!b.Robot().Click("sbtGravar")) state.SkipWithError(b.Robot().LastMessage().c_str());
  }
}
BENCHMARK(BM_ItemSave)->Unit(benchmark::kMillisecond);

// The same after the inspection was concluded: the save also reopens it (its own save to the server).
void BM_ItemSaveReopening(benchmark::State& state) {
  Bench& b = Bench::Get();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.Db().Exec("UPDATE INSPECAUDIT SET IDINSPCONC = 'S', DTFINRINSAUD = DTINIRINSAUD + 0.1 WHERE NRAUDITORIA = '9100000001'");
    b.ShowItem();
    state.ResumeTiming();
    b.Robot().GridType("dbgItem", ++i % 2 ? "12" : "13");
    if (!b.Robot().Click("sbtGravar")) state.SkipWithError(b.Robot().LastMessage().c_str());
  }
}
BENCHMARK(BM_ItemSaveReopening)->Unit(benchmark::kMillisecond);

// A call that does nothing, on the window's own connection.
void BM_TrivialRoundTrip(benchmark::State& state) {
  Bench& b = Bench::Get();
  for (auto _ : state) benchmark::DoNotOptimize(b.Window().NetPedidoInsp.AppServer().Call("Echo", 1));
}
BENCHMARK(BM_TrivialRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
