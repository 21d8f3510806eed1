// The items of a request inspection: their defaults, the checks of the item's inspection and of a
// standard answer, the order of the checks before a save, and what a save or delete sends: the item,
// the request inspection reopened as pending, and the lot status.
#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Tabvalid.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"
#include "platform/rules/InspectionRules.h"
#include "platform/rules/StatusRules.h"

namespace {

using Consiste::EmptyString;

bool Cancelado(const db::TDataSet& request) {
  return rules::IsCancelled(request.FieldByName("IDSTATUSAUDI").AsString());
}

// A date value of 0 counts as missing just as null does, so a start field holding 0 is filled
// again by ReabreInspecao.
bool SemMomento(const db::TField& field) { return field.IsNull() || field.AsDateTime() == 0; }

}  // namespace

void TfrmPedidoInsp::WireItemInsAuditEvents() {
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
  // This event sits on a field of the lookup module, not of the item set. It captures this form,
  // so it must not fire after the form is gone.
  Lookups->qryRespostaVRPONTRESINS.OnGetText = [this](db::TField& f, std::string& t, bool d) {
    qryRespostaVRPONTRESINSGetText(f, t, d);
  };
}

// Giving the grid focus can fire dbgItemEnter, which points the toolbar at the items. A field
// without a column gives a negative index, and then only the focus moves.
void TfrmPedidoInsp::FocaItem(const char* field) {
  dbgItem.SetFocus();
  if (const int col = Consiste::IndiceCol(dbgItem, field); col >= 0) dbgItem.SetSelectedIndex(col);
}

// --- validations

void TfrmPedidoInsp::Vd_InspUltNiv(bool required) {
  db::TDataSet& item = cdsItemInsAudit;
  db::TField& tree = item.FieldByName("CDARVINSPEC");
  // The focus moves before the message, so the user is already on the cell to correct.
  auto fail = [this](const char* key) {
    FocaItem("CDARVINSPEC");
    Report(key);
  };
  if (EmptyString(tree.AsString())) {
    // Type, key and name all derive from the code, so they are emptied with it; otherwise the item
    // would keep the answer type of an inspection it no longer names.
    for (const char* field : {"IDTPRESPINSP", "CDINSPECAO", "NMINSPECAO"}) item.FieldByName(field).Clear();
    if (required) fail("Analise_Deve");
    return;
  }
  // ValidEx raises its own error, so it is caught only to move the focus to the column and is then
  // passed on unchanged.
  try {
    Tabvalid::ValidEx(Zelmora::kTipoInspecao, tree.AsString());
  } catch (...) {
    FocaItem("CDARVINSPEC");
    throw;
  }
  const lib::TDBPicture structure = Zelmora::DBPictObj(Zelmora::kTipoInspecao);
  const int levels = structure.GetTtNiveis();
  lib::TADOIBQuery& query = Lookups->qryVdInspecao;
  query.Close();
  // An item's inspection must be on the last level, so the full level count is the level asked
  // for.
  query.ParamByName("P_CDNVINSPECAO").SetAsString(std::to_string(levels));
  query.ParamByName("P_CDARVINSPEC").SetAsString(tree.AsString());
  query.Open();
  if (query.IsEmpty()) {
    // An unknown code must not keep the key and name of the inspection that was there before.
    item.FieldByName("CDINSPECAO").Clear();
    item.FieldByName("NMINSPECAO").Clear();
    fail("Analise_N_Cad");
  }
  item.FieldByName("IDTPRESPINSP").SetAsString(Lookups->qryVdInspecaoIDTPRESPINSP.AsString());
  item.FieldByName("CDINSPECAO").SetAsString(Lookups->qryVdInspecaoCDINSPECAO.AsString());
  item.FieldByName("NMINSPECAO").SetAsString(Lookups->qryVdInspecaoNMINSPECAO.AsString());
  // The item's inspection must lie right under the request inspection's.
  const std::string parent = db::Trim(cdsInspecAudit.FieldByName("CDARVINSPEC").AsString());
  // The code is cut to the length TamAcNivel gives for the level above the last. With three levels
  // and a length of 4, 010203 gives 0102, which must equal the parent's trimmed code. A code
  // shorter than that length is compared whole.
  const std::string prefix = db::Trim(tree.AsString()).substr(0, structure.TamAcNivel(levels - 1));
  if (prefix != parent) fail("NivAnt_Inv");
  // The server is asked whether this request inspection already has an item with the code, and any
  // row returned means a duplicate. Both callers run this method only while inserting; on a saved
  // item the search could find the item itself.
  LoadFromServer(
      Lookups->cdsVdInspUltNiv, "GetVdInspUltNiv",
      {cdsInspecAudit.FieldByName("CDFILIAL").AsString(), cdsInspecAudit.FieldByName("NRAUDITORIA").AsString(),
       cdsInspecAudit.FieldByName("NRINSPECAUDI").AsString(), tree.AsString()});
  if (!Lookups->cdsVdInspUltNiv.IsEmpty()) fail("Inspec_jcad");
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
  query.ParamByName("P_CDINSPECAO").SetAsString(item.FieldByName("CDINSPECAO").AsString());
  query.ParamByName("P_CDRESPINSPEC").SetAsString(code.AsString());
  query.Open();
  if (query.IsEmpty()) {
    FocaItem("CDRESPINSPEC");
    Report("Resposta_N_Cad");
  }
  for (const db::TField* from :
       {&Lookups->qryVdRespostaCDRESPINSPEC, &Lookups->qryVdRespostaIDFAIXRESINS, &Lookups->qryVdRespostaVRINIFAIXRES,
        &Lookups->qryVdRespostaVRFINFAIXRES, &Lookups->qryVdRespostaNMRESPINSPEC, &Lookups->qryVdRespostaVRPONTRESINS})
    CopiaValor(item.FieldByName(from->FieldName), *from);
  if (!EmptyString(code.AsString()))
    item.FieldByName("IDOPCACEITIN")
        .SetAsString(std::string(rules::ScoreAcceptance(item.FieldByName("VRPONTRESINS").AsFloat())));
}

