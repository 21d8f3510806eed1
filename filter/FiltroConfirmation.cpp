// Confirming the filter: the checks, the criteria and the request list they fetch.
#include "filter/Cli_MXT04401.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"

namespace {

// A product end as its code: the mask edit's text without the blanks of untyped positions.
std::string ProductCode(const ui::TMaskEdit& edit) { return db::TrimRight(edit.Text()); }

}  // namespace

// Checks the criteria, turns them into server arguments, fetches the list and then saves the
// controls' state. The order matters: the arguments rest on the checks, and an exception in the
// fetch leaves the earlier saved state and the modal result as they were.
void TfrmFiltroPedIns::sbtConfirmaClick(ui::TComponent&) {
  using Consiste::EmptyString;
  using Consiste::MensErro;
  auto fail = [this](ui::TWinControl& control, const std::string& text) {
    // Focus moves before the message, so the person returns to the control it is about.
    control.SetFocus();
    MensErro(text, true);
  };
  const std::string ini = ProductCode(medIni);
  const std::string fim = ProductCode(medFim);
  // The range needs both ends or neither. The ends are compared as text, not as numbers: "9" to
  // "10" is refused, because "9" sorts after "1".
  if (!EmptyString(ini) && EmptyString(fim)) fail(medFim, msgPadrao.Msg("Intervalo_Fim"));
  if (!EmptyString(fim) && EmptyString(ini)) fail(medIni, msgPadrao.Msg("Intervalo_Ini"));
  if (ini > fim) fail(medIni, msgPadrao.Msg("Ini_Menor"));
  Vd_Produto(medIni);
  Vd_Produto(medFim);
  // Blank is tested before the sign, so an empty date gets its own message; a negative date stands
  // for text that is no date, and the message quotes it. Equal dates pass, giving a period of one
  // day.
  if (depIni.IsBlank()) fail(depIni, msgPadrao.Msg("Periodo_Ini"));
  if (depIni.GetDate() < 0) fail(depIni, "'" + depIni.RawText() + "' " + msgPadrao.Msg("Data_Inv"));
  if (depFim.IsBlank()) fail(depFim, msgPadrao.Msg("Periodo_Fim"));
  if (depFim.GetDate() < 0) fail(depFim, "'" + depFim.RawText() + "' " + msgPadrao.Msg("Data_Inv"));
  depIni.CheckValidDate();
  depFim.CheckValidDate();
  if (depFim.GetDate() < depIni.GetDate()) fail(depIni, msgPadrao.Msg("Periodo_Ini_Menor"));
  if (rbtLOP.Checked() && EmptyString(Cli_MXT04401::stOP)) fail(btpOP, msgPadrao.Msg("OP_deve"));
  if (rbtListaSetor.Checked() && EmptyString(Cli_MXT04401::stSetor)) fail(btpSetor, msgPadrao.Msg("Setor_deve"));

  // Raw material and finished product together give "_M_A"; no box ticked leaves the string empty,
  // which stArgProcTodos reports as "T" below.
  std::string& processo = Cli_MXT04401::stProcesso;
  processo.clear();
  if (chbMatPrima.Checked()) processo += "_M";
  if (chbProdProc.Checked()) processo += "_P";
  if (chbProdAcabado.Checked()) processo += "_A";
  if (chbMatEmbalagem.Checked()) processo += "_E";
  std::string& situacao = Cli_MXT04401::stSituacao;
  // The position in this array is the status number sent to the server, so the order must not
  // change. The starting choice of pending and in progress gives "_1_2".
  const ui::TCheckBox* statusBoxes[] = {&chbPendente, &chbAndamento, &chbCancelado, &chbOK, &chbNaoOK};
  situacao.clear();
  for (int i = 0; i < 5; ++i)
    if (statusBoxes[i]->Checked()) situacao += "_" + std::to_string(i + 1);
  if (situacao.empty()) situacao = "T";
  if (EmptyString(ini) && EmptyString(fim)) {
    stArgProdIni.clear();
    stArgProdFim.clear();
    stArgProdTodos = "T";
  } else {
    // A final code "AB12" has 4 characters and gets 6 of "z", becoming "AB12zzzzzz"; one of 10
    // characters gets none.
    stArgProdIni = ini;
    // Every code that begins with the final code falls inside the range.
    stArgProdFim = fim + Consiste::Replicate("z", 10 - static_cast<int>(fim.size()));
    stArgProdTodos.clear();
  }
  dtArgIni = depIni.GetDate();
  dtArgFim = depFim.GetDate();
  stArgProcTodos = processo.empty() ? "T" : "";
  stArgProcesso = processo;
  const bool setorLista = rbtListaSetor.Checked();
  stArgSetor = setorLista ? Cli_MXT04401::stSetor : "";
  stArgSetorTodos = setorLista ? "" : "T";
  const bool opLista = rbtLOP.Checked();
  stArgOP = opLista ? Cli_MXT04401::stOP : "";
  stArgOPTodos = opLista ? "" : "T";
  stArgSituacao = situacao;
  {
    // The inner block ends the wait display right after the fetch, also when the fetch throws.
    Showavi::TShowAviGuard wait(6);
    GetAuditoria();
  }
  Atualiza_Filtro(false);
  SetModalResult(ui::mrOk);
}

void TfrmFiltroPedIns::GetAuditoria() {
  TfrmPedidoInsp& main = *Cli_MXT04400::frmPedidoInsp;
  // A long list is decoded as its parts arrive; the grid shows it once it is whole.
  db::TClientDataSet::PartLoad list(main.cdsAuditoria);
  const lib::TServerResult result = main.NetPedidoInsp.AppServer().CallInto(
      list, "GetAuditoria", Zelmora::FiliProc(), lib::Ref(stArgOP), lib::Ref(stArgOPTodos), lib::Ref(stArgProcesso),
      lib::Ref(stArgProcTodos), lib::Ref(stArgSetor), lib::Ref(stArgSetorTodos), lib::Ref(stArgSituacao),
      lib::Ref(stArgProdIni), lib::Ref(stArgProdFim), lib::Ref(stArgProdTodos), lib::Ref(dtArgIni), lib::Ref(dtArgFim));
  Consiste::CheckResultServ(result, list, true, 0);
}
