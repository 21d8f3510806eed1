// The report's criteria: their checks, the product range ends, the period and the sector choice.
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Errors.h"
#include "platform/lib/Pesqlista.h"
#include "report/Cli_MXT04402.h"

namespace {

// A product end as its code: the mask edit's text without the blanks of untyped positions.
std::string ProductCode(const ui::TMaskEdit& edit) { return db::TrimRight(edit.Text()); }

}  // namespace

// The order of the checks decides which message a person sees when several criteria are wrong.
// There is no result to test: a caller goes on to its action unless an exception leaves this
// method.
void TfrmRelPedidoInsp::Valida() {
  using Consiste::EmptyString;
  auto fail = [](ui::TWinControl* control, const std::string& text) {
    if (control) control->SetFocus();
    Consiste::MensErro(text, true);
  };
  for (lib::TDateEditPlus* date : {&depIni, &depFim}) {
    // A text that is no date is reported with this dialog's own message below.
    try {
      // The conversion error is swallowed so that the date test below reports the text as typed; a
      // date value of zero or less counts as no date.
      date->CheckValidDate();
    } catch (const lib::EConvertError&) {}
    if (!(date->GetDate() > 0)) fail(date, Consiste::Format(msgPadrao.Msg("DATA_INV"), {date->RawText()}));
  }
  // Looks both names up again from the codes as they stand now. A code without a product only
  // empties its name; it is not an error here.
  Vd_Produto(medProdIni);
  Vd_Produto(medProdFin);
  const std::string ini = ProductCode(medProdIni);
  const std::string fin = ProductCode(medProdFin);
  // Both ends or neither: two blank ends pass and mean every product.
  if (!EmptyString(ini) && EmptyString(fin)) fail(&medProdFin, msgPadrao.Msg("Prod_Fim"));
  if (!EmptyString(fin) && EmptyString(ini)) fail(&medProdIni, msgPadrao.Msg("Prod_Ini"));
  // Codes are compared as text, so "A10" comes before "A9". Equal ends pass and give a range of
  // one code.
  if (ini > fin) fail(&medProdIni, msgPadrao.Msg("ProdIni<ProdFin"));
  if (depIni.IsBlank()) fail(&depIni, msgPadrao.Msg("Periodo_Ini"));
  if (depFim.IsBlank()) fail(&depFim, msgPadrao.Msg("Periodo_Fim"));
  if (depFim.GetDate() < depIni.GetDate()) fail(&depIni, msgPadrao.Msg("Periodo_Ini_Menor"));
  if (rbtListaSetor.Checked() && EmptyString(Cli_MXT04402::stSetor)) fail(&btpSetor, msgPadrao.Msg("Setor_deve"));
  // No single box is at fault, so no control gets the focus.
  if (!chbPendente.Checked() && !chbAndamento.Checked() && !chbCancelado.Checked() && !chbOK.Checked() &&
      !chbNaoOK.Checked())
    fail(nullptr, msgPadrao.Msg("Sit_Deve"));
}

void TfrmRelPedidoInsp::Vd_Produto(ui::TMaskEdit& edit) { intervaloProduto.Vd_Produto(edit); }

void TfrmRelPedidoInsp::medProdIniExit(ui::TComponent&) { Vd_Produto(medProdIni); }

void TfrmRelPedidoInsp::medProdFinExit(ui::TComponent&) { Vd_Produto(medProdFin); }

// Vd_Produto may have left a code in the parameter, and the search would then list that one
// product. Null lists them all.
void TfrmRelPedidoInsp::BtnPesquisa1BeforePesq(ui::TComponent&, bool&) {
  qryProduto.Close();
  qryProduto.ParamByName("P_CDARVPROD").Clear();
}

// Both ends list every product.
void TfrmRelPedidoInsp::BtnPesquisa2BeforePesq(ui::TComponent& sender, bool& cancel) {
  BtnPesquisa1BeforePesq(sender, cancel);
}

void TfrmRelPedidoInsp::BtnPesquisa1AfterPesq(ui::TComponent&) { intervaloProduto.Escolhido(BtnPesquisa1); }

void TfrmRelPedidoInsp::BtnPesquisa2AfterPesq(ui::TComponent&) { intervaloProduto.Escolhido(BtnPesquisa2); }

// Unlike in Valida, a conversion error is not caught here and goes on to the code that raised the
// exit event.
void TfrmRelPedidoInsp::depIniExit(ui::TComponent&) { depIni.CheckValidDate(); }

void TfrmRelPedidoInsp::depFimExit(ui::TComponent&) { depFim.CheckValidDate(); }

// Also forgets the chosen sectors, so going back to the list needs a new choice before Valida
// passes. Clicking the list button keeps them.
void TfrmRelPedidoInsp::rbtTodosSetorClick(ui::TComponent&) {
  btpSetor.SetEnabled(rbtListaSetor.Checked());
  Cli_MXT04402::stSetor.clear();
}

void TfrmRelPedidoInsp::rbtListaSetorClick(ui::TComponent&) { btpSetor.SetEnabled(rbtListaSetor.Checked()); }

void TfrmRelPedidoInsp::rbtListaSetorKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  // Goes through PersonClick rather than the handler, so that F9 is treated as a click on the
  // button and not as a direct call.
  if (key == ui::VK_F9) btpSetor.PersonClick();
}

// Running the query again on each click lists the sectors as they are now.
void TfrmRelPedidoInsp::btpSetorClick(ui::TComponent&) {
  qrySetor.Close();
  qrySetor.Open();
  Pesqlista::PesquisaLista(dtsSetor, "CDSETOR", msgPadrao.Msg("Setor") + "|" + msgPadrao.Msg("Setor_nc"), false,
                           Cli_MXT04402::stSetor);
}
