/*
 * Draws the tool bar pictures in code, pixel by pixel, and returns each as a new bitmap. Most
 * functions start from an olive Picture and paint filled boxes, frames, lines or arcs over it;
 * Ajuda is built from rows of characters instead. Later shapes cover earlier ones, so the order of
 * the calls is part of each drawing. Nothing is cached or shared between calls.
 */
#include "platform/lib/ToolGlyphs.h"

#include <cmath>
#include <cstdlib>

namespace ToolGlyphs {

namespace {

constexpr int kSize = 16;

// A small pen over a 16 x 16 olive picture.
struct Picture {
  // The drawing methods return the Picture itself so that calls can be chained; reading b at the
  // end of a chain copies the bitmap out before the temporary Picture is destroyed.
  ui::TBitmap b{kSize, kSize, ui::clOlive};
  Picture& Box(int l, int t, int r, int bottom, ui::TColor c) {  // inclusive corners, filled
    for (int y = t; y <= bottom; ++y)
      for (int x = l; x <= r; ++x) b.SetPixel(x, y, c);
    return *this;
  }
  Picture& Frame(int l, int t, int r, int bottom, ui::TColor c) {
    for (int x = l; x <= r; ++x) b.SetPixel(x, t, c), b.SetPixel(x, bottom, c);
    for (int y = t; y <= bottom; ++y) b.SetPixel(l, y, c), b.SetPixel(r, y, c);
    return *this;
  }
  Picture& Line(int x1, int y1, int x2, int y2, ui::TColor c, int thick = 1) {
    // One step per pixel along the longer axis leaves no gaps. A line whose ends coincide has 0
    // steps, so the divisions below are guarded and one point is drawn.
    int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
      int x = x1 + (steps ? (x2 - x1) * i / steps : 0), y = y1 + (steps ? (y2 - y1) * i / steps : 0);
      // Thickness grows to the right only, so a line ending at x = 12 with thickness 3 reaches x =
      // 14.
      for (int d = 0; d < thick; ++d) b.SetPixel(x + d, y, c);
    }
    return *this;
  }
  // A ring of radius r around (cx, cy) from angle a1 to a2 (degrees, counter-clockwise from east).
  Picture& Arc(double cx, double cy, double r, int a1, int a2, ui::TColor c, double width = 1.6) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Distances are measured from the pixel's centre, hence the 0.5. The vertical difference
        // is reversed because rows count downwards while the angles run counter-clockwise.
        double dx = x + 0.5 - cx, dy = cy - (y + 0.5), d = std::hypot(dx, dy);
        double a = std::atan2(dy, dx) * 180 / M_PI;
        // atan2 gives -180 to 180, so -90 becomes 270. As a plain range is tested next, a1 must
        // not exceed a2, and one call cannot cross the 0 degree direction.
        if (a < 0) a += 360;
        if (std::abs(d - r) <= width / 2 && a >= a1 && a <= a2) b.SetPixel(x, y, c);
      }
    return *this;
  }
};

}  // namespace

// Both green bars come before both lime ones. The lime bars are one pixel smaller on each side,
// and a green bar painted after them would cut through the bright centre.
ui::TBitmap Incluir() {
  return Picture()
      .Box(6, 2, 9, 13, ui::clGreen)
      .Box(2, 6, 13, 9, ui::clGreen)
      .Box(7, 3, 8, 12, ui::clLime)
      .Box(3, 7, 12, 8, ui::clLime)
      .b;
}

ui::TBitmap Alterar() {
  Picture p;
  // Each row moves one pixel to the left, from yellow at 12 to 14 in row 2 down to 4 to 6 in row
  // 10, with a black pixel on either side.
  for (int i = 0; i < 9; ++i)
    p.Line(12 - i, 2 + i, 14 - i, 2 + i, ui::clYellow)
        .Line(11 - i, 2 + i, 11 - i, 2 + i, ui::clBlack)
        .Line(15 - i, 2 + i, 15 - i, 2 + i, ui::clBlack);
  p.Box(13, 1, 14, 2, ui::clRed);
  p.Line(2, 11, 4, 11, ui::clSilver).Line(2, 12, 3, 12, ui::clSilver).Line(1, 13, 2, 13, ui::clBlack);
  return p.b;
}

ui::TBitmap Excluir() { return Picture().Line(2, 2, 12, 12, ui::clRed, 3).Line(12, 2, 2, 12, ui::clRed, 3).b; }

