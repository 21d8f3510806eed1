// The filter's product ends, sector and production-order choices, and its date editors.
#include "filter/Cli_MXT04401.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Pesqlista.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"

void TfrmFiltroPedIns::Vd_Produto(ui::TMaskEdit& edit) { intervaloProduto.Vd_Produto(edit); }

void TfrmFiltroPedIns::medIniExit(ui::TComponent&) { Vd_Produto(medIni); }

void TfrmFiltroPedIns::medFimExit(ui::TComponent&) { Vd_Produto(medFim); }

// A cleared parameter makes the query return the products unfiltered, undoing the single code that
// Vd_Produto may have left in it.
void TfrmFiltroPedIns::BtnPesquisa2BeforePesq(ui::TComponent&, bool&) {
  qryProduto.Close();
  qryProduto.ParamByName("P_CDARVPROD").Clear();
  qryProduto.Open();
}

void TfrmFiltroPedIns::BtnPesquisa1AfterPesq(ui::TComponent&) { intervaloProduto.Escolhido(BtnPesquisa1); }

void TfrmFiltroPedIns::BtnPesquisa2AfterPesq(ui::TComponent&) { intervaloProduto.Escolhido(BtnPesquisa2); }

// Both radios run the same line, so the button follows rbtLOP whichever was clicked. stOP is kept;
// confirmation sends it only while the list is chosen.
void TfrmFiltroPedIns::rbtTOPClick(ui::TComponent&) { btpOP.SetEnabled(rbtLOP.Checked()); }

void TfrmFiltroPedIns::rbtLOPClick(ui::TComponent&) { btpOP.SetEnabled(rbtLOP.Checked()); }

void TfrmFiltroPedIns::rbtLOPKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  if (key == ui::VK_F9) btpOP.PersonClick();
}

void TfrmFiltroPedIns::btpOPClick(ui::TComponent&) {
  TfrmPedidoInsp& main = *Cli_MXT04400::frmPedidoInsp;
  // cdsOP must hold the server's orders before the list dialog opens on it.
  Consiste::CheckResultServ(main.NetPedidoInsp.AppServer().Call("GetOP", Zelmora::FiliProc()), cdsOP, true, 0);
  Pesqlista::PesquisaLista(dtsOP, "NRORDPROD", msgPadrao.Msg("OP") + "|" + msgPadrao.Msg("OP_nc"), false,
                           Cli_MXT04401::stOP);
}

void TfrmFiltroPedIns::rbtTodosSetorClick(ui::TComponent&) {
  btpSetor.SetEnabled(rbtListaSetor.Checked());
  // Because this click empties the selection, restoring a saved state has to choose the radio
  // first and set the string afterwards.
  Cli_MXT04401::stSetor.clear();
}

void TfrmFiltroPedIns::rbtListaSetorClick(ui::TComponent&) { btpSetor.SetEnabled(rbtListaSetor.Checked()); }

void TfrmFiltroPedIns::rbtListaSetorKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  if (key == ui::VK_F9) btpSetor.PersonClick();
}

void TfrmFiltroPedIns::btpSetorClick(ui::TComponent&) {
  // Reopened at each click, so the list shows the sectors as they are now.
  qrySetor.Close();
  qrySetor.Open();
  Pesqlista::PesquisaLista(dtsSetor, "CDSETOR", msgPadrao.Msg("Setor") + "|" + msgPadrao.Msg("Setor_nc"), false,
                           Cli_MXT04401::stSetor);
}

void TfrmFiltroPedIns::depIniExit(ui::TComponent&) { depIni.CheckValidDate(); }

void TfrmFiltroPedIns::depFimExit(ui::TComponent&) { depFim.CheckValidDate(); }
