/*
 * Stores pixels row by row as plain colours and builds pictures from rows of hexadecimal digits.
 * Colours pass through ColorToRGB on the way in, so the pixel array holds resolved values and
 * comparing pictures does not depend on how a colour was named.
 */
#include "platform/ui/TBitmap.h"

#include <stdexcept>

namespace ui {

namespace {
constexpr TColor kPalette[16] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                 clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
}

// Negative sizes become 0. The pixel count uses the corrected members, which are declared, and so
// initialised, before pixels_.
TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * height_, ColorToRGB(fill)) {}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = ColorToRGB(c);
}

// The mask wraps any index into 0 to 15: 17 reads entry 1.
TColor TBitmap::Palette16(int index) { return kPalette[index & 15]; }

TBitmap TBitmap::From16Colors(const std::vector<std::string>& rows) {
  if (rows.empty()) return {};
  int w = static_cast<int>(rows[0].size());
  TBitmap b(w, static_cast<int>(rows.size()));
  // Part of operator==, so a 24-bit picture with the same pixels still compares unequal.
  b.bitsPerPixel_ = 4;
  for (int y = 0; y < b.height_; ++y) {
    if (static_cast<int>(rows[y].size()) != w) throw std::invalid_argument("linhas de tamanhos diferentes");
    for (int x = 0; x < w; ++x) {
      char c = rows[y][x];
      int v = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : -1;
      if (v < 0) throw std::invalid_argument(std::string("cor inválida: ") + c);
      b.SetPixel(x, y, kPalette[v]);
    }
  }
  return b;
}

}  // namespace ui
