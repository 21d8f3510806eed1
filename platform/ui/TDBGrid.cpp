#include "platform/ui/TDBGrid.h"

#include <algorithm>
#include <strings.h>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TDialogService.h"
#include "platform/ui/TForm.h"

namespace ui {

// Tells the grid what its dataset did.
class TDBGrid::Link : public db::TDataLink {
 public:
  explicit Link(TDBGrid& g) : grid_(g) {}
  void ActiveChanged() override { grid_.DataChanged(); }
  void DataSetChanged() override { grid_.DataChanged(); }
  void DataSetScrolled() override { grid_.Scrolled(); }
  void RecordChanged(db::TField* field) override { grid_.FieldChanged(field); }
  void EditingChanged() override { grid_.EditingChanged(); }
  void UpdateData() override { grid_.WriteEditor(); }

 private:
  TDBGrid& grid_;
};

// The in-place editor: an edit that lives over the current cell and types through the field's mask.
class TDBGrid::Editor : public TCustomEdit {
 public:
  explicit Editor(TDBGrid& g) : TCustomEdit(nullptr), grid_(g) { AutoSelect = true; }
  void Load(const std::string& mask, const std::string& text) {
    AssignShown(mask, text);
    Modified = false;
  }
  void Press(char32_t ch) { KeyPressDefault(ch); }
  void Key(TKey key) { KeyDownDefault(key, 0); }
  std::string Value() const { return IsMasked() ? Mask().ValueOf(EditText()) : Text(); }

 protected:
  bool CanUserEdit() override { return grid_.StartEdit(); }
  void UserEdited() override { grid_.editorModified_ = true; }

 private:
  TDBGrid& grid_;
};

// --- columns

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

int TColumn::ShownWidth() const {
  if (Width > 0) return Width;
  db::TField* f = Field();
  return std::max(24, f ? f->Width() * 6 + 6 : 64);
}

// --- grid

TDBGrid::TDBGrid(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent), link_(std::make_unique<Link>(*this)),
      editor_(std::make_unique<Editor>(*this)) {
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

TDBGrid::~TDBGrid() = default;

db::TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(db::TDataSource* ds) { link_->SetDataSource(ds); }

db::TDataSet* TDBGrid::DataSet() const { return link_->DataSet(); }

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

void TDBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount() || index == selected_) return;
  if (editorMode_) HideEditor();
  selected_ = index;
  Invalidate();
}

db::TField* TDBGrid::SelectedField() const {
  return selected_ >= 0 && selected_ < ColumnCount() ? columns_[selected_]->Field() : nullptr;
}

void TDBGrid::SetSelectedField(const db::TField* field) {
  for (int i = 0; i < ColumnCount(); ++i)
    if (field && columns_[i]->Field() == field) SetSelectedIndex(i);
}

int TDBGrid::Row() const {
  db::TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds->DisplayRowIndex() : -1;
}

bool TDBGrid::CanEditCell() const {
  if (!(Options & dgEditing) || ReadOnly) return false;
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || selected_ < 0 || selected_ >= ColumnCount()) return false;
  const TColumn& c = *columns_[selected_];
  db::TField* f = c.Field();
  return !c.ReadOnly && f && !f->ReadOnly && f->FieldKind == db::TFieldKind::Data;
}

bool TDBGrid::StartEdit() {
  if (!CanEditCell()) return false;
  if (link_->Editing()) return true;
  db::TDataSource* src = DataSource();
  if (src->AutoEdit && src->State() == db::TDataSetState::Browse) DataSet()->Edit();
  return link_->Editing();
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

void TDBGrid::DataChanged() {
  BuildDefaultColumns();
  if (selected_ >= ColumnCount()) selected_ = std::max(0, ColumnCount() - 1);
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) HideEditor();
  else if (editorMode_ && !editorModified_) ReloadEditor();
  Invalidate();
}

