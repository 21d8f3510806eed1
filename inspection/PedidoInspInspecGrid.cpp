// The inspections grid of the items tab: its columns, which cell may be edited when, the column
// checks and buttons, its keys, how two of its columns are painted, and how it ties the toolbar to
// the request inspections.
#include <cstdint>

#include "inspection/GridCells.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Pesquisa.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"

namespace {

using PedidoInspRotinas::CampoAtual;
using PedidoInspRotinas::TemCINS;

// Both digit ranges are needed because the main row and the numeric keypad send different key
// codes: 5 arrives as 53 from the row and as 101 from the keypad. Without the second range, a
// keypad digit would not open the picker.
bool Digito(ui::TKey key) { return (key >= '0' && key <= '9') || (key >= ui::VK_NUMPAD0 && key <= ui::VK_NUMPAD9); }

}  // namespace

void TfrmPedidoInsp::BuildInspecAuditGrid() {
  // The field names here are the keys the rest of the class works with: the column rules, buttons
  // and painting compare CampoAtual or FieldName with these strings, so a field renamed here must
  // be renamed there too.
  static constexpr GridCells::ColumnRow kColumns[] = {
      {"IDINSPCONC", "Sit.", 20, true},          {"CDARVINSPEC", "Inspeção", 190, false},
      {"DTINIRINSAUD", "Dt. Início", 0, false},  {"DTFINRINSAUD", "Dt. Conclusão", 0, false},
      {"TEMPO", "Tempo Gasto", 68, false},       {"NMOPERADOR", "Operador", 143, true},
      {"DSINSPECAUDI", "Descrição", 222, false},
  };
  GridCells::AddColumns(dbgInspecAudit, kColumns);
  // The columns are found by field name, so this and the button styles below must come after
  // AddColumns. The inspection column gets no fixed button here, since its button follows the
  // dataset's state in dtsInspecAuditStateChange.
  dbgInspecAudit.Column(Consiste::IndiceCol(dbgInspecAudit, "TEMPO")).SetAlignment(ui::TAlignment::RightJustify);
  for (const char* moment : {"DTINIRINSAUD", "DTFINRINSAUD"})
    dbgInspecAudit.Column(Consiste::IndiceCol(dbgInspecAudit, moment)).SetButtonStyle(ui::TColumnButtonStyle::Ellipsis);
  dbgInspecAudit.SetOptions(ui::dgEditing | ui::dgTitles | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                            ui::dgTabs | ui::dgAlwaysShowSelection | ui::dgConfirmDelete);
  dbgInspecAudit.SetColor(ui::clInfoBk);

  dbgInspecAudit.OnEnter = [this](ui::TComponent& s) { dbgInspecAuditEnter(s); };
  dbgInspecAudit.OnExit = [this](ui::TComponent& s) { dbgInspecAuditExit(s); };
  dbgInspecAudit.OnColEnter = [this](ui::TComponent& s) { dbgInspecAuditColEnter(s); };
  dbgInspecAudit.OnColExit = [this](ui::TComponent& s) { dbgInspecAuditColExit(s); };
  dbgInspecAudit.OnEditButtonClick = [this](ui::TComponent& s) { dbgInspecAuditEditButtonClick(s); };
  dbgInspecAudit.OnDrawColumnCell = [this](ui::TComponent& s, const ui::TRect& r, int c, ui::TColumn& col,
                                           ui::TGridDrawState st) { dbgInspecAuditDrawColumnCell(s, r, c, col, st); };
  dbgInspecAudit.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) {
    dbgInspecAuditKeyDown(s, k, sh);
  };
  dtsInspecAudit.OnStateChange = [this](db::TDataSource& s) { dtsInspecAuditStateChange(s); };
}

// --- entering and leaving

