#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/TDataSource.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TWinControl.h"

namespace ui {

class TDBGrid;

enum class TColumnButtonStyle { Auto, Ellipsis, None };

enum TGridOption : unsigned {
  dgEditing = 1,
  dgAlwaysShowEditor = 2,
  dgTitles = 4,
  dgIndicator = 8,
  dgColumnResize = 16,
  dgColLines = 32,
  dgRowLines = 64,
  dgTabs = 128,  // Tab moves between columns
  dgRowSelect = 256,
  dgAlwaysShowSelection = 512,
  dgConfirmDelete = 1024,  // Ctrl+Delete asks "Excluir registro?" first
  dgCancelOnExit = 2048,   // leaving the grid drops an untouched new row
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TColumnTitle {
  std::string Caption;  // empty: the field's label
  TAlignment Alignment = TAlignment::LeftJustify;
};

// One column of a data grid, bound to a field by name. Whatever it shows changes through a setter
// that repaints the grid (and so tells the renderer).
class TColumn {
 public:
  explicit TColumn(TDBGrid& grid) : grid_(&grid) {}

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  const TColumnTitle& Title() const { return title_; }
  void SetTitleCaption(std::string caption);  // empty: the field's label
  void SetTitleAlignment(TAlignment alignment);
  int Width() const { return width_; }  // pixels; 0: from the field's display width
  void SetWidth(int width);
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle style);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TColor Color() const { return color_; }  // clNone: the grid's colour
  void SetColor(TColor color);

  // The field on the grid's dataset; null when absent.
  db::TField* Field() const;
  int Index() const;
  TDBGrid& Grid() const { return *grid_; }
  // The title shown: Title().Caption, else the field's label, else the field name.
  std::string TitleText() const;
  // Width in pixels: Width(), else the field's display width in digits of the canvas's font, and at
  // least its title's width while the grid shows titles.
  int ShownWidth(const TCanvas& canvas) const;
  // The same, given the width of a digit, the title measured as the grid last painted it.
  int ShownWidth(int digitWidth) const;

 private:
  // Stores the value and repaints the grid when it differs.
  template <class T>
  void Change(T& field, T value);

  friend class TDBGrid;  // names the columns it builds without repainting for each

  TDBGrid* grid_;
  std::string fieldName_;
  TColumnTitle title_;
  int width_ = 0;
  TColumnButtonStyle buttonStyle_ = TColumnButtonStyle::Auto;
  bool readOnly_ = false;
  TAlignment alignment_ = TAlignment::LeftJustify;
  bool visible_ = true;
  TColor color_ = clNone;
  mutable int titleWidth_ = 0;  // of the title in the font the grid last painted in
  // The default width for a digit and title of those widths.
  int DefaultWidth(int digitWidth, int titleWidth) const;
};

using TDrawColumnCellEvent =
    std::function<void(TComponent& sender, const TRect& rect, int dataCol, TColumn& column, TGridDrawState state)>;

// A grid over a data source: one row per record, one column per field. A person moves between
// columns (OnColExit may keep them in theirs by throwing, then OnColEnter), between rows (which
// posts a pending edit first), types into cells (only while dgEditing and the cell is not
// read-only; a browsed record goes into edit), inserts, deletes (with confirmation under
// dgConfirmDelete), cancels with Escape and presses the ellipsis button of a column.
// A row change fires no column events (windows re-apply their column rules after a scroll
// themselves); code's column changes fire none either. Painting draws each cell itself, then runs
// OnDrawColumnCell on the same canvas.
class TDBGrid : public TWinControl {
 public:
  TDBGrid(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  ~TDBGrid() override;

  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* ds);
  db::TDataSet* DataSet() const;

  // What the grid shows and allows; every change repaints it.
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  // Turns one option on or off, the others kept.
  void SetOption(TGridOption option, bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor color);

  // --- columns; with none added the grid shows one per visible field
  TColumn& AddColumn(const std::string& fieldName = {});
  void ClearColumns();
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TColumn& Column(int index) const { return *columns_[index]; }
  // Index of the column bound to that field (without regard to case); -1 when none.
  int ColumnIndexOf(const std::string& fieldName) const;

  // --- current cell
  int SelectedIndex() const { return selected_; }
  // Code's column change: no OnColExit/OnColEnter.
  void SetSelectedIndex(int index);
  db::TField* SelectedField() const;
  void SetSelectedField(const db::TField* field);
  // The display row of the current record; -1 when there is none.
  int Row() const;

  // The in-place editor: shown over the current cell while a person types into it.
  bool EditorMode() const { return editorMode_; }
  // Code shows or hides it (hiding drops unwritten text); it shows only on an editable cell.
  void SetEditorMode(bool v);
  std::string EditorText() const;
  // The current cell can take typing now: dgEditing, grid and column and field writable.
  bool CanEditCell() const;

  // The text a cell shows (the field's display text on that row).
  std::string CellText(int row, int col) const;
  int VisibleRowCount() const;
  // The first display row shown; it follows the current record as the grid scrolls.
  int TopRow() const { return topRow_; }
  // Where a cell (display row, column) lies, the column widths measured on `canvas`.
  TRect CellRect(int row, int col, const TCanvas& canvas) const;

  TNotifyEvent OnColEnter, OnColExit, OnEditButtonClick;
  TDrawColumnCellEvent OnDrawColumnCell;

