// The items of a request inspection: their defaults and checks, the validations of the item's
// inspection and standard answer, and what each save sends, with the request inspection reopened
// and the lot situation updated after it.
#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Tabvalid.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"

namespace {

using Consiste::EmptyString;

std::string Campo(const db::TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }

// A moment cut to whole minutes, as "ddddd hh:nn" written and read back gives it.
double AteMinutos(double moment) {
  const db::DateParts p = db::DecodeDateTime(moment);
  return db::DateOf(moment) + db::EncodeTime(p.hour, p.minute);
}

}  // namespace

void TfrmPedidoInsp::WireItemEvents() {
  cdsItemInsAudit.OnNewRecord = [this](db::TDataSet& ds) { qryItemInsAuditNewRecord(ds); };
  cdsItemInsAudit.BeforeInsert = [this](db::TDataSet& ds) { qryItemInsAuditBeforeInsert(ds); };
  cdsItemInsAudit.BeforeEdit = [this](db::TDataSet& ds) { qryItemInsAuditBeforeEdit(ds); };
  cdsItemInsAudit.AfterEdit = [this](db::TDataSet& ds) { qryItemInsAuditAfterEdit(ds); };
  cdsItemInsAudit.BeforePost = [this](db::TDataSet& ds) { qryItemInsAuditBeforePost(ds); };
  cdsItemInsAudit.AfterPost = [this](db::TDataSet& ds) { qryItemInsAuditAfterPost(ds); };
  cdsItemInsAudit.AfterCancel = [this](db::TDataSet& ds) { qryItemInsAuditAfterCancel(ds); };
  cdsItemInsAudit.BeforeDelete = [this](db::TDataSet& ds) { qryItemInsAuditBeforeDelete(ds); };
  cdsItemInsAudit.AfterDelete = [this](db::TDataSet& ds) { qryItemInsAuditAfterDelete(ds); };
  cdsItemInsAudit.AfterScroll = [this](db::TDataSet& ds) { qryItemInsAuditAfterScroll(ds); };
  cdsItemInsAudit.OnCalcFields = [this](db::TDataSet& ds) { qryItemInsAuditCalcFields(ds); };
  Lookups->qryRespostaVRPONTRESINS.OnGetText = [this](db::TField& f, std::string& t, bool d) {
    qryRespostaVRPONTRESINSGetText(f, t, d);
  };
}

void TfrmPedidoInsp::FocaItem(const char* field) {
  dbgItem.SetFocus();
  if (const int col = Consiste::IndiceCol(dbgItem, field); col >= 0) dbgItem.SetSelectedIndex(col);
}

void TfrmPedidoInsp::Copia(db::TDataSet& to, const db::TDataSet& from, std::initializer_list<const char*> fields) {
  for (const char* name : fields) {
    const db::TField& source = from.FieldByName(name);
    db::TField& target = to.FieldByName(name);
    // Through the text form, as the values travel; a missing bound stays missing.
    if (source.IsNull())
      target.Clear();
    else
      target.SetAsString(source.AsString());
  }
}

bool TfrmPedidoInsp::PedidoCancelado() const { return Campo(cdsAuditoria, "IDSTATUSAUDI") == "3"; }

// --- validations

