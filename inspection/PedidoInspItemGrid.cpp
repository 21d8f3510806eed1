// The item grid of the items tab: its columns, which cell may be edited for which answer type, the
// column checks and the three lookups behind its buttons, how its cells are painted, and how it ties
// the toolbar and the description box to the items.
#include "inspection/GridCells.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Pesquisa.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"
#include "platform/rules/InspectionRules.h"
#include "platform/rules/StatusRules.h"

namespace {

using Consiste::EmptyString;
using PedidoInspRotinas::CampoAtual;

}  // namespace

void TfrmPedidoInsp::BuildItemGrid() {
  // Three of these columns hold codes but show names, and the answer type shows a message text;
  // dbgItemDrawColumnCell makes that change by field name. The names must match those tested in
  // the column rules, checks and button handler.
  static constexpr GridCells::ColumnRow kColumns[] = {
      {"IDOPCACEITIN", "Sit.", 20, true},       {"IDTPRESPINSP", "Tipo Resposta", 0, false},
      {"CDARVINSPEC", "Inspeção", 142, false},  {"VRRESPINSAUD", "Resultado", 68, false},
      {"CDRESPINSPEC", "Resposta", 163, false}, {"DSOBSINSAUDI", "Informado", 137, false},
      {"Limite", "Limite", 70, false},          {"CDOPERADOR", "Operador", 112, false},
  };
  GridCells::AddColumns(dbgItem, kColumns);
  dbgItem.Column(Consiste::IndiceCol(dbgItem, "VRRESPINSAUD")).SetTitleAlignment(ui::TAlignment::RightJustify);
  // The operator can be looked up in any state, so its button is fixed. The buttons of the
  // inspection and answer columns come and go with the dataset's state and the current item.
  dbgItem.Column(Consiste::IndiceCol(dbgItem, "CDOPERADOR")).SetButtonStyle(ui::TColumnButtonStyle::Ellipsis);
  dbgItem.SetOptions(ui::dgEditing | ui::dgTitles | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines | ui::dgTabs |
                     ui::dgAlwaysShowSelection | ui::dgConfirmDelete);
  dbgItem.SetColor(ui::clInfoBk);

  dbgItem.OnEnter = [this](ui::TComponent& s) { dbgItemEnter(s); };
  dbgItem.OnExit = [this](ui::TComponent& s) { dbgItemExit(s); };
  dbgItem.OnColEnter = [this](ui::TComponent& s) { dbgItemColEnter(s); };
  dbgItem.OnColExit = [this](ui::TComponent& s) { dbgItemColExit(s); };
  dbgItem.OnEditButtonClick = [this](ui::TComponent& s) { dbgItemEditButtonClick(s); };
  dbgItem.OnDrawColumnCell = [this](ui::TComponent& s, const ui::TRect& r, int c, ui::TColumn& col,
                                    ui::TGridDrawState st) { dbgItemDrawColumnCell(s, r, c, col, st); };
  dtsItemInsAudit.OnStateChange = [this](db::TDataSource& s) { dtsItemInsAuditStateChange(s); };
}

// --- entering and leaving

void TfrmPedidoInsp::dbgItemEnter(ui::TComponent&) {
  dtsPadrao.SetDataSet(&cdsItemInsAudit);
  dtsPadraoStateChange(dtsPadrao);
  // Items take their key from the current request inspection, so without one the item set is
  // closed. Code that can run after this has to allow for a closed set, as dbgItemColEnter does
  // with Active().
  if (cdsInspecAudit.IsEmpty()) cdsItemInsAudit.Close();
}

void TfrmPedidoInsp::dbgItemExit(ui::TComponent&) {
  // Posting here runs the whole of qryItemInsAuditBeforePost and, if that passes, sends the item
  // to the server, so merely leaving the grid can raise a check's message.
  if (cdsItemInsAudit.Editing()) cdsItemInsAudit.Post();
}

void TfrmPedidoInsp::qryItemInsAuditAfterScroll(db::TDataSet& ds) {
  const bool medido = ds.FieldByName("IDTPRESPINSP").AsString() == "VALR";
  const bool cancelado = rules::IsCancelled(cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString());
  GridCells::ColumnButton(dbgItem, "CDRESPINSPEC", !medido && !cancelado);
  dbgItemColEnter(dbgItem);
}