  // --- a person's actions
  // Click on a cell (display row, column): focus, the column change, then the row change.
  bool PersonClickCell(int row, int col);
  // Click at `local` (grid coordinates) inside the shown editor: the caret goes before the
  // character there, or the selection grows to it (`extend`). False when no editor is shown there.
  bool PersonClickEditor(TPoint local, const TCanvas& canvas, bool extend = false);
  // Moves to another column of the current row as a click does.
  bool PersonMoveToColumn(int col);
  // The ellipsis button of the current column: nothing when the column has none (answers false).
  bool PersonEditButton();
  // Where that button sits, at the right of the current cell; empty when the column has none.
  TRect EditButtonRect(const TCanvas& canvas) const;
  // A person drags the right edge of a column's title: the column takes the width (at least 8
  // pixels). False without dgColumnResize, or for a column that is not there or not shown.
  bool PersonResizeColumn(int col, int width);

  // --- the vertical scroll bar, on the right edge while not every row fits
  TRect ScrollBarRect() const;
  // Its thumb, where the shown rows sit among all of them; empty without a bar.
  TRect ScrollThumbRect() const;
  // A person clicks the bar at height y (grid coordinates): an arrow moves one row, the track above
  // or below the thumb a page, the thumb itself nothing. False when there is no bar there.
  bool PersonScrollBarClick(int y);
  // A person drags the thumb so that its top is at y: the current row goes to the row of that place.
  bool PersonScrollThumbTo(int y);

  // --- the horizontal scroll bar, along the bottom edge while the shown columns are wider than
  // the grid. Columns are measured in the font the grid was last painted in.
  // The first column shown after the indicator; those before it are scrolled out of view.
  int LeftCol() const { return leftCol_; }
  // Scrolls so that column comes first, as far as the columns after it fill the grid.
  void SetLeftCol(int col);
  TRect HorzScrollBarRect() const;
  // Its thumb, where the shown columns sit among all of them; empty without a bar.
  TRect HorzScrollThumbRect() const;
  // A person clicks the bar at x (grid coordinates): an arrow scrolls one column, the track on
  // either side of the thumb a gridful. The current cell stays. False when there is no bar there.
  bool PersonHorzScrollBarClick(int x);
  // A person drags the thumb so that its left edge is at x.
  bool PersonHorzScrollThumbTo(int x);
  // A person scrolls sideways by `count` shown columns (negative: to the left), as with the arrows
  // or a sideways wheel; the current cell stays. False without the bar.
  bool PersonScrollColumns(int count);

  // The grid's own painting of one data cell: the field's text on the canvas's brush.
  void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn& column, TGridDrawState state);
  // The canvas being painted on; null outside painting.
  TCanvas* Canvas() const { return canvas_; }
  void Paint(TCanvas& canvas) const override;

  bool WantsKey(TKey key, TShiftState shift) const override;

 protected:
  void PrepareExit() override;
  void BoundsChanged() override;
  void KeyDownDefault(TKey& key, TShiftState shift) override;
  void KeyPressDefault(char32_t& key) override;

 private:
  class Link;
  class Editor;
  friend class Link;
  friend class Editor;
  friend class TColumn;  // a column's new width resizes the editor over it

  bool StartEdit();
  void ShowEditor(bool selectAll);
  // Gives the shown editor the current cell's size.
  void FitEditor();
  void HideEditor();
  void ReloadEditor();
  // Writes the editor's text into the field when it was changed; a bad text throws.
  void WriteEditor();
  bool ChangeColumn(int col);
  // Moves to a display row and answers the row the record aimed at ends on.
  int ChangeRow(int row);
  int NextVisibleColumn(int from, int step) const;
  void PaintScrollBar(TCanvas& canvas) const;
  void PaintEditButton(TCanvas& canvas) const;
  // Focuses the grid for a scroll, then moves to that row (kept inside the list).
  bool ScrollToRow(int row);
  void BuildDefaultColumns();
  void DataChanged();
  void Scrolled();
  void EditingChanged();
  void FieldChanged(db::TField* field);
  // Scrolls so the current row is among the visible ones.
  void FollowCurrentRow();
  // Rows that fit above the horizontal bar (or the bottom edge without one).
  int RowsThatFit(bool horzBar) const;
  bool VertBarShown(bool horzBar) const;
  bool HorzBarShown() const;
  // Widths of the shown columns with their lines: all of them, those before column `leftCol`, and
  // the room the grid has for them.
  int ColumnsWidth() const;
  int ScrolledWidth(int leftCol) const;
  int ColumnsRoom(bool vertBar) const;
  // The largest LeftCol() that still leaves no blank room at the right.
  int LastLeftCol() const;
  // Scrolls sideways so the current column is in view.
  void FollowCurrentColumn();
  void PaintHorzScrollBar(TCanvas& canvas) const;
  int IndicatorWidth() const { return (options_ & dgIndicator) ? 11 : 0; }
  int TitleHeight() const { return (options_ & dgTitles) ? defaultRowHeight_ : 0; }

  TGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                          dgConfirmDelete | dgCancelOnExit;
  bool readOnly_ = false;
  int defaultRowHeight_ = 18;
  TColor fixedColor_ = clBtnFace;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Editor> editor_;
  std::vector<std::unique_ptr<TColumn>> columns_;
  bool defaultColumns_ = true;
  int selected_ = 0;
  bool editorMode_ = false;
  bool editorModified_ = false;
  int topRow_ = 0;
  int leftCol_ = 0;
  mutable int digitWidth_ = 6;  // of the font last painted in
  mutable TCanvas* canvas_ = nullptr;
};

}  // namespace ui
