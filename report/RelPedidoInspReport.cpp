// The report actions: the criteria checked before each, and the query's parameters filled from them.
#include <strings.h>

#include "platform/db/DateTime.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Qrddlgs.h"
#include "platform/lib/Zelmora.h"
#include "report/Cli_MXT04402.h"

// Fills the parameters in place from the criteria, on the assumption that Valida has passed them.
void TfrmRelPedidoInsp::rpddPadraoBeforeGetQueryParams(std::vector<lib::TParam>& params, bool&) {
  auto set = [&](const char* name, db::Variant value) {
    // A report whose query lacks one of these parameters is left as it is; names match whatever
    // their case.
    if (!Qrddlgs::ExistParam(params, name)) return;
    for (auto& p : params)
      if (strcasecmp(p.Name.c_str(), name) == 0) p.Value = value;
  };
  std::string& situacao = Cli_MXT04402::stSituacao;
  // Emptied first, as the text outlives each run and would otherwise grow. Pending and concluded
  // OK ticked give "1_4_"; with nothing ticked "T" is sent instead.
  situacao.clear();
  if (chbPendente.Checked()) situacao += "1_";
  if (chbAndamento.Checked()) situacao += "2_";
  if (chbCancelado.Checked()) situacao += "3_";
  if (chbOK.Checked()) situacao += "4_";
  if (chbNaoOK.Checked()) situacao += "5_";
  // The start alone decides, because Valida lets a blank start through only with a blank end. Both
  // ends are then sent empty, with "T" in P_TDPRODUTO.
  const bool todosProdutos = Consiste::EmptyString(medProdIni.Text());
  const std::string ini = db::TrimRight(medProdIni.Text());
  // Padded with "z" to ten characters below: "AB12" is sent as "AB12zzzzzz".
  const std::string fin = db::TrimRight(medProdFin.Text());
  set("P_CDFILIAL", db::Variant(Zelmora::FiliProc()));
  set("P_CDSETEXECAUD", db::Variant(rbtTodosSetor.Checked() ? std::string("T") : Cli_MXT04402::stSetor));
  set("P_DTINI", db::Variant::FromDateTime(db::DateOf(depIni.GetDate())));
  set("P_DTFIM", db::Variant::FromDateTime(db::DateOf(depFim.GetDate())));
  set("P_INICIO", db::Variant(todosProdutos ? std::string() : ini));
  // Every code that begins with the final code falls inside the range.
  set("P_FIM",
      db::Variant(todosProdutos ? std::string() : fin + Consiste::Replicate("z", 10 - static_cast<int>(fin.size()))));
  set("P_TDPRODUTO", db::Variant(std::string(todosProdutos ? "T" : "")));
  set("P_IDSTATUSAUDI", db::Variant(situacao.empty() ? std::string("T") : situacao));
}

// Valida comes first in all four actions, so that an exception from a failed check leaves before
// the inherited action starts.
void TfrmRelPedidoInsp::sbtPrintClick(ui::TComponent& sender) {
  Valida();
  lib::TfrmDadosGerRel::sbtPrintClick(sender);
}

void TfrmRelPedidoInsp::sbtPreviewClick(ui::TComponent& sender) {
  Valida();
  lib::TfrmDadosGerRel::sbtPreviewClick(sender);
}

void TfrmRelPedidoInsp::sbtReportEditClick(ui::TComponent& sender) {
  Valida();
  lib::TfrmDadosGerRel::sbtReportEditClick(sender);
}

void TfrmRelPedidoInsp::sbtSalvarComoClick(ui::TComponent& sender) {
  Valida();
  lib::TfrmDadosGerRel::sbtSalvarComoClick(sender);
}
