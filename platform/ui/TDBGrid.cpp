#include "platform/ui/TDBGrid.h"

#include <algorithm>

#include "platform/ui/TDBGridParts.h"
#include "platform/ui/TForm.h"

namespace ui {

// link_ and editor_ are declared before columns_ and selected_, so Link and Editor are built while
// those members do not exist yet.
TDBGrid::TDBGrid(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent),
      link_(std::make_unique<Link>(*this)),
      editor_(std::make_unique<Editor>(*this)) {
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

// Defaulted here because the unique_ptr members need Link and Editor complete, and the header only
// declares them.
TDBGrid::~TDBGrid() = default;

void TDBGrid::SetOptions(TGridOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

void TDBGrid::SetOption(TGridOption option, bool on) { SetOptions(on ? options_ | option : options_ & ~option); }

void TDBGrid::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  Invalidate();
}

// The same value sets the title height, the editor height and how many rows fit.
void TDBGrid::SetDefaultRowHeight(int height) {
  if (height == defaultRowHeight_) return;
  defaultRowHeight_ = height;
  Invalidate();
}

void TDBGrid::SetFixedColor(TColor color) {
  if (color == fixedColor_) return;
  fixedColor_ = color;
  Invalidate();
}

db::TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(db::TDataSource* ds) { link_->SetDataSource(ds); }

db::TDataSet* TDBGrid::DataSet() const { return link_->DataSet(); }

// Any unwritten editor text is dropped, not written. Hidden columns are accepted here, unlike in
// ChangeColumn.
void TDBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount() || index == selected_) return;
  if (editorMode_) HideEditor();
  selected_ = index;
  FollowCurrentColumn();
  Invalidate();
}

db::TField* TDBGrid::SelectedField() const {
  return selected_ >= 0 && selected_ < ColumnCount() ? columns_[selected_]->Field() : nullptr;
}

// The loop runs on after a match, so when two columns show the same field the last one ends up
// selected. A null field or one without a column leaves the selection alone.
void TDBGrid::SetSelectedField(const db::TField* field) {
  for (int i = 0; i < ColumnCount(); ++i)
    if (field && columns_[i]->Field() == field) SetSelectedIndex(i);
}

int TDBGrid::Row() const {
  db::TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->DisplayRowIndex() : -1;
}

bool TDBGrid::CanEditCell() const {
  if (!(options_ & dgEditing) || readOnly_) return false;
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || selected_ < 0 || selected_ >= ColumnCount()) return false;
  const TColumn& c = *columns_[selected_];
  db::TField* f = c.Field();
  return !c.ReadOnly() && f && !f->ReadOnly && f->FieldKind == db::TFieldKind::Data;
}

bool TDBGrid::StartEdit() {
  if (!CanEditCell()) return false;
  if (link_->Editing()) return true;
  db::TDataSource* src = DataSource();
  // CanEditCell has already found the dataset non-null. The link is asked again afterwards, so the
  // answer stays false when AutoEdit is off.
  if (src->AutoEdit && src->State() == db::TDataSetState::Browse) DataSet()->Edit();
  return link_->Editing();
}

void TDBGrid::DataChanged() {
  // Columns come first, because the clamp and the editor reload below both work on the new list.
  // With column 4 selected and three columns left, the selection becomes 2; with none left it
  // becomes 0.
  BuildDefaultColumns();
  FollowCurrentRow();
  if (selected_ >= ColumnCount()) selected_ = std::max(0, ColumnCount() - 1);
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) HideEditor();
  else if (editorMode_ && !editorModified_) ReloadEditor();
  Invalidate();
}

