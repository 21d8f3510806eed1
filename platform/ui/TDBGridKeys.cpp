// The grid's keyboard: moving between cells and rows, the editor's keys, insert and delete.
#include <algorithm>

#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"
#include "platform/ui/TDialogService.h"
#include "platform/ui/TForm.h"

namespace ui {

// Tab is the one key whose answer depends on an option: without dgTabs the grid does not claim it.
// Keys that reach the default, such as Home or F2, are not claimed here although KeyDownDefault
// has cases for them.
bool TDBGrid::WantsKey(TKey key, TShiftState shift) const {
  switch (key) {
    case VK_TAB: return (options_ & dgTabs) != 0;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE: return true;
    default: return false;
  }
}

// The editor is written before the test, so that text still waiting in it can count as a change to
// the new record. Tested first, an insert whose only input sat in the editor would look untouched
// and be cancelled.
void TDBGrid::PrepareExit() {
  WriteEditor();
  db::TDataSet* ds = DataSet();
  if ((options_ & dgCancelOnExit) && ds && ds->State() == db::TDataSetState::Insert && !ds->Modified()) ds->Cancel();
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
    return active && (options_ & dgEditing) && !readOnly_ && DataSource()->AutoEdit &&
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
      if (editorMode_) editor_->Key(key, shift);
      else moveCol(-1);
      break;
    case VK_RIGHT:
      if (editorMode_) editor_->Key(key, shift);
      else moveCol(1);
      break;
    case VK_HOME:
      if (ctrl) {
        if (active && count > 0 && row != 0) ChangeRow(0);
      } else if (editorMode_) {
        editor_->Key(key, shift);
      } else if (int first = NextVisibleColumn(-1, 1); first >= 0) {
        ChangeColumn(first);
      }
      break;
    case VK_END:
      if (ctrl) {
        if (active && count > 0 && row != count - 1) ChangeRow(count - 1);
      } else if (editorMode_) {
        editor_->Key(key, shift);
      } else if (int last = NextVisibleColumn(ColumnCount(), -1); last >= 0) {
        ChangeColumn(last);
      }
      break;
    case VK_TAB: {
      bool back = shift & ssShift;
      // Tab walks the cells, so Ctrl+Tab is the way out of the grid without a mouse.
      if (ctrl) {
        if (TForm* f = ParentForm()) f->SelectNext(this, !back, true);
        break;
      }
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
      if (active && (options_ & dgEditing) && !readOnly_) {
        WriteEditor();
        ds->Insert();
      }
      break;
    case VK_DELETE:
      if (ctrl) {
        if (!active || !(options_ & dgEditing) || readOnly_ ||
            (ds->IsEmpty() && ds->State() != db::TDataSetState::Insert))
          break;
        if ((options_ & dgConfirmDelete) && Dialogs().Confirm("Excluir registro?") != mrYes) break;
        HideEditor();
        ds->Delete();
      } else if (editorMode_) {
        editor_->Key(key, shift);
      } else if (CanEditCell()) {
        // Delete on a closed editor opens it on the cell's text and deletes at the caret.
        ShowEditor(false);
        editor_->SetSel(0);
        editor_->Key(key, 0);
      }
      break;
    default: break;
  }
}

void TDBGrid::KeyPressDefault(char32_t& key) {
  // Control characters are dropped except Backspace (8), which the editor needs; Tab (9), for
  // instance, stops here.
  if (key == U'\r' || key == 27 || (key < 32 && key != 8)) return;
  if (!CanEditCell()) return;
  if (!editorMode_) {
    // The edit must be granted before the editor opens. A refusal drops the character, and so does
    // an editor that stays closed after ShowEditor, so Press runs only on an open one.
    if (!StartEdit()) return;
    ShowEditor(true);
    if (!editorMode_) return;
  }
  editor_->Press(key);
  Invalidate();
}

}  // namespace ui
