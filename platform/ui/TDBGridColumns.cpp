// The grid's columns and its in-place editor.
#include <algorithm>
#include <strings.h>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"

namespace ui {

// Comparing first keeps repeated assignments of the same value from repainting.
template <class T>
void TColumn::Change(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  grid_->Invalidate();
}

void TColumn::SetFieldName(std::string name) { Change(fieldName_, std::move(name)); }
void TColumn::SetTitleCaption(std::string caption) { Change(title_.Caption, std::move(caption)); }
void TColumn::SetTitleAlignment(TAlignment alignment) { Change(title_.Alignment, alignment); }
void TColumn::SetWidth(int width) {
  Change(width_, width);
  grid_->SetLeftCol(grid_->LeftCol());  // narrower columns may leave nothing to scroll to
  // The selected column may be the one resized, and an open editor has to match its cell.
  grid_->FitEditor();
}
void TColumn::SetButtonStyle(TColumnButtonStyle style) { Change(buttonStyle_, style); }
void TColumn::SetReadOnly(bool readOnly) { Change(readOnly_, readOnly); }
void TColumn::SetAlignment(TAlignment alignment) { Change(alignment_, alignment); }
// Hiding a column can remove the need to scroll, or hide the leftmost one; setting LeftCol again
// clamps it and skips hidden columns.
void TColumn::SetVisible(bool visible) {
  Change(visible_, visible);
  grid_->SetLeftCol(grid_->LeftCol());
}
void TColumn::SetColor(TColor color) { Change(color_, color); }

// Looked up by name on each call, so the answer follows a change of dataset or fields.
db::TField* TColumn::Field() const {
  db::TDataSet* ds = grid_->DataSet();
  return ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

int TColumn::Index() const {
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (&grid_->Column(i) == this) return i;
  return -1;
}

std::string TColumn::TitleText() const {
  if (!title_.Caption.empty()) return title_.Caption;
  if (db::TField* f = Field()) return f->Label();
  return fieldName_;
}

int TColumn::ShownWidth(const TCanvas& canvas) const {
  return width_ > 0 ? width_ : DefaultWidth(canvas.TextWidth("0"), canvas.TextWidth(TitleText()));
}

int TColumn::ShownWidth(int digitWidth) const { return width_ > 0 ? width_ : DefaultWidth(digitWidth, titleWidth_); }

int TColumn::DefaultWidth(int digitWidth, int titleWidth) const {
  db::TField* f = Field();
  // A field's display width counts characters; a digit's width stands for one of them. The title,
  // 2 pixels in and 3 before the line, is not cut.
  const int data = std::max(24, f ? f->Width() * digitWidth + 6 : 64);
  return (grid_->Options() & dgTitles) ? std::max(data, titleWidth + 5) : data;
}

// The first added column throws away the default ones, so references to those end here. Later
// additions leave earlier references valid, as each column is held by its own pointer.
TColumn& TDBGrid::AddColumn(const std::string& fieldName) {
  if (defaultColumns_) {
    columns_.clear();
    defaultColumns_ = false;
  }
  columns_.push_back(std::make_unique<TColumn>(*this));
  columns_.back()->fieldName_ = fieldName;
  Invalidate();
  return *columns_.back();
}

void TDBGrid::ClearColumns() {
  columns_.clear();
  // Must be set before BuildDefaultColumns, which otherwise returns at once and leaves the grid
  // without columns.
  defaultColumns_ = true;
  selected_ = 0;
  leftCol_ = 0;
  BuildDefaultColumns();
  Invalidate();
}

int TDBGrid::ColumnIndexOf(const std::string& fieldName) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (strcasecmp(columns_[i]->FieldName().c_str(), fieldName.c_str()) == 0) return i;
  return -1;
}

void TDBGrid::BuildDefaultColumns() {
  if (!defaultColumns_) return;
  std::vector<std::string> names;
  if (db::TDataSet* ds = DataSet(); ds && ds->Active())
    for (const auto& f : ds->Fields())
      if (f->Visible) names.push_back(f->FieldName);
  // Names are compared in order, and a matching list keeps the existing column objects, so widths
  // and titles set on default columns survive a data change. A different list replaces them all.
  // An inactive dataset gives no names and so empties the list.
  bool same = names.size() == columns_.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = columns_[i]->FieldName() == names[i];
  if (same) return;
  columns_.clear();
  leftCol_ = 0;
  for (const auto& n : names) {
    columns_.push_back(std::make_unique<TColumn>(*this));
    columns_.back()->fieldName_ = n;
  }
}

void TDBGrid::SetEditorMode(bool v) {
  if (v == editorMode_) return;
  if (v) ShowEditor(true);
  else HideEditor();
}

std::string TDBGrid::EditorText() const { return editorMode_ ? editor_->Text() : std::string(); }

// Replaces whatever was typed with the field's text and marks it unmodified; a missing field loads
// empty text.
void TDBGrid::ReloadEditor() {
  db::TField* f = SelectedField();
  editor_->Load(f ? f->EditMask : std::string(), f ? f->Text() : std::string());
  editorModified_ = false;
}

void TDBGrid::ShowEditor(bool selectAll) {
  if (!CanEditCell()) return;
  // Set before FitEditor, which does nothing while the mode is off.
  editorMode_ = true;
  FitEditor();
  ReloadEditor();
  if (selectAll) editor_->SelectAll();
  else editor_->SetSel(static_cast<int>(editor_->EditText().size()));
  Invalidate();
}

void TDBGrid::FitEditor() {
  if (!editorMode_ || selected_ < 0 || selected_ >= ColumnCount()) return;
  // The editor takes the cell's size and the grid's font, so its text lies where the cell's did.
  editor_->SetBounds(0, 0, columns_[selected_]->ShownWidth(digitWidth_), defaultRowHeight_);
  editor_->SetFont(Font());
}

// Discards typed text; a caller that wants to keep it must call WriteEditor first.
void TDBGrid::HideEditor() {
  editorMode_ = false;
  editorModified_ = false;
  Invalidate();
}

void TDBGrid::WriteEditor() {
  if (!editorMode_ || !editorModified_) return;
  db::TField* f = SelectedField();
  if (!f) return;
  f->SetText(editor_->Value());
  // Reached only when SetText did not throw. After a bad text the flag stays set, so the typed
  // text is still pending and the column or row change that called this is abandoned.
  editorModified_ = false;
}

}  // namespace ui
