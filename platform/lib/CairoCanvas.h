#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TCanvas.h"

typedef struct _cairo cairo_t;

namespace lib {

// A window-model canvas over a cairo context, so a control paints itself into a PDF page the way
// it paints on screen. Coordinates are the context's user units (the caller scales); text is set
// with pango in DejaVu Sans of the built-in font's line, and measured by that font, so what a
// control lays out by its text widths is where pango draws it.
class TCairoCanvas : public ui::TCanvas {
 public:
  explicit TCairoCanvas(cairo_t* cr);
  ~TCairoCanvas() override;

  void FillRect(const ui::TRect& r) override;
  void FrameRect(const ui::TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const ui::TRect& clip, int x, int y, const std::string& text) override;
  void Draw(int x, int y, const ui::TBitmap& bitmap) override;
  void StretchDraw(const ui::TRect& dest, const ui::TBitmap& bitmap) override;
  void BrushCopy(const ui::TRect& dest, const ui::TBitmap& bitmap, const ui::TRect& source,
                 ui::TColor transparent) override;
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;

 private:
  // The layout holds `text` in the current font's weight and slant.
  void Set(const std::string& text) const;
  void Source(ui::TColor color) const;
  ui::TPoint At(int x, int y) const;

  cairo_t* cr_;
  struct Text;
  std::unique_ptr<Text> text_;
};

// Writes a one-page PDF of `widthPt` × `heightPt` points whose content `paint` draws on a canvas of
// `unitsWide` units across the page inside a margin of `marginPt`. Throws db::EDatabaseError when the
// file cannot be written.
void WriteCanvasPdf(const std::string& path, const std::string& title, double widthPt, double heightPt, double marginPt,
                    int unitsWide, const std::function<void(ui::TCanvas&)>& paint);

}  // namespace lib
