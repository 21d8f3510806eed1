#include "gui/QtCanvas.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>
#include <unordered_map>

namespace gui {

QColor ToQColor(ui::TColor c) {
  ui::TColor rgb = ui::ColorToRGB(c);
  return QColor(ui::GetRValue(rgb), ui::GetGValue(rgb), ui::GetBValue(rgb));
}

QImage ToQImage(const ui::TBitmap& bitmap, ui::TColor transparent, ui::TColor replacement) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  const bool replace = transparent != ui::clNone;
  const ui::TColor from = replace ? ui::ColorToRGB(transparent) : 0, to = replace ? ui::ColorToRGB(replacement) : 0;
  const auto& pixels = bitmap.Pixels();
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      ui::TColor c = pixels[static_cast<size_t>(y) * bitmap.Width() + x];
      if (replace && c == from) c = to;
      line[x] = qRgb(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c));
    }
  }
  return image;
}

namespace {

// A face and its metrics for each combination of the style bits, made once: texts are measured
// many times a frame.
struct StyledFont {
  QFont font;
  QFontMetricsF metrics{font};
};

const StyledFont& Styled(unsigned style) {
  static const std::array<StyledFont, 8> fonts = [] {
    // A proportional face with every Portuguese letter and signs such as "µ" and "º", its line as
    // tall as the model's; only vertical hinting, so widths are the same at every screen scale. The
    // condensed cut is about as wide as the narrow face the windows were laid out for, so captions
    // and titles fit the boxes they were given.
    auto make = [](unsigned style) {
      QFont f("DejaVu Sans Condensed");
      f.setStyleHint(QFont::SansSerif);
      f.setPixelSize(10);
      f.setHintingPreference(QFont::PreferVerticalHinting);
      f.setStyleStrategy(QFont::PreferAntialias);
      f.setBold(style & ui::fsBold);
      f.setItalic(style & ui::fsItalic);
      f.setUnderline(style & ui::fsUnderline);
      return StyledFont{f, QFontMetricsF(f)};
    };
    return std::array<StyledFont, 8>{make(0), make(1), make(2), make(3), make(4), make(5), make(6), make(7)};
  }();
  return fonts[style & 7];
}

}  // namespace

const QFont& QtCanvas::FontFor(unsigned style) { return Styled(style).font; }

int QtCanvas::TextWidth(const std::string& text) const {
  // A frame measures mostly what the last one did (cells, captions, their cut points), and shaping
  // a text is what a frame spends most on. Painting is the UI thread's alone; the remembered widths
  // are let go once there are many.
  static std::array<std::unordered_map<std::string, int>, 8> known;
  auto& widths = known[Font.Style & 7];
  if (auto it = widths.find(text); it != widths.end()) return it->second;
  if (widths.size() >= 8192) widths.clear();
  const int w = static_cast<int>(std::ceil(Styled(Font.Style).metrics.horizontalAdvance(QString::fromStdString(text))));
  widths.emplace(text, w);
  return w;
}

int QtCanvas::TextHeight(const std::string&) const {
  return static_cast<int>(std::ceil(Styled(Font.Style).metrics.height()));
}

QtCanvas::QtCanvas(QPainter& painter) : p_(painter) {}

void QtCanvas::Prepare() {
  ui::TRect clip = SurfaceClip();
  p_.resetTransform();
  if (clip.Right - clip.Left < 1 << 29) p_.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
  else p_.setClipping(false);
  p_.translate(Origin().X, Origin().Y);
}

void QtCanvas::FillRect(const ui::TRect& r) {
  if (r.IsEmpty()) return;
  Prepare();
  p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

void QtCanvas::FrameRect(const ui::TRect& r) {
  if (r.IsEmpty()) return;
  Prepare();
  QColor c = ToQColor(Pen.Color);
  p_.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  p_.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  p_.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  p_.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
  Prepare();
  QColor c = ToQColor(Pen.Color);
  if (x1 == x2 || y1 == y2) {  // the usual case: crisp one-pixel strokes, both ends drawn
    p_.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
    return;
  }
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setPen(QPen(c, 1));
  p_.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
  p_.setRenderHint(QPainter::Antialiasing, false);
}

void QtCanvas::DrawText(int x, int y, const std::string& text) {
  if (text.empty()) return;
  p_.setFont(FontFor(Font.Style));
  p_.setPen(ToQColor(Font.Color));
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  // (x, y) is the top left of the line, as tall as TextHeight.
  p_.drawText(QPointF(x, y + Styled(Font.Style).metrics.ascent()), QString::fromStdString(text));
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  Prepare();
  DrawText(x, y, text);
}

void QtCanvas::TextRect(const ui::TRect& clip, int x, int y, const std::string& text) {
  Prepare();
  QRect r(clip.Left, clip.Top, clip.Width(), clip.Height());
  p_.fillRect(r, ToQColor(Brush.Color));
  p_.setClipRect(r, Qt::IntersectClip);
  DrawText(x, y, text);
}

void QtCanvas::Draw(int x, int y, const ui::TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  Prepare();
  p_.drawImage(QPoint(x, y), ToQImage(bitmap));
}

void QtCanvas::StretchDraw(const ui::TRect& dest, const ui::TBitmap& bitmap) {
  if (bitmap.Empty() || dest.IsEmpty()) return;
  Prepare();
  p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p_.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), ToQImage(bitmap));
}

void QtCanvas::BrushCopy(const ui::TRect& dest, const ui::TBitmap& bitmap, const ui::TRect& source,
                         ui::TColor transparent) {
  if (bitmap.Empty() || dest.IsEmpty()) return;
  Prepare();
  p_.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), ToQImage(bitmap, transparent, Brush.Color),
               QRect(source.Left, source.Top, source.Width(), source.Height()));
}

}  // namespace gui
