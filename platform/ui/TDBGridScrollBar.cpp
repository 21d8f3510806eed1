#include <algorithm>

#include "platform/ui/Painting.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBGridParts.h"
#include "platform/ui/TForm.h"

namespace ui {

TRect TDBGrid::ScrollBarRect() const {
  const bool horz = HorzBarShown();
  if (!VertBarShown(horz)) return {};
  return {Width() - kGridScrollBar, 0, Width(), Height() - (horz ? kGridScrollBar : 0)};
}

TRect TDBGrid::ScrollThumbRect() const {
  TRect bar = ScrollBarRect();
  if (bar.IsEmpty()) return {};
  const int count = DataSet()->DisplayRowCount(), vis = VisibleRowCount();
  const int track = bar.Height() - 2 * kGridScrollBar;
  // With a bar 232 high the track is 200; 50 rows with 10 visible give a thumb of 40, and top row
  // 20 puts it at 16 + 160 * 20 / 40 = 96. The minimum of 8 keeps it visible in long lists.
  const int thumb = std::max(8, track * vis / count);
  const int top = bar.Top + kGridScrollBar + (track - thumb) * TopRow() / std::max(1, count - vis);
  return {bar.Left, top, bar.Right, top + thumb};
}

void TDBGrid::PaintScrollBar(TCanvas& canvas) const {
  TRect bar = ScrollBarRect();
  if (bar.IsEmpty()) return;
  ui::PaintScrollBar(canvas, bar, ScrollThumbRect(), true);
}

bool TDBGrid::ScrollToRow(int row) {
  if (!Showing() || !EnabledInChain()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  // Steps past either end land on the first or last row and still answer true, even when the row
  // does not change.
  row = std::clamp(row, 0, DataSet()->DisplayRowCount() - 1);
  if (row != Row()) ChangeRow(row);
  return true;
}

bool TDBGrid::PersonScrollBarClick(int y) {
  TRect bar = ScrollBarRect();
  if (bar.IsEmpty() || y < bar.Top || y >= bar.Bottom) return false;
  TRect thumb = ScrollThumbRect();
  const int row = std::max(0, Row()), vis = VisibleRowCount();
  if (y < bar.Top + kGridScrollBar) return ScrollToRow(row - 1);
  if (y >= bar.Bottom - kGridScrollBar) return ScrollToRow(row + 1);
  if (y < thumb.Top) return ScrollToRow(row - vis);
  if (y >= thumb.Bottom) return ScrollToRow(row + vis);
  return true;
}

bool TDBGrid::PersonScrollThumbTo(int y) {
  TRect bar = ScrollBarRect();
  if (bar.IsEmpty()) return false;
  const int count = DataSet()->DisplayRowCount(), vis = VisibleRowCount();
  const int track = bar.Height() - 2 * kGridScrollBar;
  const int thumb = ScrollThumbRect().Height();
  const int span = std::max(1, track - thumb);
  // This inverts ScrollThumbRect: in its example, y = 96 gives (96 - 16) * 40 / 160 = 20 as the
  // top row.
  const int top = std::clamp((y - bar.Top - kGridScrollBar) * (count - vis) / span, 0, count - vis);
  // The current row moves by as much as the shown rows do, so it stays at its place on screen.
  if (!ScrollToRow(std::max(0, Row()) + top - TopRow())) return false;
  // The top row is set directly only if the current row stays within view.
  if (Row() >= top && Row() < top + vis) topRow_ = top;
  return true;
}

}  // namespace ui
