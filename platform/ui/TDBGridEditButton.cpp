/*
 * Places the ellipsis button in the current cell and paints it when the cell's row is in view.
 */
#include <algorithm>

#include "platform/ui/Painting.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TDBGrid.h"

namespace ui {

TRect TDBGrid::EditButtonRect(const TCanvas& canvas) const {
  int row = Row();
  // None while the current column is scrolled out at the left.
  if (row < 0 || selected_ < leftCol_ || selected_ >= ColumnCount()) return {};
  if (columns_[selected_]->ButtonStyle() != TColumnButtonStyle::Ellipsis) return {};
  TRect cell = CellRect(row, selected_, canvas);
  // Takes 16 pixels at the right, or the whole cell when it is narrower.
  return {std::max(cell.Left, cell.Right - 16), cell.Top, cell.Right, cell.Bottom};
}

void TDBGrid::PaintEditButton(TCanvas& canvas) const {
  TRect r = EditButtonRect(canvas);
  const int top = TopRow();
  // EditButtonRect checks the column's scrolling but not the row's, so rows out of view are
  // excluded here.
  if (r.IsEmpty() || Row() < top || Row() >= top + VisibleRowCount()) return;
  PaintButtonFace(canvas, r, "...", TBitmap(), EnabledInChain(), false, false);
}

}  // namespace ui
