#include "Screenshots.h"

#include <filesystem>
#include <stdexcept>

#include "gui/HostWindow.h"
#include "gui/QtScreen.h"
#include "gui/WindowCamera.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TRobot.h"
#include "platform/ui/TScreen.h"

namespace {

void Require(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("o passo '") + step + "' não deu certo");
}

// The last row of the active form's grid whose field holds the text; -1 when none does.
int LastRowWith(const std::string& gridName, const char* field, const std::string& text) {
  ui::TForm* form = ui::Screen().ActiveForm();
  auto* grid = form ? form->Find<ui::TDBGrid>(gridName) : nullptr;
  db::TDataSet* data = grid ? grid->DataSet() : nullptr;
  int found = -1;
  for (int row = 0; data && row < data->DisplayRowCount(); ++row)
    data->WithDisplayRow(row, [&] {
      if (data->FieldByName(field).AsString() == text) found = row;
    });
  return found;
}

}  // namespace

int TakeScreenshots(gui::HostWindow& host, const std::string& folder) {
  std::filesystem::create_directories(folder);
  gui::WindowCamera camera(host, folder);
  host.show();
  ui::TRobot robot;
  robot.WhenModal("frmFiltroPedIns", [&](ui::TRobot& r) {
    Require(r.Type("depIni", "01/01/2000") && r.Type("depFim", "31/12/2099"), "período do filtro");
    for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
    camera.Shoot("filtro");
    Require(r.Click("sbtConfirma"), "confirmar o filtro");
  });
  host.EnterModule();
  camera.Shoot("principal", true);
  // A concluded request with a lot and inspections shows every part of the window filled in (found
  // by its number: the trend series' requests come first in the list).
  Require(robot.GridRow("dbgPadrao", LastRowWith("dbgPadrao", "NRAUDITORIA", "0000000003")), "escolher um pedido");
  camera.Shoot("pedido-lista");
  Require(robot.ChooseTab("tshDados"), "aba Formulário");
  camera.Shoot("pedido-formulario");
  Require(robot.ChooseTab("tshItemAna"), "aba Itens de Inspeção");
  camera.Shoot("pedido-itens");
  Require(robot.ChooseTab("tshPadrao"), "aba da lista");
  robot.WhenModal("frmRelPedidoInsp", [&](ui::TRobot& r) {
    Require(r.Type("depIni", "01/01/2000") && r.Type("depFim", "31/12/2099"), "período do relatório");
    camera.Shoot("relatorio");
    r.WhenModal("frmReportPreview", [&](ui::TRobot& p) {
      // At the page's foot, where its totals and footer are.
      Require(p.Press(ui::VK_END, ui::ssCtrl), "descer ao pé da página");
      camera.Shoot("relatorio-visualizacao");
      Require(p.CloseForm(), "fechar a visualização");
    });
    Require(r.Click("sbtPreview"), "visualizar o relatório");
    Require(r.Click("sbtFechar"), "fechar o relatório");
  });
  Require(robot.Click("sbtImprimir"), "abrir o relatório");
  // The closed windows go now: a server call's wait would paint what is still there.
  camera.Settle();
  // The demo biscuit whose thickness drifts, from its measured item.
  Require(robot.GridRow("dbgPadrao", LastRowWith("dbgPadrao", "CDARVPROD", "3010020002")), "pedido da tendência");
  Require(robot.ChooseTab("tshItemAna"), "aba Itens de Inspeção da tendência");
  Require(robot.Focus("dbgItem") && robot.GridRow("dbgItem", LastRowWith("dbgItem", "CDARVINSPEC", "0202003")),
          "item de espessura");
  robot.WhenModal("frmTendencia", [&](ui::TRobot& r) {
    camera.Shoot("tendencia");
    Require(r.Click("btnFechar"), "fechar a tendência");
  });
  Require(robot.Press('T', ui::ssCtrl), "abrir a tendência");
  robot.CloseForm();
  host.Screen().Refresh();
  return camera.Count();
}