void TDBGrid::Scrolled() {
  FollowCurrentRow();
  if (options_ & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
}

// Acts only when editing has ended: the editor then either reloads the field's text or goes away.
void TDBGrid::EditingChanged() {
  if (link_->Editing()) return;
  if (options_ & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
}

void TDBGrid::FieldChanged(db::TField* field) {
  if (editorMode_ && !editorModified_ && (!field || field == SelectedField())) ReloadEditor();
  Invalidate();
}

// A new size changes how many rows and columns fit, so both scroll positions are worked out again.
void TDBGrid::BoundsChanged() {
  TWinControl::BoundsChanged();
  FollowCurrentRow();
  FollowCurrentColumn();
}

// Moves the view as little as possible. With 5 rows visible from 0 and the current row at 7, the
// top becomes 3, showing 3 to 7. The clamp then pulls the top back when rows were removed, and to
// 0 when all of them fit.
void TDBGrid::FollowCurrentRow() {
  int row = Row(), vis = VisibleRowCount();
  db::TDataSet* ds = DataSet();
  int count = ds && ds->Active() ? ds->DisplayRowCount() : 0;
  int top = topRow_;
  if (row >= 0) {
    if (row < top) top = row;
    if (row >= top + vis) top = row - vis + 1;
  }
  top = std::clamp(top, 0, std::max(0, count - vis));
  if (top == topRow_) return;
  topRow_ = top;
  Invalidate();
}

// The search excludes `from` itself, so -1 with step 1 finds the first visible column and
// ColumnCount() with step -1 the last. The step must not be 0.
int TDBGrid::NextVisibleColumn(int from, int step) const {
  for (int i = from + step; i >= 0 && i < ColumnCount(); i += step)
    if (columns_[i]->Visible()) return i;
  return -1;
}

bool TDBGrid::ChangeColumn(int col) {
  if (col == selected_) return true;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible()) return false;
  // Both calls must precede the change of selected_: the text belongs to the old column's field,
  // and a throw from either keeps the person there.
  WriteEditor();
  if (OnColExit) OnColExit(*this);
  selected_ = col;
  FollowCurrentColumn();
  if (options_ & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
  if (OnColEnter) OnColEnter(*this);
  Invalidate();
  return true;
}

int TDBGrid::ChangeRow(int row) {
  // Written before the move, since afterwards the text would go into another record. Callers must
  // have checked that there is a dataset.
  WriteEditor();
  return DataSet()->GoToDisplayRow(row);
}

bool TDBGrid::PersonClickCell(int row, int col) {
  if (!Showing() || !EnabledInChain()) return false;
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || row < 0 || row >= ds->DisplayRowCount()) return false;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  if (!ChangeColumn(col)) return false;
  // Leaving an untouched new row above the clicked one moves the clicked record up a row.
  if (row != Row()) row = ChangeRow(row);
  // Compares with the row ChangeRow answered: a click on row 5 that removes a new row above it
  // ends on 4, and that is a success.
  return Row() == row && selected_ == col;
}

bool TDBGrid::PersonClickEditor(TPoint local, const TCanvas& canvas, bool extend) {
  if (!editorMode_ || !Focused() || selected_ < 0 || Row() < 0) return false;
  const TRect cell = CellRect(Row(), selected_, canvas);
  if (!cell.Contains(local.X, local.Y)) return false;
  const int pos = editor_->PositionAt(local.X - cell.Left, canvas);
  if (extend) editor_->SelectRange(editor_->SelAnchor(), pos);
  else editor_->SetSel(pos);
  Invalidate();
  return true;
}

// Without a current record PersonClickCell would refuse row -1, so the same checks are made here
// and only the column changes.
bool TDBGrid::PersonMoveToColumn(int col) {
  int row = Row();
  if (row < 0) {
    if (!Showing() || !EnabledInChain()) return false;
    TForm* f = ParentForm();
    if (!f || !f->PersonFocus(*this)) return false;
    return ChangeColumn(col) && selected_ == col;
  }
  return PersonClickCell(row, col);
}

bool TDBGrid::PersonEditButton() {
  if (!Showing() || !EnabledInChain() || selected_ < 0 || selected_ >= ColumnCount()) return false;
  if (columns_[selected_]->ButtonStyle() != TColumnButtonStyle::Ellipsis) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  if (OnEditButtonClick) OnEditButtonClick(*this);
  return true;
}

}  // namespace ui