void TfrmPedidoInsp::dbgInspecAuditEnter(ui::TComponent&) {
  // dtsPadrao is shared with the item grid, and whichever grid is entered last owns it. The state
  // handler is then called directly so that the toolbar reflects this dataset at once.
  dtsPadrao.SetDataSet(&cdsInspecAudit);
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPedidoInsp::dbgInspecAuditExit(ui::TComponent&) {
  // Leaving the grid saves the open row instead of dropping it, so errors raised by Post surface
  // at this point.
  if (cdsInspecAudit.Editing()) cdsInspecAudit.Post();
}

void TfrmPedidoInsp::dtsInspecAuditStateChange(db::TDataSource&) {
  // The inspection is chosen while the row is being inserted. Afterwards the button goes away and
  // dbgInspecAuditColEnter closes the cell, so both must test the same state.
  GridCells::ColumnButton(dbgInspecAudit, "CDARVINSPEC", cdsInspecAudit.State() == db::TDataSetState::Insert);
  // A new row opens its inspection column to typing, a posted one closes it.
  dbgInspecAuditColEnter(dbgInspecAudit);
}

// --- columns

void TfrmPedidoInsp::dbgInspecAuditColEnter(ui::TComponent&) {
  // dgEditing belongs to the whole grid, not to one column, so it is worked out again on each
  // column change and each state change. Fields not named below stay open; the situation and the
  // time spent are closed in every state.
  const std::string field = CampoAtual(dbgInspecAudit);
  bool editing = true;
  if (field == "CDARVINSPEC") editing = cdsInspecAudit.State() == db::TDataSetState::Insert;
  if (field == "IDINSPCONC" || field == "TEMPO") editing = false;
  dbgInspecAudit.SetOption(ui::dgEditing, editing);
}

void TfrmPedidoInsp::dbgInspecAuditColExit(ui::TComponent&) {
  const std::string field = CampoAtual(dbgInspecAudit);
  // This is the same insert condition that opens the column in dbgInspecAuditColEnter, so the
  // inspection is checked just where it could have been typed.
  if (cdsInspecAudit.State() == db::TDataSetState::Insert && field == "CDARVINSPEC") Vd_Inspecao(false);
  // The concluding operator follows the conclusion moment. Leaving the column with a moment in it
  // writes the current operator's code and name, replacing earlier ones; leaving it empty clears
  // both, so an inspection without a conclusion keeps no concluding operator.
  if (cdsInspecAudit.Editing() && field == "DTFINRINSAUD") {
    db::TField& conclusao = cdsInspecAudit.FieldByName("DTFINRINSAUD");
    // A moment can be missing in two ways, as null or as the date value 0, and both count as no
    // conclusion.
    if (conclusao.IsNull() || conclusao.AsDateTime() == 0) {
      cdsInspecAudit.FieldByName("CDOPECONCINS").Clear();
      cdsInspecAudit.FieldByName("NMOPERADOR").Clear();
    } else {
      cdsInspecAudit.FieldByName("CDOPECONCINS").SetAsString(Zelmora::Operador());
      cdsInspecAudit.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
    }
  }
}

std::optional<double> TfrmPedidoInsp::EscolheDataHora(const std::string& mode) {
  // The module writes the moment into the cell whose address it is given; 0 means none was chosen.
  double cell = 0;
  // The address travels as a 64-bit integer inside a variant. The local cell must therefore stay
  // in scope until LoadBPL returns, and its value is read right after that call.
  db::VariantList args{db::Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&cell))),
                       db::Variant(mode), db::Variant(0)};
  Zelmora::LoadBPL("ZRC31000", args);
  if (cell == 0) return std::nullopt;
  return cell;
}

void TfrmPedidoInsp::DataHoraDoSeletor(const char* field, const std::string& mode) {
  // The row enters edit before the picker opens, so if Edit is refused the picker does not appear.
  // A row already being inserted or edited keeps its state.
  if (cdsInspecAudit.State() == db::TDataSetState::Browse) cdsInspecAudit.Edit();
  // When no moment is chosen the field keeps its value, but a row put into edit above stays in
  // edit.
  if (const auto moment = EscolheDataHora(mode)) cdsInspecAudit.FieldByName(field).SetAsDateTime(*moment);
}