// --- the record's events

void TfrmPedidoInsp::qryItemInsAuditNewRecord(db::TDataSet& ds) {
  // A new item starts pending and under the current operator. Its three key fields come from the
  // current request inspection, so that dataset must be on the right row when the insert begins.
  ds.FieldByName("IDOPCACEITIN").SetAsString("P");
  for (const char* key : {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI"})
    ds.FieldByName(key).SetAsString(cdsInspecAudit.FieldByName(key).AsString());
  ds.FieldByName("CDOPERADOR").SetAsString(Zelmora::Operador());
  ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
}

void TfrmPedidoInsp::qryItemInsAuditBeforeInsert(db::TDataSet&) {
  // EAbort stops the insert before a row exists, so there is nothing to undo. It is thrown before
  // the focus moves.
  if (Cancelado(cdsAuditoria)) throw db::EAbort();
  FocaItem("CDARVINSPEC");
}

void TfrmPedidoInsp::qryItemInsAuditBeforeEdit(db::TDataSet&) {
  if (Cancelado(cdsAuditoria)) throw db::EAbort();
}

void TfrmPedidoInsp::qryItemInsAuditBeforeDelete(db::TDataSet&) {
  if (Cancelado(cdsAuditoria)) throw db::EAbort();
}

void TfrmPedidoInsp::qryItemInsAuditAfterEdit(db::TDataSet& ds) {
  // Only a blank operator is filled; editing another operator's item leaves that operator in
  // place.
  if (!EmptyString(ds.FieldByName("CDOPERADOR").AsString())) return;
  ds.FieldByName("CDOPERADOR").SetAsString(Zelmora::Operador());
  ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
}

void TfrmPedidoInsp::qryItemInsAuditBeforePost(db::TDataSet& ds) {
  const std::string tipo = ds.FieldByName("IDTPRESPINSP").AsString();
  // The inspection is checked first because it fills CDINSPECAO, which Vd_Resposta needs for its
  // own search. Saved items skip this check, since their inspection column is closed.
  if (ds.State() == db::TDataSetState::Insert) Vd_InspUltNiv(true);
  if (tipo == "VALR") Vd_Resultado();
  Vd_Operador(true, ds.FieldByName("CDOPERADOR"), ds.FieldByName("NMOPERADOR"));
  if (tipo == "TEXT") Vd_Resposta();
  if (tipo == "NADA") {
    const bool informado = EmptyString(ds.FieldByName("DSOBSINSAUDI").AsString());
    // Without a plan the informed text is the answer; with one, the count (or nothing) is.
    const bool semPlano = !PodeTerPlano() || !PlanoDoItem();
    if (semPlano && informado) {
      FocaItem("DSOBSINSAUDI");
      Report("Campo_deve");
    }
    ds.FieldByName("IDOPCACEITIN").SetAsString("S");
  }
  // This runs for every type and comes last, so any situation it writes stands over the S set
  // above.
  Vd_Resultado_Plano();
}

// --- what the server receives

void TfrmPedidoInsp::EnviaItens() {
  Showavi::ActiveShowAvi(1);
  try {
    // Only the logged changes travel, not the whole set. The log is merged after the result has
    // been checked, which brings ChangeCount back to zero, so the next save does not send the same
    // changes again.
    Consiste::CheckResultServ(NetPedidoInsp.AppServer().Call("SetItemInsAudit", cdsItemInsAudit.Delta()), true, 0);
    if (cdsItemInsAudit.LogChanges) cdsItemInsAudit.MergeChangeLog();
    Showavi::DeactiveShowAvi();
  } catch (...) {
    Showavi::DeactiveShowAvi();
    // When the server refuses, the logged changes are dropped and the grid returns to the last
    // accepted data. The wait display is closed on this path too, and the error goes on to the
    // caller.
    cdsItemInsAudit.CancelUpdates();
    throw;
  }
}

void TfrmPedidoInsp::ReabreInspecao() {
  db::TDataSet& inspecao = cdsInspecAudit;
  if (inspecao.IsEmpty()) return;
  // An inspection already pending with a start moment needs no change, so repeated item saves do
  // not post it again. A concluded one goes on: it becomes P, loses its conclusion and keeps its
  // start.
  if (inspecao.FieldByName("IDINSPCONC").AsString() == "P" && !SemMomento(inspecao.FieldByName("DTINIRINSAUD"))) return;
  // The flag is shared beyond this form's objects and must be true again on every way out. A
  // return added inside the try would leave it false.
  Cli_MXT04400::boControle = false;
  try {
    inspecao.Edit();
    db::TField& inicio = inspecao.FieldByName("DTINIRINSAUD");
    if (SemMomento(inicio)) {
      // The server's moment cut to whole minutes, as a person would type it.
      const std::string minuto = db::FormatDateTime("dd/mm/yyyy hh:nn", Lib90500::DtServ("H"));
      // For example, 14:37:52 is stored as 14:37:00. Text that cannot be parsed gives 0, which
      // SemMomento still treats as no moment.
      inicio.SetAsDateTime(db::ParseDateTime(minuto).value_or(0));
    }
    inspecao.FieldByName("DTFINRINSAUD").Clear();
    inspecao.FieldByName("IDINSPCONC").SetAsString("P");
    inspecao.Post();
  } catch (...) {
    // The half-made edit is cancelled while the flag is still false, and the flag goes back up
    // before the error is passed on.
    if (inspecao.Editing()) inspecao.Cancel();
    Cli_MXT04400::boControle = true;
    throw;
  }
  Cli_MXT04400::boControle = true;
}

void TfrmPedidoInsp::qryItemInsAuditAfterPost(db::TDataSet&) {
  // The item goes first: if the server refuses it, the exception leaves here with the inspection
  // not reopened and the lot untouched. With no logged changes nothing is sent, but the two steps
  // below still run.
  if (cdsItemInsAudit.ChangeCount() > 0) EnviaItens();
  ReabreInspecao();
  LotePorItens();
}

void TfrmPedidoInsp::qryItemInsAuditAfterCancel(db::TDataSet&) {
  // Cancelling drops every change still in the log, not just the row being edited, and the toolbar
  // is then refreshed by hand.
  cdsItemInsAudit.CancelUpdates();
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPedidoInsp::qryItemInsAuditAfterDelete(db::TDataSet&) {
  // A delete sends the logged removal and stops there; the inspection's situation and the lot are
  // handled in AfterPost.
  if (cdsItemInsAudit.ChangeCount() > 0) EnviaItens();
}
