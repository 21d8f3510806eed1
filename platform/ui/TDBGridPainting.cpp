// What the grid shows: cell texts, the cells' places and the painting of titles, rows and editor.
#include <algorithm>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"

namespace ui {

// Out-of-range positions, a closed dataset and a column without a field all give an empty text, so
// callers need not check first.
std::string TDBGrid::CellText(int row, int col) const {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || row < 0 || row >= ds->DisplayRowCount() || col < 0 || col >= ColumnCount()) return {};
  db::TField* f = columns_[col]->Field();
  if (!f) return {};
  std::string text;
  // The field is read while WithDisplayRow has row in place, and the text is kept in a local
  // because it is needed after that call ends.
  ds->WithDisplayRow(row, [&] { text = f->DisplayText(); });
  return text;
}

int TDBGrid::VisibleRowCount() const { return RowsThatFit(HorzBarShown()); }

// The x position adds the shown columns before col and then takes away those scrolled off to the
// left. With an indicator of 12, column lines on and columns 50 and 30 wide, column 1 starts at 12
// + 1 + 50 + 1 = 64; with leftCol_ at 1 it starts at 64 - 51 = 13. Rows above topRow_ and columns
// before leftCol_ still get a rectangle, so callers must keep to the shown range.
TRect TDBGrid::CellRect(int row, int col, const TCanvas& canvas) const {
  int line = (options_ & dgColLines) ? 1 : 0;
  int x = IndicatorWidth() + (IndicatorWidth() ? line : 0);
  for (int i = 0; i < col && i < ColumnCount(); ++i)
    if (columns_[i]->Visible()) x += columns_[i]->ShownWidth(canvas) + line;
  for (int i = 0; i < leftCol_ && i < ColumnCount(); ++i)
    if (columns_[i]->Visible()) x -= columns_[i]->ShownWidth(canvas) + line;
  int step = defaultRowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  int y = TitleHeight() + ((options_ & dgTitles) && (options_ & dgRowLines) ? 1 : 0) + (row - topRow_) * step;
  // A column index out of range gives a rectangle of zero width.
  int w = col >= 0 && col < ColumnCount() ? columns_[col]->ShownWidth(canvas) : 0;
  return {x, y, x + w, y + defaultRowHeight_};
}

// This draws only while Paint has set canvas_, and does nothing at other times. The text comes
// from the field as it stands, so the row to draw must already be in place, as it is inside
// Paint's WithDisplayRow.
void TDBGrid::DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn& column, TGridDrawState state) {
  if (!canvas_) return;
  db::TField* f = column.Field();
  std::string text = f ? f->DisplayText() : std::string();
  int w = canvas_->TextWidth(text);
  // In a cell from 0 to 60 a text 20 wide starts at 37 when right-justified, at 20 when centred
  // and at 2 otherwise.
  int x = column.Alignment() == TAlignment::RightJustify ? rect.Right - w - 3
          : column.Alignment() == TAlignment::Center     ? rect.Left + (rect.Width() - w) / 2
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
  canvas.Font = Font();  // columns are measured in the grid's font, not the one the last control left
  digitWidth_ = canvas.TextWidth("0");
  for (const auto& c : columns_) c->titleWidth_ = canvas.TextWidth(c->TitleText());
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  db::TDataSet* ds = DataSet();
  bool active = ds && ds->Active();
  int line = (options_ & dgColLines) ? 1 : 0;
  if (options_ & dgTitles) {
    canvas.Brush.Color = fixedColor_;
    canvas.FillRect({0, 0, Width(), TitleHeight()});
    for (int c = leftCol_; c < ColumnCount(); ++c) {
      if (!columns_[c]->Visible()) continue;
      TRect r = CellRect(topRow_, c, canvas);
      r.Top = 0;
      r.Bottom = TitleHeight();
      const TColumn& col = *columns_[c];
      std::string text = col.TitleText();
      canvas.Font = Font();
      int w = canvas.TextWidth(text);
      int x = col.Title().Alignment == TAlignment::RightJustify ? r.Right - w - 3
              : col.Title().Alignment == TAlignment::Center     ? r.Left + (r.Width() - w) / 2
                                                                : r.Left + 2;
      canvas.Brush.Color = fixedColor_;
      canvas.TextRect(r, x, 2, text);
    }
  }
  if (!active) return;
  int top = topRow_;
  int last = std::min(ds->DisplayRowCount(), top + VisibleRowCount());
  int current = Row();
  bool focused = Focused();
  bool showSelection = focused || (options_ & dgAlwaysShowSelection);
  for (int r = top; r < last; ++r) {
    if (IndicatorWidth()) {
      TRect ind = CellRect(r, 0, canvas);
      ind = {0, ind.Top, IndicatorWidth(), ind.Bottom};
      canvas.Brush.Color = fixedColor_;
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
      for (int c = leftCol_; c < ColumnCount(); ++c) {
        TColumn& col = *columns_[c];
        if (!col.Visible()) continue;
        TRect rect = CellRect(r, c, canvas);
        bool isCurrent = r == current && (c == selected_ || (options_ & dgRowSelect));
        TGridDrawState state = 0;
        if (isCurrent && showSelection) state |= gdSelected;
        if (isCurrent && focused && !editorMode_) state |= gdFocused;
        canvas.Font = Font();
        if (state & gdSelected) {
          canvas.Brush.Color = clHighlight;
          canvas.Font.Color = clHighlightText;
        } else {
          canvas.Brush.Color = col.Color() != clNone ? col.Color() : Color();
        }
        self->DefaultDrawColumnCell(rect, c, col, state);
        if (OnDrawColumnCell) OnDrawColumnCell(*self, rect, c, col, state);
      }
    });
  }
  canvas.Pen.Color = clSilver;
  for (int r = top; r < last && (options_ & dgRowLines); ++r) {
    TRect rect = CellRect(r, 0, canvas);
    canvas.Line(0, rect.Bottom, Width() - 1, rect.Bottom);
  }
  if (line) {
    for (int c = leftCol_; c < ColumnCount(); ++c) {
      if (!columns_[c]->Visible()) continue;
      TRect rect = CellRect(top, c, canvas);
      canvas.Line(rect.Right, 0, rect.Right, Height() - 1);
    }
  }
  if (editorMode_ && current >= top && current < last && selected_ >= leftCol_) {
    TRect rect = CellRect(current, selected_, canvas);
    canvas.Brush.Color = clWindow;
    canvas.FillRect(rect);
    const TPoint at{canvas.Origin().X + rect.Left, canvas.Origin().Y + rect.Top};
    canvas.PushFrame(at, Bounds(at.X, at.Y, rect.Width(), rect.Height()), canvas.CurrentControl());
    editor_->PaintInCell(canvas);
    canvas.PopFrame();
  }
  PaintEditButton(canvas);
  PaintScrollBar(canvas);
  PaintHorzScrollBar(canvas);
}

}  // namespace ui