void TfrmPedidoInsp::Vd_InspUltNiv(bool required) {
  db::TDataSet& item = cdsItemInsAudit;
  db::TField& tree = item.FieldByName("CDARVINSPEC");
  auto fail = [this](const char* key) {
    FocaItem("CDARVINSPEC");
    Report(key);
  };
  if (EmptyString(tree.AsString())) {
    item.FieldByName("IDTPRESPINSP").Clear();
    item.FieldByName("CDINSPECAO").Clear();
    item.FieldByName("NMINSPECAO").Clear();
    if (required) fail("Analise_Deve");
    return;
  }
  try {
    Tabvalid::ValidEx(Zelmora::kTipoInspecao, tree.AsString());
  } catch (...) {
    FocaItem("CDARVINSPEC");
    throw;
  }
  const lib::TDBPicture structure = Zelmora::DBPictObj(Zelmora::kTipoInspecao);
  lib::TADOIBQuery& query = Lookups->qryVdInspecao;
  query.Close();
  query.ParamByName("P_CDNVINSPECAO").SetAsString(std::to_string(structure.GetTtNiveis()));
  query.ParamByName("P_CDARVINSPEC").SetAsString(tree.AsString());
  query.Open();
  if (query.IsEmpty()) {
    item.FieldByName("CDINSPECAO").Clear();
    item.FieldByName("NMINSPECAO").Clear();
    fail("Analise_N_Cad");
  }
  item.FieldByName("IDTPRESPINSP").SetAsString(Lookups->qryVdInspecaoIDTPRESPINSP.AsString());
  item.FieldByName("CDINSPECAO").SetAsString(Lookups->qryVdInspecaoCDINSPECAO.AsString());
  item.FieldByName("NMINSPECAO").SetAsString(Lookups->qryVdInspecaoNMINSPECAO.AsString());
  // The item must lie directly under its request inspection.
  const auto prefix = static_cast<std::size_t>(structure.TamAcNivel(structure.GetTtNiveis() - 1));
  if (tree.AsString().substr(0, prefix) != Campo(cdsInspecAudit, "CDARVINSPEC")) fail("NivAnt_Inv");
  LoadFromServer(Lookups->cdsVdInspUltNiv, "GetVdInspUltNiv",
                 {Campo(cdsInspecAudit, "CDFILIAL"), Campo(cdsInspecAudit, "NRAUDITORIA"),
                  Campo(cdsInspecAudit, "NRINSPECAUDI"), tree.AsString()});
  if (!Lookups->cdsVdInspUltNiv.IsEmpty()) fail("Inspec_jcad");
}

void TfrmPedidoInsp::Aceite(db::TDataSet& item) {
  if (!EmptyString(Campo(item, "CDRESPINSPEC")))
    item.FieldByName("IDOPCACEITIN").SetAsString(item.FieldByName("VRPONTRESINS").AsFloat() > 1 ? "N" : "S");
}

