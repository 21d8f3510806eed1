#pragma once
// The grid's private helpers, shared by the files that implement TDBGrid.
#include "platform/db/TDataSource.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"

namespace ui {

// The thickness of the grid's scroll bars and the side of their arrow buttons.
constexpr int kGridScrollBar = kScrollBar;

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
  // An editing key; Shift grows the selection as in an edit.
  void Key(TKey key, TShiftState shift) { KeyDownDefault(key, shift); }
  std::string Value() const { return IsMasked() ? Mask().ValueOf(EditText()) : Text(); }
  // Drawn inside the current cell, without an edit's box; the canvas's origin is the cell's corner.
  void PaintInCell(TCanvas& canvas) const { PaintContent(canvas); }

 protected:
  // The editor is never focused itself: it shows its caret while the grid has the focus.
  bool ShowsCaret() const override { return grid_.Focused(); }
  bool CanUserEdit() override { return grid_.StartEdit(); }
  void UserEdited() override { grid_.editorModified_ = true; }

 private:
  TDBGrid& grid_;
};

}  // namespace ui
