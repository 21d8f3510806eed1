/*
 * Turns a point into the thing under it, for whole forms and for the parts of grids, page controls
 * and navigators. ControlAt walks down the control tree and also yields the point in the found
 * control's own coordinates, which is what the other functions take. The grid and tab tests
 * measure with a canvas, so its text sizes have to match those used for painting. A miss comes
 * back as a default THit or TGridHit, or as -1.
 */
#include "platform/ui/HitTest.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TTabSheet.h"

namespace ui {

namespace {

// Keeps to the same rule as PaintControlTree: a tab sheet shows only while it is its page
// control's active page. If the two differed, controls that are not drawn could be hit.
bool PaintedChild(const TControl& child) {
  if (!child.Visible()) return false;
  if (auto* sheet = dynamic_cast<const TTabSheet*>(&child))
    return sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet;
  return true;
}

// Children are painted in order, so the last one under the point is the one on top.
THit Descend(const TControl& control, TPoint local) {
  if (auto* w = dynamic_cast<const TWinControl*>(&control)) {
    const auto& children = w->Controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const TControl& child = **it;
      if (!PaintedChild(child) || !child.BoundsRect().Contains(local.X, local.Y)) continue;
      // The first match ends the search, and the point becomes relative to that child: (50, 40)
      // over a child at (30, 10) goes on as (20, 30).
      return Descend(child, {local.X - child.Left(), local.Y - child.Top()});
    }
  }
  return {const_cast<TControl*>(&control), local};
}

}  // namespace

THit ControlAt(const TForm& form, TPoint p) {
  if (!form.ClientRect().Contains(p.X, p.Y)) return {};
  return Descend(form, p);
}

TGridHit GridHitAt(const TDBGrid& grid, TPoint local, const TCanvas& canvas) {
  if (!grid.ClientRect().Contains(local.X, local.Y)) return {};
  if (grid.ScrollBarRect().Contains(local.X, local.Y)) return {TGridPart::ScrollBar, -1, -1};
  if (TRect h = grid.HorzScrollBarRect(); !h.IsEmpty() && local.Y >= h.Top)
    return h.Contains(local.X, local.Y) ? TGridHit{TGridPart::HorzScrollBar, -1, -1} : TGridHit{};  // or the corner
  // Columns scrolled out at the left are not under any point.
  int firstCol = -1;
  for (int c = grid.LeftCol(); c < grid.ColumnCount(); ++c) {
    if (!grid.Column(c).Visible()) continue;
    if (firstCol < 0) firstCol = c;
  }
  if (firstCol < 0) return {};
  // Rows are found from the first visible column's cells: every column shares their heights.
  TRect firstCell = grid.CellRect(grid.Row() < 0 ? 0 : grid.Row(), firstCol, canvas);
  int titleBottom = (grid.Options() & dgTitles) ? grid.DefaultRowHeight() : 0;
  auto columnAt = [&](int x) {
    for (int c = grid.LeftCol(); c < grid.ColumnCount(); ++c) {
      if (!grid.Column(c).Visible()) continue;
      TRect r = grid.CellRect(0, c, canvas);
      if (x >= r.Left && x < r.Right) return c;
    }
    return -1;
  };
  if (local.Y < titleBottom) {
    if (grid.Options() & dgColumnResize) {
      for (int c = grid.LeftCol(); c < grid.ColumnCount(); ++c) {
        if (!grid.Column(c).Visible()) continue;
        // Tested before the plain title so that the edge wins: with a right edge at 120, x from
        // 117 to 123 means this column, even where the next title has begun.
        if (std::abs(local.X - grid.CellRect(0, c, canvas).Right) <= 3) return {TGridPart::TitleEdge, -1, c};
      }
    }
    int col = columnAt(local.X);
    return col < 0 ? TGridHit{} : TGridHit{TGridPart::Title, -1, col};
  }
  const db::TDataSet* ds = grid.DataSet();
  int count = ds && ds->Active() ? ds->DisplayRowCount() : 0;
  int step = grid.DefaultRowHeight() + ((grid.Options() & dgRowLines) ? 1 : 0);
  // Rounds down on both sides of the current row, where plain division would round towards zero.
  // With a step of 18 and firstCell.Top at 100, y = 99 gives -1 and y = 81 gives -2.
  int rowOffset = (local.Y - firstCell.Top) >= 0 ? (local.Y - firstCell.Top) / step
                                                 : -((firstCell.Top - local.Y + step - 1) / step);
  int row = (grid.Row() < 0 ? 0 : grid.Row()) + rowOffset;
  if (row < 0 || row >= count) return {};
  if (local.X < firstCell.Left) return {TGridPart::Indicator, row, -1};
  int col = columnAt(local.X);
  if (col < 0) return {};
  TRect button = grid.EditButtonRect(canvas);
  // The button counts only on the current row; the same x in another row is a plain cell.
  if (row == grid.Row() && button.Contains(local.X, local.Y)) return {TGridPart::EditButton, row, col};
  return {TGridPart::Cell, row, col};
}

int TabAt(const TPageControl& pages, TPoint local, const TCanvas& canvas) {
  for (int i = 0; i < pages.PageCount(); ++i)
    if (pages.TabRect(i, canvas).Contains(local.X, local.Y)) return i;
  return -1;
}

int NavigatorButtonAt(const TDBNavigator& nav, TPoint local) {
  int shown = 0;
  for (int i = 0; i < 10; ++i)
    if (nav.VisibleButtons() & (1u << i)) ++shown;
  if (shown == 0 || !nav.ClientRect().Contains(local.X, local.Y)) return -1;
  // Shown buttons share the width equally and hidden ones take no slot. With a width of 103 and
  // buttons 0, 1, 3 and 4 shown, each gets 25 pixels: x = 60 is slot 2, button 3, while x = 101
  // falls in the remainder and gives -1.
  int w = nav.Width() / shown, slot = local.X / std::max(1, w);
  for (int i = 0; i < 10; ++i) {
    if (!(nav.VisibleButtons() & (1u << i))) continue;
    if (slot-- == 0) return i;
  }
  return -1;
}

}  // namespace ui
