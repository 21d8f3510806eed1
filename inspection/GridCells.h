#pragma once
#include <span>
#include <string>

#include "platform/ui/TBitmap.h"
#include "platform/ui/TDBGrid.h"

// Cell painting and column buttons shared by the window's grids.
namespace GridCells {

// A grid column as a window declares it.
struct ColumnRow {
  const char* field;
  const char* title;  // "" = the field's label
  int width;          // 0 = the field's own width
  bool readOnly;
};
// Adds the columns in order, without buttons.
void AddColumns(ui::TDBGrid& grid, std::span<const ColumnRow> columns);

// Gives the grid column bound to the field an ellipsis button, or none; nothing when no column is.
void ColumnButton(ui::TDBGrid& grid, const char* field, bool button);

// Fills the cell with the canvas's brush and draws the picture 2 pixels from its left edge, at its top,
// as wide as the picture and as high as the cell, its olive pixels left out; no picture: only the fill.
void DrawIcon(ui::TCanvas& canvas, const ui::TRect& cell, const ui::TBitmap* picture);

// Fills the cell with the canvas's brush and draws the text clipped to it, 3 pixels right of its left
// edge and 3 below its top.
void DrawText(ui::TCanvas& canvas, const ui::TRect& cell, const std::string& text);

}  // namespace GridCells