ui::TBitmap Gravar() {
  return Picture()
      .Box(1, 1, 14, 14, ui::clNavy)
      .Box(4, 2, 11, 7, ui::clWhite)
      .Line(5, 4, 10, 4, ui::clSilver)
      .Box(4, 10, 11, 14, ui::clSilver)
      .Box(8, 11, 9, 13, ui::clNavy)
      .b;
}

ui::TBitmap Atualizar() {
  Picture p;
  // Leaves a 70 degree opening on the right, from 330 round to 40, where the boxes below form the
  // arrow head.
  p.Arc(8, 8, 5.2, 40, 330, ui::clGreen, 2.2);
  p.Box(10, 1, 14, 1, ui::clGreen)
      .Box(11, 2, 14, 2, ui::clGreen)
      .Box(12, 3, 14, 3, ui::clGreen)
      .Box(13, 4, 14, 5, ui::clGreen);
  return p.b;
}

// Painted from back to front: the body covers the bottom edge of the upper sheet in row 6, and the
// lower sheet then covers part of the body.
ui::TBitmap Imprimir() {
  return Picture()
      .Box(4, 1, 11, 6, ui::clWhite)
      .Frame(4, 1, 11, 6, ui::clBlack)
      .Box(1, 6, 14, 12, ui::clSilver)
      .Frame(1, 6, 14, 12, ui::clBlack)
      .Box(11, 8, 12, 8, ui::clLime)
      .Box(4, 10, 11, 14, ui::clWhite)
      .Frame(4, 10, 11, 14, ui::clBlack)
      .b;
}

ui::TBitmap Ajuda() {
  // One string per row and one character per pixel, so the table must stay 16 strings of 16
  // characters.
  return ui::TBitmap::From16Colors({
      "3333333333333333",
      "33333CCCCCC33333",
      "3333CCCCCCCC3333",
      "333CCC3333CCC333",
      "333CC333333CC333",
      "33333333333CC333",
      "3333333333CCC333",
      "333333333CCC3333",
      "33333333CCC33333",
      "3333333CCC333333",
      "3333333CC3333333",
      "3333333333333333",
      "3333333CC3333333",
      "3333333CC3333333",
      "3333333333333333",
      "3333333333333333",
  });
}

ui::TBitmap Fechar() {
  Picture p;
  p.Box(2, 1, 9, 14, ui::clMaroon).Frame(2, 1, 9, 14, ui::clBlack).Box(7, 8, 7, 8, ui::clYellow);
  p.Line(8, 7, 14, 7, ui::clRed).Line(8, 8, 14, 8, ui::clRed);
  p.Line(12, 5, 14, 7, ui::clRed).Line(12, 10, 14, 8, ui::clRed);
  return p.b;
}

ui::TBitmap Filtrar() {
  Picture p;
  // Row y runs from y - 1 to 16 - y: 1 to 14 in row 2, narrowing to 7 and 8 in row 8, the same two
  // columns as the spout below.
  for (int y = 2; y <= 8; ++y) p.Line(1 + (y - 2), y, 14 - (y - 2), y, ui::clNavy);
  p.Line(3, 3, 12, 3, ui::clAqua);
  p.Box(7, 9, 8, 14, ui::clNavy);
  return p.b;
}

ui::TBitmap Tarefas() {
  Picture p;
  p.Box(1, 2, 14, 14, ui::clWhite).Frame(1, 2, 14, 14, ui::clBlack).Box(2, 3, 13, 5, ui::clRed);
  p.Box(4, 1, 4, 3, ui::clBlack).Box(11, 1, 11, 3, ui::clBlack);
  for (int y = 7; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) p.Box(x, y, x + 1, y, ui::clGray);
  // Painted last to recolour the third mark of the bottom row; the loop places its marks in rows
  // 7, 9 and 11.
  p.Box(9, 11, 10, 11, ui::clBlue);
  return p.b;
}

ui::TBitmap Pesquisar() {
  Picture p;
  p.Arc(6, 6, 3.8, 0, 360, ui::clBlack, 1.6);
  // Starts diagonally next to the ring, whose outer edge lies 4.6 from the centre at (6, 6).
  p.Line(9, 9, 13, 13, ui::clMaroon, 2);
  return p.b;
}

}  // namespace ToolGlyphs
