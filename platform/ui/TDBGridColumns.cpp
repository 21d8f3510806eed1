// The grid's columns and its in-place editor.
#include <algorithm>
#include <strings.h>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"

namespace ui {

db::TField* TColumn::Field() const {
  db::TDataSet* ds = grid_->DataSet();
  return ds && !FieldName.empty() ? ds->FindField(FieldName) : nullptr;
}

int TColumn::Index() const {
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (&grid_->Column(i) == this) return i;
  return -1;
}

std::string TColumn::TitleText() const {
  if (!Title.Caption.empty()) return Title.Caption;
  if (db::TField* f = Field()) return f->Label();
  return FieldName;
}

int TColumn::ShownWidth(const TCanvas& canvas) const {
  if (Width > 0) return Width;
  db::TField* f = Field();
  // A field's display width counts characters; a digit's width stands for one of them.
  return std::max(24, f ? f->Width() * canvas.TextWidth("0") + 6 : 64);
}

TColumn& TDBGrid::AddColumn(const std::string& fieldName) {
  if (defaultColumns_) {
    columns_.clear();
    defaultColumns_ = false;
  }
  columns_.push_back(std::make_unique<TColumn>(*this));
  columns_.back()->FieldName = fieldName;
  Invalidate();
  return *columns_.back();
}

void TDBGrid::ClearColumns() {
  columns_.clear();
  defaultColumns_ = true;
  selected_ = 0;
  BuildDefaultColumns();
  Invalidate();
}

int TDBGrid::ColumnIndexOf(const std::string& fieldName) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (strcasecmp(columns_[i]->FieldName.c_str(), fieldName.c_str()) == 0) return i;
  return -1;
}

void TDBGrid::BuildDefaultColumns() {
  if (!defaultColumns_) return;
  std::vector<std::string> names;
  if (db::TDataSet* ds = DataSet(); ds && ds->Active())
    for (const auto& f : ds->Fields())
      if (f->Visible) names.push_back(f->FieldName);
  bool same = names.size() == columns_.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = columns_[i]->FieldName == names[i];
  if (same) return;
  columns_.clear();
  for (const auto& n : names) {
    columns_.push_back(std::make_unique<TColumn>(*this));
    columns_.back()->FieldName = n;
  }
}

void TDBGrid::SetEditorMode(bool v) {
  if (v == editorMode_) return;
  if (v) ShowEditor(true);
  else HideEditor();
}

std::string TDBGrid::EditorText() const { return editorMode_ ? editor_->Text() : std::string(); }

void TDBGrid::ReloadEditor() {
  db::TField* f = SelectedField();
  editor_->Load(f ? f->EditMask : std::string(), f ? f->Text() : std::string());
  editorModified_ = false;
}

void TDBGrid::ShowEditor(bool selectAll) {
  if (!CanEditCell()) return;
  editorMode_ = true;
  ReloadEditor();
  if (selectAll) editor_->SelectAll();
  else editor_->SetSel(static_cast<int>(editor_->EditText().size()));
  Invalidate();
}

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
  editorModified_ = false;
}

}  // namespace ui
