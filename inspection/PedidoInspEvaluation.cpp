// The automatic judgement of typed results: a measured value against the ranges of the inspection's
// answers, a count of non-conforming samples against the sampling plan, the limit text beside each
// item and the score texts of the answer lookup.
#include <cmath>

#include "platform/db/NumberFormat.h"
#include "platform/db/Utf8.h"
#include "platform/lib/Consiste.h"
#include "platform/rules/InspectionRules.h"
#include "request/Cli_MXT04400.h"

namespace {

using Consiste::EmptyString;

}  // namespace

void TfrmPedidoInsp::CopiaValor(db::TField& to, const db::TField& from) {
  if (from.IsNull()) to.Clear();
  else to.SetAsString(from.AsString());
}

bool TfrmPedidoInsp::PodeTerPlano() {
  return !EmptyString(cdsItemInsAudit.FieldByName("CDTIPOAMOS").AsString()) &&
         !EmptyString(cdsAuditoria.FieldByName("NRLOTEESTQ").AsString());
}

bool TfrmPedidoInsp::PlanoDoItem() {
  // The plan held may be another row's: every limit calculation reads its own item's plan.
  LoadFromServer(
      Lookups->cdsPesqPlano, "GetPesqPlano",
      {cdsAuditoria.FieldByName("CDPRODUTO").AsString(), cdsItemInsAudit.FieldByName("CDTIPOAMOS").AsString(),
       cdsAuditoria.FieldByName("QTPRODLOTE").AsFloat()});
  return !Lookups->cdsPesqPlano.IsEmpty();
}

