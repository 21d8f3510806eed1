#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

namespace ui {

class TBitmap;

// A drawing surface. Coordinates are those of the control being painted; the painter places each
// control with PushFrame. Layout asks the canvas how big a text is, so a canvas with real fonts
// lays out by its own metrics; the built-in one measures the bitmap font.
class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TBrush Brush;
  TFont Font;
  TPen Pen;
  // Whether text carets are drawn in this frame; a screen blinks them by painting frames without.
  bool CaretShown = true;

  // Fills with the brush colour.
  virtual void FillRect(const TRect& r) = 0;
  // A one-pixel outline in the pen colour.
  virtual void FrameRect(const TRect& r) = 0;
  // A line in the pen colour from (x1,y1) to (x2,y2), both ends drawn.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Text in the font colour, its top left at (x, y), no background.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // Fills `clip` with the brush, then draws the text at (x, y) cut to `clip`.
  virtual void TextRect(const TRect& clip, int x, int y, const std::string& text) = 0;
  // The bitmap at (x, y), its own size.
  virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
  // The bitmap scaled into `dest`.
  virtual void StretchDraw(const TRect& dest, const TBitmap& bitmap) = 0;
  // The part `source` of the bitmap scaled into `dest`, with pixels of colour `transparent`
  // replaced by the brush colour.
  virtual void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) = 0;

  // Width and height in pixels of a text in the current font; the built-in bitmap font gives
  // characters times its advance and one line height.
  virtual int TextWidth(const std::string& text) const;
  virtual int TextHeight(const std::string& text) const;
  // How many leading characters of `text` fit in `width` pixels (0 for a width below zero).
  int CharsThatFit(const std::string& text, int width) const;

  // --- the painter's frames: where the control's (0,0) is on the surface, what is visible of it.
  struct Frame {
    TPoint origin;
    TRect clip;  // surface coordinates
    std::string control;
  };
  void PushFrame(TPoint origin, TRect clip, const std::string& control);
  void PopFrame();
  TPoint Origin() const { return frames_.empty() ? TPoint{} : frames_.back().origin; }
  // Visible area in surface coordinates; an empty frame stack means everything.
  TRect SurfaceClip() const;
  // Name of the control being painted ("" outside the painter).
  std::string CurrentControl() const { return frames_.empty() ? std::string() : frames_.back().control; }

 private:
  std::vector<Frame> frames_;
};

}  // namespace ui