void TDBGrid::Scrolled() {
  if (Options & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
}

void TDBGrid::EditingChanged() {
  if (link_->Editing()) return;
  if (Options & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
}

void TDBGrid::FieldChanged(db::TField* field) {
  if (editorMode_ && !editorModified_ && (!field || field == SelectedField())) ReloadEditor();
  Invalidate();
}

int TDBGrid::NextVisibleColumn(int from, int step) const {
  for (int i = from + step; i >= 0 && i < ColumnCount(); i += step)
    if (columns_[i]->Visible) return i;
  return -1;
}

bool TDBGrid::ChangeColumn(int col) {
  if (col == selected_) return true;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible) return false;
  WriteEditor();
  if (OnColExit) OnColExit(*this);
  selected_ = col;
  if (Options & dgAlwaysShowEditor) ShowEditor(true);
  else HideEditor();
  if (OnColEnter) OnColEnter(*this);
  Invalidate();
  return true;
}

void TDBGrid::ChangeRow(int row) {
  WriteEditor();
  DataSet()->GoToDisplayRow(row);
}

bool TDBGrid::PersonClickCell(int row, int col) {
  if (!Showing() || !EnabledInChain()) return false;
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || row < 0 || row >= ds->DisplayRowCount()) return false;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  if (!ChangeColumn(col)) return false;
  if (row != Row()) ChangeRow(row);
  return Row() == row && selected_ == col;
}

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
  if (columns_[selected_]->ButtonStyle != TColumnButtonStyle::Ellipsis) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  if (OnEditButtonClick) OnEditButtonClick(*this);
  return true;
}

bool TDBGrid::WantsKey(TKey key, TShiftState shift) const {
  switch (key) {
    case VK_TAB: return (Options & dgTabs) != 0;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RETURN: case VK_ESCAPE: return true;
    default: return false;
  }
}

void TDBGrid::PrepareExit() {
  WriteEditor();
  db::TDataSet* ds = DataSet();
  if ((Options & dgCancelOnExit) && ds && ds->State() == db::TDataSetState::Insert && !ds->Modified()) ds->Cancel();
}

void TDBGrid::KeyDownDefault(TKey& key, TShiftState shift) {
  db::TDataSet* ds = DataSet();
  bool active = ds && ds->Active();
  int row = Row();
  int count = active ? ds->DisplayRowCount() : 0;
  bool ctrl = shift & ssCtrl;
  auto moveCol = [&](int step) {
    int next = NextVisibleColumn(selected_, step);
    if (next >= 0) ChangeColumn(next);
    return next >= 0;
  };
  auto canAppend = [&] {
    return active && (Options & dgEditing) && !ReadOnly && DataSource()->AutoEdit &&
           !(ds->State() == db::TDataSetState::Insert && !ds->Modified());
  };
  switch (key) {
    case VK_UP:
      if (active && row > 0) ChangeRow(row - 1);
      break;
    case VK_DOWN:
      if (!active) break;
      if (row >= 0 && row < count - 1) ChangeRow(row + 1);
      else if (canAppend()) {
        WriteEditor();
        ds->Append();
      }
      break;
    case VK_PRIOR:
      if (active && row > 0) ChangeRow(std::max(0, row - VisibleRowCount()));
      break;
    case VK_NEXT:
      if (active && row < count - 1) ChangeRow(std::min(count - 1, row + VisibleRowCount()));
      break;
    case VK_LEFT:
      if (editorMode_) editor_->Key(key);
      else moveCol(-1);
      break;
    case VK_RIGHT:
      if (editorMode_) editor_->Key(key);
      else moveCol(1);
      break;
    case VK_HOME:
      if (editorMode_) editor_->Key(key);
      else if (int first = NextVisibleColumn(-1, 1); first >= 0) ChangeColumn(first);
      break;
    case VK_END:
      if (editorMode_) editor_->Key(key);
      else if (int last = NextVisibleColumn(ColumnCount(), -1); last >= 0) ChangeColumn(last);
      break;
    case VK_TAB: {
      bool back = shift & ssShift;
      if (moveCol(back ? -1 : 1)) break;
      // Past the last column the next row begins; past the last row the focus moves on.
      if (active && !back && row >= 0 && row < count - 1) {
        ChangeRow(row + 1);
        if (int first = NextVisibleColumn(-1, 1); first >= 0) ChangeColumn(first);
      } else if (active && back && row > 0) {
        ChangeRow(row - 1);
        if (int last = NextVisibleColumn(ColumnCount(), -1); last >= 0) ChangeColumn(last);
      } else if (TForm* f = ParentForm()) {
        f->SelectNext(this, !back, true);
      }
      break;
    }
    case VK_RETURN:
      if (ctrl) {
        PersonEditButton();
      } else if (editorMode_) {
        WriteEditor();
        HideEditor();
      } else {
        ShowEditor(false);
      }
      break;
    case VK_F2:
      if (editorMode_) {
        WriteEditor();
        HideEditor();
      } else {
        ShowEditor(false);
      }
      break;
    case VK_ESCAPE:
      HideEditor();
      if (active && ds->Editing()) ds->Cancel();
      break;
    case VK_INSERT:
      if (active && (Options & dgEditing) && !ReadOnly) {
        WriteEditor();
        ds->Insert();
      }
      break;
    case VK_DELETE:
      if (ctrl) {
        if (!active || !(Options & dgEditing) || ReadOnly || (ds->IsEmpty() && ds->State() != db::TDataSetState::Insert))
          break;
        if ((Options & dgConfirmDelete) && Dialogs().Confirm("Excluir registro?") != mrYes) break;
        HideEditor();
        ds->Delete();
      } else if (editorMode_) {
        editor_->Key(key);
      } else if (CanEditCell()) {
        // Delete on a closed editor opens it on the cell's text and deletes at the caret.
        ShowEditor(false);
        editor_->SetSel(0);
        editor_->Key(key);
      }
      break;
    default: break;
  }
}

