// The item grid of the items tab: its columns, which cell may be edited for which answer type, the
// column checks and lookups, the buttons that follow the item, and how its cells are painted.
#include "inspection/GridCells.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Pesquisa.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"

namespace {

using Consiste::EmptyString;

std::string Campo(const db::TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }

std::string CampoAtual(const ui::TDBGrid& grid) {
  const db::TField* field = grid.SelectedField();
  return field ? field->FieldName : std::string();
}

}  // namespace

void TfrmPedidoInsp::BuildItemGrid() {
  struct ColumnRow {
    const char* field;
    const char* title;
    int width;  // 0: the field's own width
    bool readOnly;
  };
  static constexpr ColumnRow kColumns[] = {
      {"IDOPCACEITIN", "Sit.", 20, true},       {"IDTPRESPINSP", "Tipo Resposta", 0, false},
      {"CDARVINSPEC", "Inspeção", 142, false},  {"VRRESPINSAUD", "Resultado", 68, false},
      {"CDRESPINSPEC", "Resposta", 163, false}, {"DSOBSINSAUDI", "Informado", 137, false},
      {"Limite", "Limite", 70, false},          {"CDOPERADOR", "Operador", 112, false},
  };
  for (const auto& row : kColumns) {
    ui::TColumn& column = dbgItem.AddColumn(row.field);
    column.Title.Caption = row.title;
    column.Width = row.width;
    column.ReadOnly = row.readOnly;
    column.ButtonStyle = ui::TColumnButtonStyle::None;
  }
  dbgItem.Column(Consiste::IndiceCol(dbgItem, "VRRESPINSAUD")).Title.Alignment = ui::TAlignment::RightJustify;
  dbgItem.Column(Consiste::IndiceCol(dbgItem, "CDOPERADOR")).ButtonStyle = ui::TColumnButtonStyle::Ellipsis;
  dbgItem.Options = ui::dgEditing | ui::dgTitles | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines | ui::dgTabs |
                    ui::dgAlwaysShowSelection | ui::dgConfirmDelete;
  dbgItem.SetColor(ui::clInfoBk);
  dbrDesc.ScrollBars = ui::TScrollStyle::Both;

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
  if (cdsInspecAudit.IsEmpty()) cdsItemInsAudit.Close();
}

void TfrmPedidoInsp::dbgItemExit(ui::TComponent&) {
  if (cdsItemInsAudit.Editing()) cdsItemInsAudit.Post();
}

void TfrmPedidoInsp::qryItemInsAuditAfterScroll(db::TDataSet& ds) {
  GridCells::ColumnButton(dbgItem, "CDRESPINSPEC", Campo(ds, "IDTPRESPINSP") != "VALR" && !PedidoCancelado());
  dbgItemColEnter(dbgItem);
}

void TfrmPedidoInsp::dtsItemInsAuditStateChange(db::TDataSource&) {
  GridCells::ColumnButton(dbgItem, "CDARVINSPEC", cdsItemInsAudit.State() == db::TDataSetState::Insert);
  dbrDesc.SetEnabled(cdsItemInsAudit.State() == db::TDataSetState::Browse);
}

// --- columns

void TfrmPedidoInsp::dbgItemColEnter(ui::TComponent&) {
  const std::string field = CampoAtual(dbgItem);
  const bool active = cdsItemInsAudit.Active() && !cdsItemInsAudit.IsEmpty();
  const std::string type = active ? Campo(cdsItemInsAudit, "IDTPRESPINSP") : std::string();
  // A sampled item takes a count in "Resultado", any other informed item a text in "Informado".
  auto comPlano = [&] { return type == "NADA" && PlanoDoItem(); };
  bool editing = true;
  if (field == "CDARVINSPEC") editing = cdsItemInsAudit.State() == db::TDataSetState::Insert;
  else if (field == "IDOPCACEITIN" || field == "Limite" || field == "IDTPRESPINSP") editing = false;
  else if (field == "VRRESPINSAUD") editing = type == "TEXT" ? false : type == "NADA" ? comPlano() : true;
  else if (field == "CDRESPINSPEC") editing = type == "TEXT";
  else if (field == "DSOBSINSAUDI") editing = type == "NADA" && !comPlano();
  if (editing)
    dbgItem.Options |= ui::dgEditing;
  else
    dbgItem.Options &= ~static_cast<ui::TGridOptions>(ui::dgEditing);
}

