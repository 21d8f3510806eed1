/*
 * Sets a visible column's width for a person, never below 8, while dgColumnResize is on and the
 * grid is shown and enabled.
 */
#include <algorithm>

#include "platform/ui/TDBGrid.h"

namespace ui {

bool TDBGrid::PersonResizeColumn(int col, int width) {
  if (!(options_ & dgColumnResize) || !Showing() || !EnabledInChain()) return false;
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible()) return false;
  columns_[col]->SetWidth(std::max(8, width));
  return true;
}

}  // namespace ui
