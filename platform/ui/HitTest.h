#pragma once
#include "platform/ui/Graphics.h"

namespace ui {

class TCanvas;
class TControl;
class TDBGrid;
class TDBNavigator;
class TForm;
class TPageControl;

// The control a person points at, and the point in that control's own coordinates.
struct THit {
  TControl* control = nullptr;
  TPoint local;
};
// The deepest showing control under `p` (form client coordinates), later siblings on top; the
// form itself when no child is there, nothing outside the form.
THit ControlAt(const TForm& form, TPoint p);

// What a point of a grid falls on.
// TitleEdge: within a few pixels of a title's right edge, where a drag resizes the column.
enum class TGridPart { None, Title, TitleEdge, Indicator, Cell, EditButton, ScrollBar, HorzScrollBar };
struct TGridHit {
  TGridPart part = TGridPart::None;
  int row = -1;  // display row (cells, indicator)
  int col = -1;  // column index (cells, titles)
};
// Cells are placed by the text sizes of `canvas`, the one the grid is painted with.
TGridHit GridHitAt(const TDBGrid& grid, TPoint local, const TCanvas& canvas);

// The index of the tab under the point; -1 when none.
int TabAt(const TPageControl& pages, TPoint local, const TCanvas& canvas);
// The navigator button under the point (a TNavigateBtn value); -1 when none.
int NavigatorButtonAt(const TDBNavigator& nav, TPoint local);

}  // namespace ui
