#include "report/Cli_MXT04402.h"

#include "catalog/Catalogues.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TScreen.h"

namespace Cli_MXT04402 {

TfrmRelPedidoInsp* frmRelPedidoInsp = nullptr;
bool boIdCriado = false;
std::string stSetor;
std::string stSituacao;

void CriaRelPedidoInsp() {
  ui::Screen().Cursor = ui::crHourGlass;
  if (!boIdCriado) {
    frmRelPedidoInsp = &ui::Application().CreateForm<TfrmRelPedidoInsp>("frmRelPedidoInsp");
    boIdCriado = true;
  }
  // The cursor comes back also when the dialog's modal run ends by an error.
  struct CursorBack {
    ~CursorBack() { ui::Screen().Cursor = ui::crDefault; }
  } cursorBack;
  TfrmRelPedidoInsp* dialog = frmRelPedidoInsp;
  dialog->ShowModal();
  if (frmRelPedidoInsp == dialog) dialog->WindowState = ui::TWindowState::Normal;
}

}  // namespace Cli_MXT04402

TfrmRelPedidoInsp::TfrmRelPedidoInsp(ui::TComponent* owner, std::string name)
    : lib::TfrmDadosGerRel(owner, std::move(name)) {
  SetCaption("Pedido de Inspeção");
  lblCodTela.SetCaption("MXT04402");
  msgPadrao.SetMessages(catalog::RelPedidoInspMessages());
}

TfrmRelPedidoInsp::~TfrmRelPedidoInsp() {
  DestroyComponents();
  if (Cli_MXT04402::frmRelPedidoInsp == this) Cli_MXT04402::frmRelPedidoInsp = nullptr;
}

void TfrmRelPedidoInsp::FormClose(ui::TComponent& sender, ui::TCloseAction& action) {
  lib::TfrmDadosGerRel::FormClose(sender, action);
  Cli_MXT04402::boIdCriado = false;
}
