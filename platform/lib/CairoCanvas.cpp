/*
 * Draws the window model's canvas calls with cairo and pango. Each drawing method shifts its
 * coordinates by the canvas origin, sets the colour from the brush, pen or font, and then issues
 * the cairo path, text or image. One pango layout is shared by measuring and drawing, so both see
 * the same font. Bitmaps are converted to a temporary cairo image and pasted, and WriteCanvasPdf
 * scales a PDF page so that a paint callback can work in its own units.
 */
#include "platform/lib/CairoCanvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/lib/PdfFile.h"
#include "platform/ui/TBitmap.h"

namespace lib {

// Owns the layout and the font description and frees both with the canvas.
struct TCairoCanvas::Text {
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  ~Text() {
    if (font) pango_font_description_free(font);
    if (layout) g_object_unref(layout);
  }
};

TCairoCanvas::TCairoCanvas(cairo_t* cr) : cr_(cr), text_(std::make_unique<Text>()) {
  text_->layout = UnhintedLayout(cr);
  pango_layout_set_single_paragraph_mode(text_->layout, TRUE);
  text_->font = pango_font_description_from_string("DejaVu Sans");
  // The screen's face and size: ten units, whose line is the built-in font's twelve.
  pango_font_description_set_absolute_size(text_->font, 10 * PANGO_SCALE);
  pango_layout_set_font_description(text_->layout, text_->font);
}

// Defined here because the unique_ptr needs the complete Text to delete it, and the header only
// declares that type.
TCairoCanvas::~TCairoCanvas() = default;

// Adds the origin exactly once. Code that calls another drawing method must pass its coordinates
// unshifted, as TextRect does.
ui::TPoint TCairoCanvas::At(int x, int y) const { return {x + Origin().X, y + Origin().Y}; }

void TCairoCanvas::Source(ui::TColor color) const {
  const ui::TColor c = ui::ColorToRGB(color);
  // A TColor keeps red in its lowest byte, so 0x0000FF gives red 1.0 and green and blue 0.
  cairo_set_source_rgb(cr_, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

void TCairoCanvas::FillRect(const ui::TRect& r) {
  const ui::TPoint p = At(r.Left, r.Top);
  Source(Brush.Color);
  cairo_rectangle(cr_, p.X, p.Y, r.Width(), r.Height());
  cairo_fill(cr_);
}

void TCairoCanvas::FrameRect(const ui::TRect& r) {
  const ui::TPoint p = At(r.Left, r.Top);
  Source(Pen.Color);
  cairo_set_line_width(cr_, 1);
  // Cairo centres a stroke on its path, so the half unit makes a one-unit line fill whole units. A
  // box 10 wide at 0 is stroked from 0.5 to 9.5 and covers 0 to 10.
  cairo_rectangle(cr_, p.X + 0.5, p.Y + 0.5, r.Width() - 1, r.Height() - 1);
  cairo_stroke(cr_);
}

void TCairoCanvas::Line(int x1, int y1, int x2, int y2) {
  const ui::TPoint a = At(x1, y1), b = At(x2, y2);
  Source(Pen.Color);
  cairo_set_line_width(cr_, 1);
  cairo_move_to(cr_, a.X + 0.5, a.Y + 0.5);
  cairo_line_to(cr_, b.X + 0.5, b.Y + 0.5);
  cairo_stroke(cr_);
}

// Const, yet it changes the shared layout. Text and style stay there from the previous call, so
// every measure or draw must call this first.
void TCairoCanvas::Set(const std::string& text) const {
  pango_font_description_set_weight(text_->font, (Font.Style & ui::fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(text_->font, (Font.Style & ui::fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(text_->layout, text_->font);
  pango_layout_set_text(text_->layout, text.c_str(), static_cast<int>(text.size()));
}

int TCairoCanvas::TextWidth(const std::string& text) const {
  if (text.empty()) return 0;
  Set(text);
  PangoRectangle logical;
  // Pango answers in 1/1024 units: a width of 10241 becomes (10241 + 1023) / 1024 = 11.
  pango_layout_get_extents(text_->layout, nullptr, &logical);
  // Rounded up, so a box sized by the measure holds the whole text.
  return (logical.width + PANGO_SCALE - 1) / PANGO_SCALE;
}

int TCairoCanvas::TextHeight(const std::string& text) const {
  // An empty text is measured as "Ag", so an empty line still has the height of a normal one.
  Set(text.empty() ? std::string("Ag") : text);
  PangoRectangle logical;
  pango_layout_get_extents(text_->layout, nullptr, &logical);
  return (logical.height + PANGO_SCALE - 1) / PANGO_SCALE;
}

void TCairoCanvas::TextOut(int x, int y, const std::string& text) {
  const ui::TPoint p = At(x, y);
  Source(Font.Color);
  Set(text);
  cairo_move_to(cr_, p.X, p.Y);
  pango_cairo_show_layout(cr_, text_->layout);
}

void TCairoCanvas::TextRect(const ui::TRect& clip, int x, int y, const std::string& text) {
  FillRect(clip);
  const ui::TPoint p = At(clip.Left, clip.Top);
  // The clip can only be narrowed, so save and restore are what keep it from cutting off later
  // drawing.
  cairo_save(cr_);
  cairo_rectangle(cr_, p.X, p.Y, clip.Width(), clip.Height());
  cairo_clip(cr_);
  TextOut(x, y, text);
  cairo_restore(cr_);
}

namespace {

// The bitmap as a cairo image; pixels of `transparent` (when given) take `replacement`.
cairo_surface_t* Image(const ui::TBitmap& bitmap, ui::TColor transparent, ui::TColor replacement) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height());
  // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards, or it
  // may paint stale data.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < bitmap.Width(); ++x) {
      ui::TColor c = bitmap.Pixel(x, y);
      if (c == transparent) c = replacement;
      // Cairo's RGB24 has red in the high byte, so red and blue change places: 0x0000FF becomes
      // 0xFF0000.
      row[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Takes over the image and destroys it, so callers can pass a fresh Image() result and must not
// use it again.
void Paste(cairo_t* cr, cairo_surface_t* image, double x, double y, double sx, double sy) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

}  // namespace

void TCairoCanvas::Draw(int x, int y, const ui::TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  const ui::TPoint p = At(x, y);
  // With clNone as both colours the replacement changes no pixel.
  Paste(cr_, Image(bitmap, ui::clNone, ui::clNone), p.X, p.Y, 1, 1);
}

void TCairoCanvas::StretchDraw(const ui::TRect& dest, const ui::TBitmap& bitmap) {
  if (bitmap.Empty() || dest.IsEmpty()) return;
  const ui::TPoint p = At(dest.Left, dest.Top);
  Paste(cr_, Image(bitmap, ui::clNone, ui::clNone), p.X, p.Y, static_cast<double>(dest.Width()) / bitmap.Width(),
        static_cast<double>(dest.Height()) / bitmap.Height());
}

void TCairoCanvas::BrushCopy(const ui::TRect& dest, const ui::TBitmap& bitmap, const ui::TRect& source,
                             ui::TColor transparent) {
  if (bitmap.Empty() || dest.IsEmpty() || source.IsEmpty()) return;
  const ui::TPoint p = At(dest.Left, dest.Top);
  cairo_save(cr_);
  cairo_rectangle(cr_, p.X, p.Y, dest.Width(), dest.Height());
  cairo_clip(cr_);
  // The whole bitmap is scaled and shifted until the source corner meets the destination corner,
  // and the clip hides the rest. With dest at 100, 32 wide, and source at 16, 16 wide, the scale
  // is 2 and the bitmap starts at 100 - 32 = 68, so column 16 lands on 100. Transparent pixels are
  // painted in the brush colour.
  const double sx = static_cast<double>(dest.Width()) / source.Width(),
               sy = static_cast<double>(dest.Height()) / source.Height();
  Paste(cr_, Image(bitmap, ui::ColorToRGB(transparent), ui::ColorToRGB(Brush.Color)), p.X - source.Left * sx,
        p.Y - source.Top * sy, sx, sy);
  cairo_restore(cr_);
}

void WriteCanvasPdf(const std::string& path, const std::string& title, double widthPt, double heightPt, double marginPt,
                    int unitsWide, const std::function<void(ui::TCanvas&)>& paint) {
  WritePdfFile(path, title, widthPt, heightPt, [&](cairo_t* cr) {
    // Moved before scaling, so the margin is in points. A page 600 wide with margin 50 and 1000
    // units gets a scale of 0.5.
    cairo_translate(cr, marginPt, marginPt);
    const double scale = (widthPt - 2 * marginPt) / unitsWide;
    cairo_scale(cr, scale, scale);
    // Created after the scaling, because the pango layout takes up the context's transformation
    // when it is made.
    TCairoCanvas canvas(cr);
    paint(canvas);
    cairo_show_page(cr);
  });
}

}  // namespace lib
