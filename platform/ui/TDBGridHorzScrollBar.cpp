// Which scroll bars the grid shows, and the horizontal one: columns scrolled out at the left.
#include <algorithm>

#include "platform/ui/Painting.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"

namespace ui {

// With height 120, 18-pixel rows, titles and row lines, the step is 19 and the room 100, so 5 rows
// fit without the bar. The answer is at least 1, however small the grid.
int TDBGrid::RowsThatFit(bool horzBar) const {
  int step = defaultRowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  int room = Height() - TitleHeight() - 2 - (horzBar ? kGridScrollBar : 0);
  return std::max(1, room / std::max(1, step));
}

// The horizontal bar's state is passed in, not asked for, because HorzBarShown calls this method
// and the two would otherwise recurse.
bool TDBGrid::VertBarShown(bool horzBar) const {
  db::TDataSet* ds = DataSet();
  int count = ds && ds->Active() ? ds->DisplayRowCount() : 0;
  return count > RowsThatFit(horzBar) && Height() >= 3 * kGridScrollBar;
}

int TDBGrid::ColumnsWidth() const { return ScrolledWidth(ColumnCount()); }

// Hidden columns add nothing, and a leftCol past the end gives the full width. The width of
// columns a to b is ScrolledWidth(b + 1) - ScrolledWidth(a).
int TDBGrid::ScrolledWidth(int leftCol) const {
  int line = (options_ & dgColLines) ? 1 : 0, w = 0;
  for (int i = 0; i < leftCol && i < ColumnCount(); ++i)
    if (columns_[i]->Visible()) w += columns_[i]->ShownWidth(digitWidth_) + line;
  return w;
}

// A grid 320 wide with indicator and column lines leaves 320 - 11 - 1 = 308 before any vertical
// bar.
int TDBGrid::ColumnsRoom(bool vertBar) const {
  int line = (options_ & dgColLines) ? 1 : 0;
  return Width() - IndicatorWidth() - (IndicatorWidth() ? line : 0) - (vertBar ? kGridScrollBar : 0);
}

bool TDBGrid::HorzBarShown() const {
  if (Width() < 3 * kGridScrollBar || Height() < TitleHeight() + 2 * kGridScrollBar) return false;
  const int total = ColumnsWidth();
  if (total > ColumnsRoom(false)) return true;
  // The columns fit only without a vertical bar; they need this one too when that bar shows.
  return total > ColumnsRoom(true) && VertBarShown(false);
}

// Adds widths from the right until they exceed the room. Three columns of 100 in a room of 250
// give 1, since columns 1 and 2 fit and column 0 does not. If even the last visible column is too
// wide, that column is the answer, or 0 when none is visible.
int TDBGrid::LastLeftCol() const {
  const int room = ColumnsRoom(!ScrollBarRect().IsEmpty());
  int left = ColumnCount(), w = 0, line = (options_ & dgColLines) ? 1 : 0;
  for (int i = ColumnCount() - 1; i >= 0; --i) {
    if (!columns_[i]->Visible()) continue;
    w += columns_[i]->ShownWidth(digitWidth_) + line;
    if (w > room) break;
    left = i;
  }
  return left == ColumnCount() ? std::max(0, NextVisibleColumn(ColumnCount(), -1)) : left;
}

void TDBGrid::SetLeftCol(int col) {
  // Without a bar everything fits, so any request ends at the start. The step past hidden columns
  // comes after the clamp, so that a visible column leads.
  col = std::clamp(col, 0, HorzBarShown() ? LastLeftCol() : 0);
  while (col < ColumnCount() - 1 && !columns_[col]->Visible()) ++col;
  if (col == leftCol_) return;
  leftCol_ = col;
  Invalidate();
}

// A column left of the view becomes the first one, and without a bar SetLeftCol resets the scroll.
void TDBGrid::FollowCurrentColumn() {
  if (selected_ < 0 || selected_ >= ColumnCount()) return;
  if (selected_ < leftCol_ || !HorzBarShown()) {
    SetLeftCol(selected_);
    return;
  }
  const int room = ColumnsRoom(!ScrollBarRect().IsEmpty());
  int left = leftCol_;
  // Drops columns at the left until the current one fits wholly. With columns of 100, a room of
  // 250 and column 3 selected from 0, the widths are 400, 300, then 200, so the left becomes 2.
  while (left < selected_ && ScrolledWidth(selected_ + 1) - ScrolledWidth(left) > room)
    left = NextVisibleColumn(left, 1);
  SetLeftCol(left);
}

TRect TDBGrid::HorzScrollBarRect() const {
  if (!HorzBarShown()) return {};
  return {0, Height() - kGridScrollBar, Width() - (ScrollBarRect().IsEmpty() ? 0 : kGridScrollBar), Height()};
}

// The thumb's length is the visible share of the total width, at least 8 pixels. Its place is
// scaled by the width scrolled out at LastLeftCol, so it reaches the track's end exactly there.
// With a track of 200, four columns of 100 and a room of 200, the thumb is 100 long and LeftCol 1
// puts it 100 * 100 / 200 = 50 into the track.
TRect TDBGrid::HorzScrollThumbRect() const {
  TRect bar = HorzScrollBarRect();
  if (bar.IsEmpty()) return {};
  const int track = bar.Width() - 2 * kGridScrollBar;
  const int total = std::max(1, ColumnsWidth());
  const int thumb = std::clamp(track * ColumnsRoom(!ScrollBarRect().IsEmpty()) / total, 8, track);
  const int span = std::max(1, ScrolledWidth(LastLeftCol()));
  const int left = bar.Left + kGridScrollBar + (track - thumb) * std::min(ScrolledWidth(leftCol_), span) / span;
  return {left, bar.Top, left + thumb, bar.Bottom};
}

void TDBGrid::PaintHorzScrollBar(TCanvas& canvas) const {
  TRect bar = HorzScrollBarRect();
  if (bar.IsEmpty()) return;
  ui::PaintScrollBar(canvas, bar, HorzScrollThumbRect(), false);
  if (bar.Right < Width()) {  // the corner where the two bars meet
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect({bar.Right, bar.Top, Width(), Height()});
  }
}

bool TDBGrid::PersonHorzScrollBarClick(int x) {
  TRect bar = HorzScrollBarRect();
  if (bar.IsEmpty() || x < bar.Left || x >= bar.Right || !Showing() || !EnabledInChain()) return false;
  TRect thumb = HorzScrollThumbRect();
  const int room = ColumnsRoom(!ScrollBarRect().IsEmpty());
  // Used when a page would not move at all because a single column is wider than the room; the
  // click then moves by one column.
  const int before = NextVisibleColumn(leftCol_, -1), after = NextVisibleColumn(leftCol_, 1);
  if (x < bar.Left + kGridScrollBar) {
    PersonScrollColumns(-1);
  } else if (x >= bar.Right - kGridScrollBar) {
    PersonScrollColumns(1);
  } else if (x < thumb.Left) {
    // Back by a gridful: the first column from which the columns up to the current left one fit.
    int left = leftCol_;
    // With columns of 100, a room of 250 and LeftCol 5, columns 4 and 3 fit and 2 does not, so 3
    // comes first.
    for (int c = NextVisibleColumn(leftCol_, -1); c >= 0; c = NextVisibleColumn(c, -1)) {
      if (ScrolledWidth(leftCol_) - ScrolledWidth(c) > room) break;
      left = c;
    }
    if (left != leftCol_ || before >= 0) SetLeftCol(left == leftCol_ ? before : left);
  } else if (x >= thumb.Right) {
    // On by a gridful: the first column that did not wholly fit comes first.
    int left = leftCol_;
    // From column 0 with the same widths, column 2 would need 300 and so becomes the first one. If
    // the rest fits, the last visible column is chosen and SetLeftCol clamps it.
    for (int c = leftCol_; c >= 0 && c < ColumnCount(); c = NextVisibleColumn(c, 1)) {
      left = c;
      if (ScrolledWidth(c + 1) - ScrolledWidth(leftCol_) > room) break;
    }
    if (left != leftCol_ || after >= 0) SetLeftCol(left == leftCol_ ? after : left);
  }
  return true;
}

bool TDBGrid::PersonScrollColumns(int count) {
  if (HorzScrollBarRect().IsEmpty() || !Showing() || !EnabledInChain()) return false;
  int left = leftCol_;
  // Counts visible columns only. Steps past either end change nothing, and the answer is still
  // true.
  for (const int step = count > 0 ? 1 : -1; count != 0; count -= step)
    if (int next = NextVisibleColumn(left, step); next >= 0) left = next;
  SetLeftCol(left);
  return true;
}

bool TDBGrid::PersonHorzScrollThumbTo(int x) {
  TRect bar = HorzScrollBarRect();
  if (bar.IsEmpty() || !Showing() || !EnabledInChain()) return false;
  const int track = bar.Width() - 2 * kGridScrollBar;
  const int span = std::max(1, track - HorzScrollThumbRect().Width());
  const int last = LastLeftCol();
  // Reverses the placing in HorzScrollThumbRect. With a track of 200, a thumb of 100 and 200
  // pixels to scroll, a thumb 60 into the track aims at 60 * 200 / 100 = 120, and the column
  // starting at 100 is nearest.
  const int target = std::clamp((x - bar.Left - kGridScrollBar) * ScrolledWidth(last) / span, 0, ScrolledWidth(last));
  // The column whose start lies nearest the place the thumb points at.
  int best = NextVisibleColumn(-1, 1);
  // The strict comparison lets the left column win a tie: a target of 150 between starts 100 and
  // 200 picks 100.
  for (int c = best; c >= 0 && c <= last; c = NextVisibleColumn(c, 1))
    if (std::abs(ScrolledWidth(c) - target) < std::abs(ScrolledWidth(best) - target)) best = c;
  SetLeftCol(std::max(0, best));
  return true;
}

}  // namespace ui