void TfrmPedidoInsp::dbgInspecAuditEditButtonClick(ui::TComponent&) {
  const std::string field = CampoAtual(dbgInspecAudit);
  if (field == "CDARVINSPEC" && cdsInspecAudit.State() == db::TDataSetState::Insert) {
    lib::TADOIBQuery& query = Lookups->qryInspecao;
    query.Close();
    // Request inspections sit one level above the last of the structure, while their items sit on
    // the last. With three levels this lookup asks for level 2 and the item grid's lookup for
    // level 3.
    query.ParamByName("P_CDNVINSPECAO")
        .SetAsString(std::to_string(Zelmora::DBPictObj(Zelmora::kTipoInspecao).GetTtNiveis() - 1));
    // A parameter keeps its value between openings, so it is cleared before the list is opened.
    query.ParamByName("P_CDARVINSPEC").Clear();
    query.Open();
    if (Pesquisa::Pesquisar(Lookups->dtsInspecao, msgPadrao.Msg("Analise") + "|" + msgPadrao.Msg("AnaliseN_Cad"))) {
      // The three fields must change together: the tree code is what is typed, CDINSPECAO
      // identifies the inspection, and NMINSPECAO is what the cell paints.
      cdsInspecAudit.FieldByName("CDARVINSPEC").SetAsString(Lookups->qryInspecaoCDARVINSPEC.AsString());
      cdsInspecAudit.FieldByName("CDINSPECAO").SetAsString(Lookups->qryInspecaoCDINSPECAO.AsString());
      cdsInspecAudit.FieldByName("NMINSPECAO").SetAsString(Lookups->qryInspecaoNMINSPECAO.AsString());
    }
  }
  // The conclusion can be picked only when TemCINS allows it, and the digit shortcut in
  // dbgInspecAuditKeyDown keeps the same condition. The start moment has no such condition.
  if (field == "DTFINRINSAUD" && TemCINS()) DataHoraDoSeletor("DTFINRINSAUD", "O");
  if (field == "DTINIRINSAUD") DataHoraDoSeletor("DTINIRINSAUD", "");
}

// --- keys

void TfrmPedidoInsp::dbgInspecAuditKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState shift) {
  // A key that AltPaginaInspecAudit reports as handled goes no further, so it cannot also open the
  // picker.
  if (AltPaginaInspecAudit(key, shift)) return;
  // A digit in the conclusion column opens the picker instead of typing a moment by hand.
  if (CampoAtual(dbgInspecAudit) == "DTFINRINSAUD" && Digito(key) && TemCINS()) DataHoraDoSeletor("DTFINRINSAUD", "O");
}

// --- painting

void TfrmPedidoInsp::dbgInspecAuditDrawColumnCell(ui::TComponent&, const ui::TRect& rect, int, ui::TColumn& column,
                                                  ui::TGridDrawState state) {
  db::TField* field = column.Field();
  // A column that is not bound to a field has nothing to paint.
  if (!field) return;
  ui::TCanvas& canvas = *dbgInspecAudit.Canvas();
  if (field->FieldName == "CDARVINSPEC") {
    const std::string name = cdsInspecAudit.FieldByName("NMINSPECAO").AsString();
    std::string text;
    // While its code is typed the cell shows the code; otherwise the inspection's name.
    if (!field->IsNull()) text = dbgInspecAudit.EditorMode() && state == ui::gdSelected ? field->DisplayText() : name;
    // The test is on the name, not on the code, so a code whose inspection has not been resolved
    // yet paints nothing here.
    if (!Consiste::EmptyString(name)) GridCells::DrawText(canvas, rect, text);
    return;
  }
  // An empty dataset has no situation to show, so no icon is drawn for it.
  if (field->FieldName == "IDINSPCONC" && !cdsInspecAudit.IsEmpty()) {
    const std::string situation = field->AsString();
    // S, N and P each have a picture, and other values give a null picture. P is also the value
    // ReabreInspecao writes when a changed item reopens the inspection.
    const ui::TBitmap* picture = situation == "S"   ? &imgOK.Picture()
                                 : situation == "N" ? &imgCancela.Picture()
                                 : situation == "P" ? &imgPendente.Picture()
                                                    : nullptr;
    GridCells::DrawIcon(canvas, rect, picture);
  }
}
