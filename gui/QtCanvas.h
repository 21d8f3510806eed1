#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/ui/TBitmap.h"
#include "platform/ui/TCanvas.h"

namespace gui {

// The model's canvas drawn with QPainter: antialiased system fonts (fontconfig), and the model lays
// text out by the metrics of the very font drawn, so what it places is where the screen shows it.
class QtCanvas : public ui::TCanvas {
 public:
  explicit QtCanvas(QPainter& painter);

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

  // The font a text of that style is drawn in.
  static const QFont& FontFor(unsigned style);

 private:
  // Clip and origin of the control being painted.
  void Prepare();
  void DrawText(int x, int y, const std::string& text);
  QPainter& p_;
};

// A canvas for measuring texts outside a paint (hit tests, drags): the same fonts, drawing nowhere.
class QtMeasureCanvas {
 public:
  QtMeasureCanvas() : painter_(&image_), canvas_(painter_) {}
  const QtCanvas& Canvas() const { return canvas_; }
  // Measuring in a control's own font, as its painting does (the font is all that changes).
  const QtCanvas& Canvas(const ui::TFont& font) const {
    canvas_.Font = font;
    return canvas_;
  }

 private:
  QImage image_{1, 1, QImage::Format_RGB32};
  QPainter painter_;
  mutable QtCanvas canvas_;
};

QColor ToQColor(ui::TColor c);
// The picture as a Qt image; pixels of `transparent` (when given) take `replacement`.
QImage ToQImage(const ui::TBitmap& bitmap, ui::TColor transparent = ui::clNone, ui::TColor replacement = ui::clNone);

}  // namespace gui