void TDBGrid::KeyPressDefault(char32_t& key) {
  if (key == U'\r' || key == 27 || (key < 32 && key != 8)) return;
  if (!CanEditCell()) return;
  if (!editorMode_) {
    if (!StartEdit()) return;
    ShowEditor(true);
    if (!editorMode_) return;
  }
  editor_->Press(key);
  Invalidate();
}

std::string TDBGrid::CellText(int row, int col) const {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || row < 0 || row >= ds->DisplayRowCount() || col < 0 || col >= ColumnCount()) return {};
  db::TField* f = columns_[col]->Field();
  if (!f) return {};
  std::string text;
  ds->WithDisplayRow(row, [&] { text = f->DisplayText(); });
  return text;
}

int TDBGrid::VisibleRowCount() const {
  int step = DefaultRowHeight + ((Options & dgRowLines) ? 1 : 0);
  return std::max(1, (Height() - TitleHeight() - 2) / std::max(1, step));
}

int TDBGrid::TopRow() const {
  int row = Row(), vis = VisibleRowCount();
  db::TDataSet* ds = DataSet();
  int count = ds && ds->Active() ? ds->DisplayRowCount() : 0;
  if (row >= 0) {
    if (row < topRow_) topRow_ = row;
    if (row >= topRow_ + vis) topRow_ = row - vis + 1;
  }
  topRow_ = std::clamp(topRow_, 0, std::max(0, count - vis));
  return topRow_;
}

TRect TDBGrid::CellRect(int row, int col) const {
  int line = (Options & dgColLines) ? 1 : 0;
  int x = IndicatorWidth() + (IndicatorWidth() ? line : 0);
  for (int i = 0; i < col && i < ColumnCount(); ++i)
    if (columns_[i]->Visible) x += columns_[i]->ShownWidth() + line;
  int step = DefaultRowHeight + ((Options & dgRowLines) ? 1 : 0);
  int y = TitleHeight() + ((Options & dgTitles) && (Options & dgRowLines) ? 1 : 0) + (row - TopRow()) * step;
  int w = col >= 0 && col < ColumnCount() ? columns_[col]->ShownWidth() : 0;
  return {x, y, x + w, y + DefaultRowHeight};
}

void TDBGrid::DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn& column, TGridDrawState state) {
  if (!canvas_) return;
  db::TField* f = column.Field();
  std::string text = f ? f->DisplayText() : std::string();
  int w = canvas_->TextWidth(text);
  int x = column.Alignment == TAlignment::RightJustify ? rect.Right - w - 3
          : column.Alignment == TAlignment::Center   ? rect.Left + (rect.Width() - w) / 2
                                                     : rect.Left + 2;
  canvas_->TextRect(rect, x, rect.Top + 2, text);
}