void TfrmPedidoInsp::Vd_Resposta() {
  db::TDataSet& item = cdsItemInsAudit;
  db::TField& code = item.FieldByName("CDRESPINSPEC");
  if (EmptyString(code.AsString())) {
    item.FieldByName("IDOPCACEITIN").SetAsString("P");
    return;
  }
  code.SetAsString(Consiste::Ajusta(code.AsString(), code.Size));
  lib::TADOIBQuery& query = Lookups->qryVdResposta;
  query.Close();
  query.ParamByName("P_CDINSPECAO").SetAsString(Campo(item, "CDINSPECAO"));
  query.ParamByName("P_CDRESPINSPEC").SetAsString(code.AsString());
  query.Open();
  if (query.IsEmpty()) {
    FocaItem("CDRESPINSPEC");
    Report("Resposta_N_Cad");
  }
  Copia(item, query, {"CDRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "NMRESPINSPEC", "VRPONTRESINS"});
  Aceite(item);
}

// --- the record's events

void TfrmPedidoInsp::qryItemInsAuditNewRecord(db::TDataSet& ds) {
  ds.FieldByName("IDOPCACEITIN").SetAsString("P");
  for (const char* key : {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI"})
    ds.FieldByName(key).SetAsString(Campo(cdsInspecAudit, key));
  ds.FieldByName("CDOPERADOR").SetAsString(Zelmora::Operador());
  ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
}

void TfrmPedidoInsp::qryItemInsAuditBeforeInsert(db::TDataSet&) {
  if (PedidoCancelado()) throw db::EAbort();
  FocaItem("CDARVINSPEC");
}

void TfrmPedidoInsp::qryItemInsAuditBeforeEdit(db::TDataSet&) {
  if (PedidoCancelado()) throw db::EAbort();
}

void TfrmPedidoInsp::qryItemInsAuditBeforeDelete(db::TDataSet&) {
  if (PedidoCancelado()) throw db::EAbort();
}

void TfrmPedidoInsp::qryItemInsAuditAfterEdit(db::TDataSet& ds) {
  if (!EmptyString(Campo(ds, "CDOPERADOR"))) return;
  ds.FieldByName("CDOPERADOR").SetAsString(Zelmora::Operador());
  ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
}

void TfrmPedidoInsp::qryItemInsAuditBeforePost(db::TDataSet& ds) {
  const std::string type = Campo(ds, "IDTPRESPINSP");
  const bool semPlano = EmptyString(Campo(ds, "CDTIPOAMOS")) || EmptyString(Campo(cdsAuditoria, "NRLOTEESTQ"));
  auto exigeInformado = [&] {
    if (!EmptyString(Campo(ds, "DSOBSINSAUDI"))) return;
    FocaItem("DSOBSINSAUDI");
    Report("Campo_deve");
  };
  if (ds.State() == db::TDataSetState::Insert) Vd_InspUltNiv(true);
  if (type == "VALR") Vd_Resultado();
  Vd_Operador(true, ds.FieldByName("CDOPERADOR"), ds.FieldByName("NMOPERADOR"));
  if (type == "TEXT") Vd_Resposta();
  if (type == "NADA" && semPlano) {
    exigeInformado();
    ds.FieldByName("IDOPCACEITIN").SetAsString("S");
  }
  if (type == "NADA" && !semPlano) {
    if (!PlanoDoItem()) exigeInformado();
    ds.FieldByName("IDOPCACEITIN").SetAsString("S");
  }
  Vd_Resultado_Plano();
}

// Sends the item dataset's pending changes; on a failure every unsent change is undone and the
// error passes on.
void TfrmPedidoInsp::EnviaItemInsAudit() {
  Showavi::ActiveShowAvi(1);
  try {
    Consiste::CheckResultServ(NetPedidoInsp.AppServer().Call("SetItemInsAudit", lib::TCallArg(cdsItemInsAudit.Delta())),
                              true, 0);
    if (cdsItemInsAudit.LogChanges) cdsItemInsAudit.MergeChangeLog();
    Showavi::DeactiveShowAvi();
  } catch (...) {
    Showavi::DeactiveShowAvi();
    cdsItemInsAudit.CancelUpdates();
    throw;
  }
}

void TfrmPedidoInsp::qryItemInsAuditAfterPost(db::TDataSet&) {
  if (cdsItemInsAudit.ChangeCount() > 0) EnviaItemInsAudit();

  // A changed item reopens its request inspection, started now unless it had a start.
  db::TDataSet& inspecao = cdsInspecAudit;
  if (Campo(inspecao, "IDINSPCONC") != "P" || EmptyString(Campo(inspecao, "DTINIRINSAUD"))) {
    Cli_MXT04400::boControle = false;
    try {
      inspecao.Edit();
      if (inspecao.FieldByName("DTINIRINSAUD").IsNull())
        inspecao.FieldByName("DTINIRINSAUD").SetAsDateTime(AteMinutos(Lib90500::DtServ("H")));
      inspecao.FieldByName("DTFINRINSAUD").Clear();
      inspecao.FieldByName("IDINSPCONC").SetAsString("P");
      inspecao.Post();
    } catch (...) {
      if (inspecao.Editing()) inspecao.Cancel();
      Cli_MXT04400::boControle = true;
      throw;
    }
    Cli_MXT04400::boControle = true;
  }

  const std::string branch = Campo(cdsAuditoria, "CDFILIAL");
  LoadFromServer(cdsVerifItemAudit, "GetVerifItemAudit", {branch, Campo(cdsAuditoria, "NRAUDITORIA")});
  if (!Campo(cdsAuditoria, "NRLOTEESTQ").empty() && EmptyString(Campo(cdsAuditoria, "NRORDPROD")))
    Consiste::CheckResultServ(
        NetPedidoInsp.AppServer().Call("GetUp_Lote", cdsVerifItemAudit.IsEmpty() ? "A" : "I", Zelmora::FiliProc(),
                                       Campo(cdsAuditoria, "NRLOTEESTQ"), Campo(cdsAuditoria, "NRSUBLOTE"),
                                       Campo(cdsAuditoria, "CDPRODUTO")),
        true, 0);
}

void TfrmPedidoInsp::qryItemInsAuditAfterCancel(db::TDataSet&) {
  cdsItemInsAudit.CancelUpdates();
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPedidoInsp::qryItemInsAuditAfterDelete(db::TDataSet&) {
  if (cdsItemInsAudit.ChangeCount() > 0) EnviaItemInsAudit();
}
