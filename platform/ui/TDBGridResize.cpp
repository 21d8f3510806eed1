#include <algorithm>

#include "platform/ui/TDBGrid.h"

namespace ui {

bool TDBGrid::PersonResizeColumn(int col, int width) {
  if (!(Options & dgColumnResize) || !Showing() || !EnabledInChain()) return false;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible) return false;
  width = std::max(8, width);
  if (columns_[col]->Width == width) return true;
  columns_[col]->Width = width;
  Invalidate();
  return true;
}

}  // namespace ui
