// The automatic judgement of typed results: a measured value against the ranges of its inspection's
// answers, a count of non-conforming samples against the lot's sampling plan, and the limit and score
// texts the grids show.
#include <cmath>

#include "platform/db/NumberFormat.h"
#include "platform/db/Utf8.h"
#include "platform/lib/Consiste.h"
#include "request/Cli_MXT04400.h"

namespace {

using Consiste::EmptyString;

std::string Campo(const db::TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }

// Whether the typed value falls in the answer's range, by its kind; other kinds never match.
bool NaFaixa(const std::string& kind, double lower, double upper, double value) {
  if (kind == "=") return lower <= value && value <= upper;
  if (kind == ">") return value > upper;
  if (kind == "<") return value < upper;
  return false;
}

constexpr const char* kResposta[] = {"NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "CDRESPINSPEC"};

}  // namespace

bool TfrmPedidoInsp::PlanoDoItem() {
  const db::TDataSet& item = cdsItemInsAudit;
  if (EmptyString(Campo(item, "CDTIPOAMOS")) || EmptyString(Campo(cdsAuditoria, "NRLOTEESTQ"))) return false;
  LoadFromServer(Lookups->cdsPesqPlano, "GetPesqPlano",
                 {Campo(cdsAuditoria, "CDPRODUTO"), Campo(item, "CDTIPOAMOS"),
                  db::Variant(cdsAuditoria.FieldByName("QTPRODLOTE").AsFloat())});
  return !Lookups->cdsPesqPlano.IsEmpty();
}

void TfrmPedidoInsp::Vd_Resultado() {
  db::TDataSet& item = cdsItemInsAudit;
  if (Campo(item, "IDTPRESPINSP") != "VALR") return;
  auto semResposta = [&] {
    for (const char* field : kResposta) item.FieldByName(field).Clear();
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
  db::TClientDataSet& respostas = Lookups->cdsResultado;
  try {
    LoadFromServer(respostas, "GetResultado", {Campo(item, "CDINSPECAO")});
  } catch (...) {
    FocaItem("VRRESPINSAUD");
    throw;
  }
  if (respostas.IsEmpty()) {
    item.FieldByName("CDRESPINSPEC").Clear();
    item.FieldByName("IDOPCACEITIN").SetAsString("P");
    fail("N_Resposta_Cad");
  }
  const double v = valor.AsFloat();
  for (respostas.First(); !respostas.Eof(); respostas.Next()) {
    if (!NaFaixa(Campo(respostas, "IDFAIXRESINS"), respostas.FieldByName("VRINIFAIXRES").AsFloat(),
                 respostas.FieldByName("VRFINFAIXRES").AsFloat(), v))
      continue;
    Copia(item, respostas, {"NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "CDRESPINSPEC"});
    // The score counts as its nearest whole number: 1.5 is as bad as 2.
    const double score = std::round(respostas.FieldByName("VRPONTRESINS").AsFloat());
    item.FieldByName("IDOPCACEITIN").SetAsString(score >= 2 ? "N" : "S");
    return;
  }
  semResposta();
  fail("Resp_nc_valor");
}

void TfrmPedidoInsp::Vd_Resultado_Plano() {
  db::TDataSet& item = cdsItemInsAudit;
  if (Campo(item, "IDTPRESPINSP") != "NADA" || item.FieldByName("VRRESPINSAUD").IsNull() || !PlanoDoItem()) return;
  const double v = item.FieldByName("VRRESPINSAUD").AsFloat();
  if (v > Lookups->cdsPesqPlanoQTAMOSTRAS.AsFloat()) {
    FocaItem("VRRESPINSAUD");
    Report("Valor>Amostra");
  }
  std::string classe = v > Lookups->cdsPesqPlanoQTNCONFACEIT.AsFloat() ? "2" : "01";
  item.FieldByName("IDOPCACEITIN").SetAsString(classe == "2" ? "N" : "S");
  db::TClientDataSet& resposta = Lookups->cdsPesqResp;
  resposta.SetData(Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call("GetPesqResp", Campo(item, "CDINSPECAO"), lib::Ref(classe)), true, 0));
  const bool achou = !resposta.IsEmpty();
  item.FieldByName("CDRESPINSPEC").SetAsString(achou ? Campo(resposta, "CDRESPINSPEC") : std::string());
  item.FieldByName("NMRESPINSPEC").SetAsString(achou ? Campo(resposta, "NMRESPINSPEC") : std::string());
}

void TfrmPedidoInsp::qryItemInsAuditCalcFields(db::TDataSet& ds) {
  const std::string type = Campo(ds, "IDTPRESPINSP");
  std::string limite;
  if (type == "VALR" && !ds.FieldByName("VRINIFAIXRES").IsNull()) {
    const std::string kind = Campo(ds, "IDFAIXRESINS");
    const std::string lower = db::FloatToStr(ds.FieldByName("VRINIFAIXRES").AsFloat());
    if (kind == ">") limite = msgPadrao.Msg("Maior que") + lower;
    if (kind == "<") limite = msgPadrao.Msg("Menor que") + lower;
    if (kind == "=")
      limite = msgPadrao.Msg("Entre") + lower + " - " + db::FloatToStr(ds.FieldByName("VRFINFAIXRES").AsFloat());
  }
  if (type == "NADA" && PlanoDoItem()) {
    limite = EmptyString(Campo(ds, "DSLIMIINSP"))
                 ? msgPadrao.Msg("qnca") + db::FloatToStr(Lookups->cdsPesqPlanoQTNCONFACEIT.AsFloat())
                 : Campo(ds, "DSLIMIINSP");
  } else if (type == "NADA" && !EmptyString(Campo(ds, "CDTIPOAMOS")) && !EmptyString(Campo(cdsAuditoria, "NRLOTEESTQ"))) {
    limite = Campo(ds, "DSLIMIINSP");
  }
  // The column holds 20 characters; a longer text is cut, never refused.
  ds.FieldByName("Limite").SetAsString(db::utf8::Sub(limite, 0, 20));
}

void TfrmPedidoInsp::qryRespostaVRPONTRESINSGetText(db::TField& sender, std::string& text, bool) {
  const std::string score = sender.IsNull() ? std::string() : db::FloatToStr(sender.AsFloat());
  if (score == "0")
    text = msgPadrao.Msg("Correto");
  else if (score == "1")
    text = msgPadrao.Msg("Aceitável");
  else if (score == "2")
    text = msgPadrao.Msg("Errada");
  else
    text.clear();
}