void TfrmPedidoInsp::dtsItemInsAuditStateChange(db::TDataSource&) {
  const db::TDataSetState state = cdsItemInsAudit.State();
  GridCells::ColumnButton(dbgItem, "CDARVINSPEC", state == db::TDataSetState::Insert);
  // The description box is open only while no item is being inserted or edited.
  dbrDesc.SetEnabled(state == db::TDataSetState::Browse);
  // A new item opens its inspection column to typing, a posted one closes it.
  dbgItemColEnter(dbgItem);
}

// --- columns

void TfrmPedidoInsp::dbgItemColEnter(ui::TComponent&) {
  const std::string field = CampoAtual(dbgItem);
  // With the set closed or empty the type becomes an empty string, and no field of a missing row
  // is read.
  const bool ativo = cdsItemInsAudit.Active() && !cdsItemInsAudit.IsEmpty();
  const std::string tipo = ativo ? cdsItemInsAudit.FieldByName("IDTPRESPINSP").AsString() : std::string();
  // The plan test reads the current item's own plan only where it decides.
  auto plano = [&] { return ativo && PodeTerPlano() && PlanoDoItem(); };
  // Columns that no rule below names, such as the operator, keep this default and stay open.
  bool editing = true;
  if (field == "CDARVINSPEC") editing = cdsItemInsAudit.State() == db::TDataSetState::Insert;
  if (field == "IDOPCACEITIN" || field == "Limite" || field == "IDTPRESPINSP") editing = false;
  // The result is closed for TEXT, open for NADA only when the item has a plan, and open for every
  // other type, VALR included.
  if (field == "VRRESPINSAUD") editing = tipo == "TEXT" ? false : tipo == "NADA" ? plano() : true;
  if (field == "CDRESPINSPEC") editing = tipo == "TEXT";
  // This is the other half of the NADA rule. With a plan the result column is open and the
  // informed text closed; without one it is the reverse, so a NADA item has one place for its
  // answer.
  if (field == "DSOBSINSAUDI") editing = tipo == "NADA" && !plano();
  dbgItem.SetOption(ui::dgEditing, editing);
}

void TfrmPedidoInsp::dbgItemColExit(ui::TComponent&) {
  const std::string field = CampoAtual(dbgItem);
  const std::string tipo = cdsItemInsAudit.FieldByName("IDTPRESPINSP").AsString();
  if (cdsItemInsAudit.Editing()) {
    // Each check runs only for the type whose answer belongs in that column. The same checks run
    // again in qryItemInsAuditBeforePost, since an item can be posted without its column being
    // left.
    if (field == "CDRESPINSPEC" && tipo == "TEXT") Vd_Resposta();
    if (field == "VRRESPINSAUD" && tipo == "VALR") Vd_Resultado();
    if (field == "VRRESPINSAUD" && tipo == "NADA") Vd_Resultado_Plano();
    if (field == "CDOPERADOR")
      Vd_Operador(false, cdsItemInsAudit.FieldByName("CDOPERADOR"), cdsItemInsAudit.FieldByName("NMOPERADOR"));
  }
  // The false lets the user leave an empty inspection column without a message; the save passes
  // true and insists on a code.
  if (cdsItemInsAudit.State() == db::TDataSetState::Insert && field == "CDARVINSPEC") Vd_InspUltNiv(false);
}

