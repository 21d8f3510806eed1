#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TCanvas.h"

namespace ui {

// A canvas that paints into an RGB picture (for pictures of windows without a display).
class TBitmapCanvas : public TCanvas {
 public:
  TBitmapCanvas(int width, int height, TColor background = clWhite) : image_(width, height, background) {}

  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const TRect& clip, int x, int y, const std::string& text) override;
  void Draw(int x, int y, const TBitmap& bitmap) override;
  void StretchDraw(const TRect& dest, const TBitmap& bitmap) override;
  void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) override;

  const TBitmap& Image() const { return image_; }

 private:
  // Sets one pixel given in the painted control's coordinates, inside `clip` (also control coordinates).
  void Plot(int x, int y, TColor c, const TRect* clip = nullptr);
  void Copy(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool replace, TColor transparent);
  TBitmap image_;
};

}  // namespace ui
