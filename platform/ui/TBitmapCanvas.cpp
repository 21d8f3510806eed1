/*
 * Draws onto a bitmap, one pixel at a time. Every operation ends in Plot, which shifts frame
 * coordinates to the surface and applies the clipping, so shapes need no bounds checks of their
 * own. Colours are resolved once per call, before the pixel loop.
 */
#include "platform/ui/TBitmapCanvas.h"

#include <cstdlib>

#include "platform/ui/BitmapFont.h"

namespace ui {

void TBitmapCanvas::Plot(int x, int y, TColor c, const TRect* clip) {
  // `clip` is in frame coordinates and so is tested before the origin is added; SurfaceClip is
  // tested after.
  if (clip && !clip->Contains(x, y)) return;
  TPoint o = Origin();
  int sx = x + o.X, sy = y + o.Y;
  if (!SurfaceClip().Contains(sx, sy)) return;
  image_.SetPixel(sx, sy, c);
}

void TBitmapCanvas::FillRect(const TRect& r) {
  TColor c = ColorToRGB(Brush.Color);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) Plot(x, y, c);
}

void TBitmapCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  Line(r.Left, r.Top, r.Right - 1, r.Top);
  Line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
  Line(r.Left, r.Top, r.Left, r.Bottom - 1);
  Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
}

// Bresenham's algorithm, with both end points drawn. From (0,0) to (3,1) it plots (0,0), (1,0),
// (2,1), (3,1). Both tests use the same e2, so one pass can step in x and y together.
void TBitmapCanvas::Line(int x1, int y1, int x2, int y2) {
  TColor c = ColorToRGB(Pen.Color);
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void TBitmapCanvas::TextOut(int x, int y, const std::string& text) {
  TColor c = ColorToRGB(Font.Color);
  bool bold = Font.Style & fsBold;
  font::Render(text, [&](int px, int py) {
    Plot(x + px, y + py, c);
    // Bold repeats each pixel one column to the right.
    if (bold) Plot(x + px + 1, y + py, c);
  });
}

void TBitmapCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  FillRect(clip);
  TColor c = ColorToRGB(Font.Color);
  bool bold = Font.Style & fsBold;
  font::Render(text, [&](int px, int py) {
    Plot(x + px, y + py, c, &clip);
    if (bold) Plot(x + px + 1, y + py, c, &clip);
  });
}

void TBitmapCanvas::Copy(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool replace,
                         TColor transparent) {
  // Also keeps the divisions by dest's width and height below from dividing by zero.
  if (dest.IsEmpty() || source.IsEmpty()) return;
  TColor key = ColorToRGB(transparent);
  TColor brush = ColorToRGB(Brush.Color);
  for (int y = dest.Top; y < dest.Bottom; ++y) {
    int sy = source.Top + (y - dest.Top) * source.Height() / dest.Height();
    for (int x = dest.Left; x < dest.Right; ++x) {
      // Nearest-pixel scaling, rounded down: 2 source columns over 4 target columns read 0, 0, 1,
      // 1.
      int sx = source.Left + (x - dest.Left) * source.Width() / dest.Width();
      TColor c = bitmap.Pixel(sx, sy);
      // Source points outside the bitmap leave the canvas as it was, unlike key-coloured pixels,
      // which are painted in the brush colour when `replace` is set.
      if (c == clNone) continue;
      if (replace && c == key) c = brush;
      Plot(x, y, c);
    }
  }
}

void TBitmapCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  Copy(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, false, clNone);
}

void TBitmapCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
  Copy(dest, bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, false, clNone);
}

void TBitmapCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) {
  Copy(dest, bitmap, source, true, transparent);
}

}  // namespace ui
