/*
 * Edits a report definition through controls and two in-memory datasets shown in grids, one for
 * the columns and one for the groups. The constructor builds the controls, defines the dataset
 * fields and then calls Load, which copies result_ into them. Saving runs the other way:
 * sbtSalvarClick reads title, page setup and rows into a separate copy and puts that into result_
 * as its last step before closing with mrOk. Result() therefore returns the definition passed in
 * until a save has gone through.
 */
#include "platform/lib/TfrmReportEditor.h"

#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"

namespace lib {

namespace {

// Indexed by the numeric value of TReportAlign, so the order here must follow that enum. The same
// words are shown in the grid and matched again on saving: value 1 is shown as "centro", and
// "centro" is turned back into 1.
constexpr const char* kAlignNames[] = {"esquerda", "centro", "direita"};

template <class T>
T& Placed(ui::TForm& form, ui::TWinControl& parent, const char* name, int left, int top, int width, int height) {
  T& c = form.Make<T>(name, &parent);
  c.SetBounds(left, top, width, height);
  return c;
}

ui::TSpeedButton& Button(ui::TForm& form, ui::TPanel& panel, const char* name, const char* caption, int left) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetCaption(caption);
  b.Flat = true;
  b.SetBounds(left, 4, 80, 25);
  return b;
}

// Rows of a dataset, each read through `read` with the row current.
template <class F>
void EachRow(db::TDataSet& ds, F read) {
  // Has to come before First, so that a row still being edited is settled before the cursor moves.
  // The walk moves the dataset's own cursor, which is why `read` takes no argument and uses
  // FieldByName on the current row.
  ds.CheckBrowseMode();
  for (ds.First(); !ds.Eof(); ds.Next()) read();
}

}  // namespace

// Members are initialised in the order the class declares them, so panBotoes exists before the two
// buttons placed on it, and result_ is filled before the body calls Load.
TfrmReportEditor::TfrmReportEditor(ui::TComponent* owner, std::string name, const TReportDefinition& definition)
    : ui::TForm(owner, std::move(name)),
      lblTitulo(Placed<ui::TLabel>(*this, *this, "lblTitulo", 8, 12, 60, 13)),
      edtTitulo(Placed<ui::TEdit>(*this, *this, "edtTitulo", 80, 8, 480, 21)),
      lblPagina(Placed<ui::TLabel>(*this, *this, "lblPagina", 8, 40, 60, 13)),
      cbbPapel(Placed<ui::TComboBox>(*this, *this, "cbbPapel", 80, 36, 100, 21)),
      cbbOrientacao(Placed<ui::TComboBox>(*this, *this, "cbbOrientacao", 190, 36, 100, 21)),
      lblColunas(Placed<ui::TLabel>(*this, *this, "lblColunas", 8, 68, 120, 13)),
      dbgColunas(Placed<ui::TDBGrid>(*this, *this, "dbgColunas", 8, 84, 600, 200)),
      lblGrupos(Placed<ui::TLabel>(*this, *this, "lblGrupos", 8, 292, 120, 13)),
      dbgGrupos(Placed<ui::TDBGrid>(*this, *this, "dbgGrupos", 8, 308, 600, 100)),
      panBotoes(Make<ui::TPanel>("panBotoes", this)),
      sbtSalvar(Button(*this, panBotoes, "sbtSalvar", "&Salvar", 4)),
      sbtCancelar(Button(*this, panBotoes, "sbtCancelar", "&Cancelar", 88)),
      result_(definition) {
  SetCaption("Editar relatório - " + definition.code);
  SetBounds(0, 0, 620, 460);
  lblTitulo.SetCaption("Título");
  lblPagina.SetCaption("Página");
  lblColunas.SetCaption("Colunas");
  lblGrupos.SetCaption("Agrupamento");
  cbbPapel.Style = cbbOrientacao.Style = ui::TComboStyle::DropDownList;
  // Positions carry the meaning here: Load and sbtSalvarClick take index 1 as Letter and, in the
  // next list, index 1 as Landscape. Reordering or inserting items needs the same change in both
  // methods.
  cbbPapel.SetItems({"A4", "Carta"});
  cbbOrientacao.SetItems({"Retrato", "Paisagem"});
  panBotoes.SetAlign(ui::TAlign::Bottom);
  panBotoes.SetHeight(34);
  cdsColunas.AddField("CAMPO", db::TFieldType::String, 30).DisplayLabel = "Campo";
  cdsColunas.AddField("TITULO", db::TFieldType::String, 60).DisplayLabel = "Título";
  cdsColunas.AddField("LARGURA", db::TFieldType::Float).DisplayLabel = "Largura (mm)";
  cdsColunas.AddField("ALINHAMENTO", db::TFieldType::String, 10).DisplayLabel = "Alinhamento";
  cdsColunas.AddField("FORMATO", db::TFieldType::String, 40).DisplayLabel = "Formato";
  cdsGrupos.AddField("CAMPO", db::TFieldType::String, 30).DisplayLabel = "Campo";
  cdsGrupos.AddField("CABECALHO", db::TFieldType::String, 120).DisplayLabel = "Cabeçalho";
  cdsGrupos.AddField("TOTAIS", db::TFieldType::String, 120).DisplayLabel = "Totais";
  dbgColunas.SetDataSource(&dtsColunas);
  dbgGrupos.SetDataSource(&dtsGrupos);
  sbtSalvar.OnClick = [this](ui::TComponent& s) { sbtSalvarClick(s); };
  sbtCancelar.OnClick = [this](ui::TComponent&) { SetModalResult(ui::mrCancel); };
  // Must follow the AddField calls, because Load creates the datasets from the fields defined so
  // far and then looks them up by name.
  Load();
}