void TfrmPedidoInsp::dbgItemColExit(ui::TComponent&) {
  const std::string field = CampoAtual(dbgItem);
  const std::string type = Campo(cdsItemInsAudit, "IDTPRESPINSP");
  if (cdsItemInsAudit.Editing()) {
    if (field == "CDRESPINSPEC" && type == "TEXT") Vd_Resposta();
    if (field == "VRRESPINSAUD" && type == "VALR") Vd_Resultado();
    if (field == "VRRESPINSAUD" && type == "NADA") Vd_Resultado_Plano();
    if (field == "CDOPERADOR")
      Vd_Operador(false, cdsItemInsAudit.FieldByName("CDOPERADOR"), cdsItemInsAudit.FieldByName("NMOPERADOR"));
  }
  if (cdsItemInsAudit.State() == db::TDataSetState::Insert && field == "CDARVINSPEC") Vd_InspUltNiv(false);
}

void TfrmPedidoInsp::dbgItemEditButtonClick(ui::TComponent&) {
  db::TDataSet& item = cdsItemInsAudit;
  const std::string field = CampoAtual(dbgItem);
  auto editar = [&] {
    if (item.State() == db::TDataSetState::Browse) item.Edit();
  };
  if (field == "CDRESPINSPEC" && Campo(item, "IDTPRESPINSP") == "TEXT") {
    lib::TADOIBQuery& query = Lookups->qryResposta;
    query.Close();
    query.ParamByName("P_CDINSPECAO").SetAsString(Campo(item, "CDINSPECAO"));
    query.Open();
    editar();
    if (Pesquisa::Pesquisar(Lookups->dtsResposta, msgPadrao.Msg("Resposta") + "|" + msgPadrao.Msg("N_Resposta_Cad"))) {
      Copia(item, query, {"CDRESPINSPEC", "NMRESPINSPEC", "VRPONTRESINS", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES"});
      Aceite(item);
    }
  }
  if (field == "CDOPERADOR") {
    lib::TADOIBQuery& query = Lookups->qryOperador;
    query.Close();
    query.ParamByName("P_CDOPERADOR").Clear();
    query.Open();
    editar();
    if (Pesquisa::Pesquisar(Lookups->dtsOperador, msgPadrao.Msg("Operador") + "|" + msgPadrao.Msg("OperadorN_Cad")))
      Copia(item, query, {"CDOPERADOR", "NMOPERADOR"});
  }
  if (field == "CDARVINSPEC") {
    lib::TADOIBQuery& query = Lookups->qryInspUltNv;
    query.Close();
    query.ParamByName("P_CDNVINSPECAO").SetAsString(std::to_string(Zelmora::DBPictObj(Zelmora::kTipoInspecao).GetTtNiveis()));
    query.ParamByName("P_CDARVINSPEC").SetAsString(Campo(cdsInspecAudit, "CDARVINSPEC"));
    query.Open();
    if (Pesquisa::Pesquisar(Lookups->dtsinspUltNiv, msgPadrao.Msg("Analise")))
      Copia(item, query, {"CDINSPECAO", "NMINSPECAO", "CDARVINSPEC", "IDTPRESPINSP"});
  }
}

// --- painting

void TfrmPedidoInsp::dbgItemDrawColumnCell(ui::TComponent&, const ui::TRect& rect, int, ui::TColumn& column,
                                           ui::TGridDrawState state) {
  db::TField* field = column.Field();
  if (!field) return;
  ui::TCanvas& canvas = *dbgItem.Canvas();
  const db::TDataSet& item = cdsItemInsAudit;
  const std::string name = field->FieldName;
  // Codes show their names; the code itself only while it is typed.
  struct Named {
    const char* tested;
    const char* code;
    const char* shown;
  };
  static constexpr Named kNamed[] = {{"CDINSPECAO", "CDARVINSPEC", "NMINSPECAO"},
                                     {"CDOPERADOR", "CDOPERADOR", "NMOPERADOR"},
                                     {"CDRESPINSPEC", "CDRESPINSPEC", "NMRESPINSPEC"}};
  for (const Named& n : kNamed) {
    if (name != n.code) continue;
    std::string text;
    if (!item.FieldByName(n.tested).IsNull())
      text = dbgItem.EditorMode() && state == ui::gdSelected ? field->DisplayText() : Campo(item, n.shown);
    if (!EmptyString(field->AsString())) GridCells::DrawText(canvas, rect, text);
    return;
  }
  if (name == "IDOPCACEITIN" && !item.IsEmpty()) {
    const std::string acceptance = field->AsString();
    const ui::TBitmap* picture = acceptance == "S"   ? &imgOK.Picture
                                 : acceptance == "P" ? &imgPendente.Picture
                                 : acceptance == "N" ? &imgCancela.Picture
                                                     : nullptr;
    GridCells::DrawIcon(canvas, rect, picture);
  }
  if (name == "IDTPRESPINSP" && !EmptyString(field->AsString()))
    GridCells::DrawText(canvas, rect, msgPadrao.Msg(field->AsString()));
}
