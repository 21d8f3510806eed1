#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

namespace ui {

// A picture of RGB pixels (0x00BBGGRR); pictures made from the 16-colour palette remember it.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TColor fill = clWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  // Pixel outside the picture reads as clNone and writes are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor c);
  const std::vector<TColor>& Pixels() const { return pixels_; }

  // A 16-colour picture from rows of hexadecimal digits, one per pixel, indexing Palette16
  // (3 is olive, F white). Rows must have the same length; a bad digit throws std::invalid_argument.
  static TBitmap From16Colors(const std::vector<std::string>& rows);
  // The standard 16-colour palette: black, maroon, green, olive, navy, purple, teal, gray, silver,
  // red, lime, yellow, blue, fuchsia, aqua, white.
  static TColor Palette16(int index);

  bool operator==(const TBitmap& o) const = default;

 private:
  int width_ = 0, height_ = 0;
  int bitsPerPixel_ = 24;
  std::vector<TColor> pixels_;
};

}  // namespace ui