void TDBGrid::Paint(TCanvas& canvas) const {
  auto* self = const_cast<TDBGrid*>(this);
  struct Reset {
    TCanvas*& c;
    ~Reset() { c = nullptr; }
  } reset{canvas_};
  canvas_ = &canvas;
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  db::TDataSet* ds = DataSet();
  bool active = ds && ds->Active();
  int line = (Options & dgColLines) ? 1 : 0;
  if (Options & dgTitles) {
    canvas.Brush.Color = FixedColor;
    canvas.FillRect({0, 0, Width(), TitleHeight()});
    for (int c = 0; c < ColumnCount(); ++c) {
      if (!columns_[c]->Visible) continue;
      TRect r = CellRect(TopRow(), c);
      r.Top = 0;
      r.Bottom = TitleHeight();
      const TColumn& col = *columns_[c];
      std::string text = col.TitleText();
      int w = canvas.TextWidth(text);
      int x = col.Title.Alignment == TAlignment::RightJustify ? r.Right - w - 3
              : col.Title.Alignment == TAlignment::Center   ? r.Left + (r.Width() - w) / 2
                                                            : r.Left + 2;
      canvas.Font = Font;
      canvas.Brush.Color = FixedColor;
      canvas.TextRect(r, x, 2, text);
    }
  }
  if (!active) return;
  int top = TopRow();
  int last = std::min(ds->DisplayRowCount(), top + VisibleRowCount());
  int current = Row();
  bool focused = Focused();
  bool showSelection = focused || (Options & dgAlwaysShowSelection);
  for (int r = top; r < last; ++r) {
    if (IndicatorWidth()) {
      TRect ind = CellRect(r, 0);
      ind = {0, ind.Top, IndicatorWidth(), ind.Bottom};
      canvas.Brush.Color = FixedColor;
      canvas.FillRect(ind);
      if (r == current) {
        canvas.Font.Color = clBtnText;
        const char* mark = ds->State() == db::TDataSetState::Insert ? "*"
                           : ds->State() == db::TDataSetState::Edit ? "I"
                                                                    : ">";
        canvas.TextOut(3, ind.Top + 3, mark);
      }
    }
    ds->WithDisplayRow(r, [&] {
      for (int c = 0; c < ColumnCount(); ++c) {
        TColumn& col = *columns_[c];
        if (!col.Visible) continue;
        TRect rect = CellRect(r, c);
        bool isCurrent = r == current && (c == selected_ || (Options & dgRowSelect));
        TGridDrawState state = 0;
        if (isCurrent && showSelection) state |= gdSelected;
        if (isCurrent && focused && !editorMode_) state |= gdFocused;
        canvas.Font = Font;
        if (state & gdSelected) {
          canvas.Brush.Color = clHighlight;
          canvas.Font.Color = clHighlightText;
        } else {
          canvas.Brush.Color = col.Color != clNone ? col.Color : Color();
        }
        self->DefaultDrawColumnCell(rect, c, col, state);
        if (OnDrawColumnCell) OnDrawColumnCell(*self, rect, c, col, state);
      }
    });
  }
  canvas.Pen.Color = clSilver;
  for (int r = top; r < last && (Options & dgRowLines); ++r) {
    TRect rect = CellRect(r, 0);
    canvas.Line(0, rect.Bottom, Width() - 1, rect.Bottom);
  }
  if (line) {
    for (int c = 0; c < ColumnCount(); ++c) {
      if (!columns_[c]->Visible) continue;
      TRect rect = CellRect(top, c);
      canvas.Line(rect.Right, 0, rect.Right, Height() - 1);
    }
  }
  if (editorMode_ && current >= top && current < last) {
    TRect rect = CellRect(current, selected_);
    canvas.Brush.Color = clWindow;
    canvas.Font = Font;
    canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, editor_->EditText());
  }
  PaintEditButton(canvas);
  PaintScrollBar(canvas);
}

}  // namespace ui