void TfrmPedidoInsp::Vd_Resultado() {
  db::TDataSet& item = cdsItemInsAudit;
  if (item.FieldByName("IDTPRESPINSP").AsString() != "VALR") return;
  auto semResposta = [&] {
    for (const char* field : {"NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "CDRESPINSPEC"})
      item.FieldByName(field).Clear();
    item.FieldByName("IDOPCACEITIN").SetAsString("P");
  };
  auto fail = [this](const char* key) {
    FocaItem("VRRESPINSAUD");
    Report(key);
  };
  db::TField& valor = item.FieldByName("VRRESPINSAUD");
  if (valor.IsNull()) {
    semResposta();
    return;
  }
  try {
    LoadFromServer(Lookups->cdsResultado, "GetResultado", {item.FieldByName("CDINSPECAO").AsString()});
  } catch (...) {
    FocaItem("VRRESPINSAUD");
    throw;
  }
  db::TClientDataSet& respostas = Lookups->cdsResultado;
  if (respostas.IsEmpty()) {
    item.FieldByName("CDRESPINSPEC").Clear();
    item.FieldByName("IDOPCACEITIN").SetAsString("P");
    fail("N_Resposta_Cad");
  }
  const double v = valor.AsFloat();
  // The first answer in the delivered order wins where ranges overlap.
  for (respostas.First(); !respostas.Eof(); respostas.Next()) {
    if (!rules::InRange(Lookups->cdsResultadoIDFAIXRESINS.AsString(), v, Lookups->cdsResultadoVRINIFAIXRES.AsFloat(),
                        Lookups->cdsResultadoVRFINFAIXRES.AsFloat()))
      continue;
    CopiaValor(item.FieldByName("IDFAIXRESINS"), Lookups->cdsResultadoIDFAIXRESINS);
    CopiaValor(item.FieldByName("VRINIFAIXRES"), Lookups->cdsResultadoVRINIFAIXRES);
    CopiaValor(item.FieldByName("VRFINFAIXRES"), Lookups->cdsResultadoVRFINFAIXRES);
    CopiaValor(item.FieldByName("CDRESPINSPEC"), Lookups->cdsResultadoCDRESPINSPEC);
    CopiaValor(item.FieldByName("NMRESPINSPEC"), Lookups->cdsResultadoNMRESPINSPEC);
    item.FieldByName("IDOPCACEITIN")
        .SetAsString(std::string(rules::ScoreAcceptance(Lookups->cdsResultadoVRPONTRESINS.AsFloat())));
    return;
  }
  semResposta();
  fail("Resp_nc_valor");
}

void TfrmPedidoInsp::Vd_Resultado_Plano() {
  db::TDataSet& item = cdsItemInsAudit;
  db::TField& valor = item.FieldByName("VRRESPINSAUD");
  if (item.FieldByName("IDTPRESPINSP").AsString() != "NADA" || !PodeTerPlano() || valor.IsNull() || !PlanoDoItem())
    return;
  const double v = valor.AsFloat();
  if (v < 0) {
    FocaItem("VRRESPINSAUD");
    Report("Valor<Zero");
  }
  if (v > Lookups->cdsPesqPlanoQTAMOSTRAS.AsFloat()) {
    FocaItem("VRRESPINSAUD");
    Report("Valor>Amostra");
  }
  const std::string aceite(rules::PlanAcceptance(v, Lookups->cdsPesqPlanoQTNCONFACEIT.AsFloat()));
  // The score class names the scores of the answers that fit the outcome.
  std::string classe = aceite == "S" ? "01" : "2";
  item.FieldByName("IDOPCACEITIN").SetAsString(aceite);
  const std::vector<lib::TCallArg> args{lib::TCallArg(db::Variant(item.FieldByName("CDINSPECAO").AsString())),
                                        lib::Ref(classe)};
  db::TClientDataSet& resposta = Lookups->cdsPesqResp;
  Consiste::CheckResultServ(NetPedidoInsp.AppServer().CallArgs("GetPesqResp", args), resposta, true, 0);
  const bool achou = !resposta.IsEmpty();
  item.FieldByName("CDRESPINSPEC").SetAsString(achou ? Lookups->cdsPesqRespCDRESPINSPEC.AsString() : "");
  item.FieldByName("NMRESPINSPEC").SetAsString(achou ? Lookups->cdsPesqRespNMRESPINSPEC.AsString() : "");
}

void TfrmPedidoInsp::qryItemInsAuditCalcFields(db::TDataSet& ds) {
  db::TField& limite = ds.FieldByName("Limite");
  const std::string tipo = ds.FieldByName("IDTPRESPINSP").AsString();
  std::string texto;
  if (tipo == "VALR" && !ds.FieldByName("VRINIFAIXRES").IsNull()) {
    const std::string kind = ds.FieldByName("IDFAIXRESINS").AsString();
    const std::string inicio = db::FloatToStr(ds.FieldByName("VRINIFAIXRES").AsFloat());
    if (kind == ">") texto = msgPadrao.Msg("Maior que") + inicio;
    if (kind == "<") texto = msgPadrao.Msg("Menor que") + inicio;
    if (kind == "=")
      texto = msgPadrao.Msg("Entre") + inicio + " - " + db::FloatToStr(ds.FieldByName("VRFINFAIXRES").AsFloat());
  }
  if (tipo == "NADA" && PodeTerPlano()) {
    const bool plano = PlanoDoItem();
    const std::string descricao = ds.FieldByName("DSLIMIINSP").AsString();
    if (!EmptyString(descricao)) texto = descricao;
    else if (plano) texto = msgPadrao.Msg("qnca") + db::FloatToStr(Lookups->cdsPesqPlanoQTNCONFACEIT.AsFloat());
  }
  limite.SetAsString(db::utf8::Sub(texto, 0, limite.Size));
}

void TfrmPedidoInsp::qryRespostaVRPONTRESINSGetText(db::TField& sender, std::string& text, bool) {
  const std::string score = sender.IsNull() ? std::string() : db::FloatToStr(sender.AsFloat());
  text = score == "0"   ? msgPadrao.Msg("Correto")
         : score == "1" ? msgPadrao.Msg("Aceitável")
         : score == "2" ? msgPadrao.Msg("Errada")
                        : std::string();
}
