#include "inspection/GridCells.h"

#include "platform/lib/Consiste.h"
#include "platform/ui/TCanvas.h"

namespace GridCells {

void AddColumns(ui::TDBGrid& grid, std::span<const ColumnRow> columns) {
  for (const ColumnRow& row : columns) {
    ui::TColumn& column = grid.AddColumn(row.field);
    column.SetTitleCaption(row.title);
    column.SetWidth(row.width);
    column.SetReadOnly(row.readOnly);
    column.SetButtonStyle(ui::TColumnButtonStyle::None);
  }
}

void ColumnButton(ui::TDBGrid& grid, const char* field, bool button) {
  const int index = Consiste::IndiceCol(grid, field);
  if (index >= 0)
    grid.Column(index).SetButtonStyle(button ? ui::TColumnButtonStyle::Ellipsis : ui::TColumnButtonStyle::None);
}

void DrawIcon(ui::TCanvas& canvas, const ui::TRect& cell, const ui::TBitmap* picture) {
  canvas.FillRect(cell);
  if (!picture) return;
  const ui::TRect dest{cell.Left + 2, cell.Top, cell.Left + 2 + picture->Width(), cell.Bottom};
  canvas.BrushCopy(dest, *picture, {0, 0, picture->Width(), picture->Height()}, ui::clOlive);
}

void DrawText(ui::TCanvas& canvas, const ui::TRect& cell, const std::string& text) {
  canvas.FillRect(cell);
  canvas.TextRect(cell, cell.Left + 3, cell.Top + 3, text);
}

}  // namespace GridCells