void TfrmReportEditor::Load() {
  edtTitulo.SetText(result_.title);
  cbbPapel.SetItemIndex(result_.pageSize == TPageSize::Letter ? 1 : 0);
  cbbOrientacao.SetItemIndex(result_.orientation == TPageOrientation::Landscape ? 1 : 0);
  cdsColunas.CreateDataSet();
  for (const auto& c : result_.columns) {
    cdsColunas.Append();
    cdsColunas.FieldByName("CAMPO").SetAsString(c.field);
    cdsColunas.FieldByName("TITULO").SetAsString(c.caption);
    cdsColunas.FieldByName("LARGURA").SetAsFloat(c.width);
    // No range check is made, so align must be one of the three values that kAlignNames covers.
    cdsColunas.FieldByName("ALINHAMENTO").SetAsString(kAlignNames[static_cast<int>(c.align)]);
    cdsColunas.FieldByName("FORMATO").SetAsString(c.format);
    cdsColunas.Post();
  }
  // Appending leaves the cursor on the last row; this puts the grid back at the top.
  cdsColunas.First();
  cdsGrupos.CreateDataSet();
  for (const auto& g : result_.groups) {
    cdsGrupos.Append();
    cdsGrupos.FieldByName("CAMPO").SetAsString(g.field);
    cdsGrupos.FieldByName("CABECALHO").SetAsString(g.header);
    std::string totals;
    // Joins the totals into one editable text: "A" and "B" become "A; B". Saving splits at the
    // semicolon and trims the blanks, which restores the two entries.
    for (const auto& t : g.totals) totals += (totals.empty() ? "" : "; ") + t;
    cdsGrupos.FieldByName("TOTAIS").SetAsString(totals);
    cdsGrupos.Post();
  }
  cdsGrupos.First();
}

void TfrmReportEditor::sbtSalvarClick(ui::TComponent&) {
  // Starting from a copy keeps the parts of the definition that have no control here, such as the
  // code shown in the caption.
  TReportDefinition edited = result_;
  edited.title = db::Trim(edtTitulo.Text());
  if (edited.title.empty()) {
    edtTitulo.SetFocus();
    Consiste::MensErro("Título do relatório deve ser informado.", true);
  }
  // Any index other than 1, including -1 for no selection, is stored as A4; the orientation
  // likewise falls back to Portrait.
  edited.pageSize = cbbPapel.ItemIndex() == 1 ? TPageSize::Letter : TPageSize::A4;
  edited.orientation = cbbOrientacao.ItemIndex() == 1 ? TPageOrientation::Landscape : TPageOrientation::Portrait;
  edited.columns.clear();
  EachRow(cdsColunas, [&] {
    TReportColumn c;
    c.field = db::Trim(cdsColunas.FieldByName("CAMPO").AsString());
    c.caption = db::Trim(cdsColunas.FieldByName("TITULO").AsString());
    c.width = cdsColunas.FieldByName("LARGURA").AsFloat();
    c.format = db::Trim(cdsColunas.FieldByName("FORMATO").AsString());
    const std::string align = db::Trim(cdsColunas.FieldByName("ALINHAMENTO").AsString());
    // Ends at 3 when no name matches, which is tested below. The comparison is exact after
    // trimming, so " centro " gives 1 but "Centro" gives 3.
    int a = 0;
    while (a < 3 && align != kAlignNames[a]) ++a;
    // The row being checked is still the current one, so RecNo gives the number of the row at
    // fault for the message.
    auto refuse = [&](const std::string& text) {
      dbgColunas.SetFocus();
      Consiste::MensErro("Coluna " + std::to_string(cdsColunas.RecNo()) + ": " + text, true);
    };
    if (c.field.empty()) refuse("o campo deve ser informado.");
    if (c.width <= 0) refuse("a largura deve ser maior que zero.");
    if (a == 3) refuse("o alinhamento deve ser esquerda, centro ou direita.");
    c.align = static_cast<TReportAlign>(a);
    edited.columns.push_back(std::move(c));
  });
  edited.groups.clear();
  EachRow(cdsGrupos, [&] {
    TReportGroup g;
    g.field = db::Trim(cdsGrupos.FieldByName("CAMPO").AsString());
    // A group row without a field is dropped together with its header and totals, unlike a column
    // row, where an empty field is reported.
    if (g.field.empty()) return;
    g.header = db::Trim(cdsGrupos.FieldByName("CABECALHO").AsString());
    std::string item;
    // The added semicolon closes the last entry, so the loop needs no extra step after it. "A; B"
    // is read as "A; B;" and gives "A" and "B"; blank pieces, as in "A;;B", are skipped.
    for (char ch : cdsGrupos.FieldByName("TOTAIS").AsString() + ";") {
      if (ch != ';') {
        item += ch;
        continue;
      }
      if (!db::Trim(item).empty()) g.totals.push_back(db::Trim(item));
      item.clear();
    }
    edited.groups.push_back(std::move(g));
  });
  result_ = std::move(edited);
  SetModalResult(ui::mrOk);
}

}  // namespace lib