void TfrmPedidoInsp::dbgItemEditButtonClick(ui::TComponent&) {
  const std::string field = CampoAtual(dbgItem);
  db::TDataSet& item = cdsItemInsAudit;
  auto emEdicao = [&] {
    if (item.State() == db::TDataSetState::Browse) item.Edit();
  };
  if (field == "CDRESPINSPEC" && item.FieldByName("IDTPRESPINSP").AsString() == "TEXT") {
    lib::TADOIBQuery& query = Lookups->qryResposta;
    query.Close();
    query.ParamByName("P_CDINSPECAO").SetAsString(item.FieldByName("CDINSPECAO").AsString());
    query.Open();
    emEdicao();
    if (Pesquisa::Pesquisar(Lookups->dtsResposta, msgPadrao.Msg("Resposta") + "|" + msgPadrao.Msg("N_Resposta_Cad"))) {
      for (const db::TField* from :
           {&Lookups->qryRespostaCDRESPINSPEC, &Lookups->qryRespostaNMRESPINSPEC, &Lookups->qryRespostaVRPONTRESINS,
            &Lookups->qryRespostaIDFAIXRESINS, &Lookups->qryRespostaVRINIFAIXRES, &Lookups->qryRespostaVRFINFAIXRES})
        CopiaValor(item.FieldByName(from->FieldName), *from);
      if (!EmptyString(item.FieldByName("CDRESPINSPEC").AsString()))
        item.FieldByName("IDOPCACEITIN")
            .SetAsString(std::string(rules::ScoreAcceptance(item.FieldByName("VRPONTRESINS").AsFloat())));
    }
  }
  if (field == "CDOPERADOR") {
    lib::TADOIBQuery& query = Lookups->qryOperador;
    query.Close();
    query.ParamByName("P_CDOPERADOR").Clear();
    query.Open();
    emEdicao();
    if (Pesquisa::Pesquisar(Lookups->dtsOperador, msgPadrao.Msg("Operador") + "|" + msgPadrao.Msg("OperadorN_Cad"))) {
      item.FieldByName("CDOPERADOR").SetAsString(Lookups->qryOperadorCDOPERADOR.AsString());
      item.FieldByName("NMOPERADOR").SetAsString(Lookups->qryOperadorNMOPERADOR.AsString());
    }
  }
  if (field == "CDARVINSPEC") {
    lib::TADOIBQuery& query = Lookups->qryInspUltNv;
    query.Close();
    query.ParamByName("P_CDNVINSPECAO")
        .SetAsString(std::to_string(Zelmora::DBPictObj(Zelmora::kTipoInspecao).GetTtNiveis()));
    query.ParamByName("P_CDARVINSPEC").SetAsString(cdsInspecAudit.FieldByName("CDARVINSPEC").AsString());
    query.Open();
    if (Pesquisa::Pesquisar(Lookups->dtsinspUltNiv, msgPadrao.Msg("Analise"))) {
      for (const db::TField* from : {&Lookups->qryInspUltNvCDINSPECAO, &Lookups->qryInspUltNvNMINSPECAO,
                                     &Lookups->qryInspUltNvCDARVINSPEC, &Lookups->qryInspUltNvIDTPRESPINSP})
        CopiaValor(item.FieldByName(from->FieldName), *from);
    }
  }
}

// --- painting

void TfrmPedidoInsp::dbgItemDrawColumnCell(ui::TComponent&, const ui::TRect& rect, int, ui::TColumn& column,
                                           ui::TGridDrawState state) {
  db::TField* field = column.Field();
  if (!field) return;
  db::TDataSet& item = cdsItemInsAudit;
  ui::TCanvas& canvas = *dbgItem.Canvas();
  // A cell whose field is "code" shows the value of "name", and its text stays empty while
  // "tested" is null. For the inspection the tested field is CDINSPECAO rather than the typed tree
  // code, so a code not yet resolved shows no name.
  struct NameColumn {
    const char* tested;
    const char* code;
    const char* name;
  };
  static constexpr NameColumn kNames[] = {{"CDINSPECAO", "CDARVINSPEC", "NMINSPECAO"},
                                          {"CDOPERADOR", "CDOPERADOR", "NMOPERADOR"},
                                          {"CDRESPINSPEC", "CDRESPINSPEC", "NMRESPINSPEC"}};
  for (const auto& names : kNames) {
    if (field->FieldName != names.code) continue;
    std::string text;
    // While its code is typed the cell shows the code; otherwise the name.
    if (!item.FieldByName(names.tested).IsNull())
      text = dbgItem.EditorMode() && state == ui::gdSelected ? field->DisplayText()
                                                             : item.FieldByName(names.name).AsString();
    if (!EmptyString(field->AsString())) GridCells::DrawText(canvas, rect, text);
    // A field matches one row of the table at most, and these columns need none of the painting
    // below.
    return;
  }
  if (field->FieldName == "IDOPCACEITIN" && !item.IsEmpty()) {
    const std::string aceite = field->AsString();
    // The letters are those written elsewhere: P for a new item or an empty answer, S or N from an
    // answer's points. Other values give a null picture.
    const ui::TBitmap* picture = aceite == "S"   ? &imgOK.Picture()
                                 : aceite == "P" ? &imgPendente.Picture()
                                 : aceite == "N" ? &imgCancela.Picture()
                                                 : nullptr;
    GridCells::DrawIcon(canvas, rect, picture);
  }
  // The type code doubles as the message key, so an item of type VALR shows the text of message
  // VALR.
  if (field->FieldName == "IDTPRESPINSP" && !EmptyString(field->AsString()))
    GridCells::DrawText(canvas, rect, msgPadrao.Msg(field->AsString()));
}
