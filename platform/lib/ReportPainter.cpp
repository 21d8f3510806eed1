#include "platform/lib/ReportPainter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

#include "platform/lib/PdfFile.h"

namespace lib {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 210 mm become about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

// One text drawn in a box of the page: ellipsised to the box's width and aligned in it.
class TextPen {
 public:
  // The user unit is a millimetre, so glyphs must not be rounded to it.
  explicit TextPen(cairo_t* cr) : cr_(cr), layout_(UnhintedLayout(cr)) {
    pango_layout_set_ellipsize(layout_.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
  }

  // `size` in millimetres of font height.
  void Font(double size, bool bold) {
    // Paint sets a font before each row it draws, so an unchanged one is kept; the null test makes
    // the first call set it whatever its size.
    if (font_ && size == size_ && bold == bold_) return;
    font_.reset(pango_font_description_from_string("DejaVu Sans"));
    // The absolute size is in user units times PANGO_SCALE, so the height is in millimetres and no
    // font resolution enters into it.
    pango_font_description_set_absolute_size(font_.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font_.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_.get(), font_.get());
    size_ = size;
    bold_ = bold;
  }

  void Text(const std::string& text, double x, double y, double width, TReportAlign align) {
    pango_layout_set_width(layout_.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout_.get(), align == TReportAlign::Right    ? PANGO_ALIGN_RIGHT
                                              : align == TReportAlign::Center ? PANGO_ALIGN_CENTER
                                                                              : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout_.get(), text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout_.get());
  }

 private:
  cairo_t* cr_;
  std::unique_ptr<PangoLayout, LayoutDeleter> layout_;
  std::unique_ptr<PangoFontDescription, FontDeleter> font_;
  double size_ = 0;
  bool bold_ = false;
};

// A column's text keeps a millimetre from each of its edges, so a number ending at its column's right
// and a text beginning at the next column's left stand apart.
constexpr double kCellPad = 1.0;

void Rule(cairo_t* cr, double x1, double x2, double y, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y);
  cairo_line_to(cr, x2, y);
  cairo_stroke(cr);
}

}  // namespace

void TReportPainter::Paint(cairo_t* cr, const TReportPage& page) const {
  const TPageGeometry& g = geometry_;
  const double left = g.margin, right = g.width - g.margin, width = right - left;
  const double fontSize = g.lineHeight * 0.62;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  TextPen pen(cr);

  double y = g.margin;
  pen.Font(fontSize * 1.6, true);
  pen.Text(header_.title, left, y, width, TReportAlign::Center);
  y += 9;
  pen.Font(fontSize, false);
  for (const auto& c : header_.criteria) {
    pen.Text(c, left, y, width, TReportAlign::Left);
    y += g.lineHeight;
  }
  y += 2;
  pen.Font(fontSize, true);
  double x = left;
  for (const auto& c : definition_.columns) {
    pen.Text(c.caption, x + kCellPad, y, c.width - 2 * kCellPad, c.align);
    x += c.width;
  }
  y += g.lineHeight;
  Rule(cr, left, right, y, 0.3);
  y += 2;

  for (const auto& line : page.lines) {
    const double indent = 2.0 * line.level;
    switch (line.kind) {
      case TReportLineKind::Detail:
        pen.Font(fontSize, false);
        x = left;
        for (size_t i = 0; i < definition_.columns.size() && i < line.cells.size(); ++i) {
          pen.Text(line.cells[i], x + kCellPad, y, definition_.columns[i].width - 2 * kCellPad,
                   definition_.columns[i].align);
          x += definition_.columns[i].width;
        }
        break;
      case TReportLineKind::GroupHeader:
        pen.Font(fontSize, true);
        pen.Text(line.text, left + indent, y, width - indent, TReportAlign::Left);
        break;
      case TReportLineKind::GroupFooter:
      case TReportLineKind::ReportFooter:
        Rule(cr, left + indent, right, y + 0.2, 0.1);
        pen.Font(fontSize, true);
        pen.Text(line.text, left + indent, y + 0.4, width - indent, TReportAlign::Right);
        break;
    }
    y += g.lineHeight;
  }

  const double foot = g.height - g.margin - g.footerHeight + 3;
  Rule(cr, left, right, foot - 1, 0.3);
  pen.Font(fontSize, false);
  pen.Text("Emitido em " + header_.printedAt, left, foot, width / 2, TReportAlign::Left);
  pen.Text("Página " + std::to_string(page.index + 1) + " de " + std::to_string(page.count), left + width / 2, foot,
           width / 2, TReportAlign::Right);
  cairo_restore(cr);
}

ui::TBitmap TReportPainter::Render(const TReportPage& page, double pixelsPerMm) const {
  // Adding 0.5 rounds to the nearest pixel: 210 mm at 3.78 gives 793.8, so 794.
  const int w = static_cast<int>(geometry_.width * pixelsPerMm + 0.5);
  const int h = static_cast<int>(geometry_.height * pixelsPerMm + 0.5);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, pixelsPerMm, pixelsPerMm);
  Paint(cr, page);
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before that memory is read directly.
  cairo_surface_flush(surface);
  ui::TBitmap bitmap(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int yy = 0; yy < h; ++yy) {
    // Rows are stepped by the stride in bytes, which may be more than w * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + yy * stride);
    for (int xx = 0; xx < w; ++xx) {
      const std::uint32_t p = row[xx];  // 0x00RRGGBB
      // Red goes to the low byte, so red and blue change places: 0x00112233 becomes 0x00332211.
      bitmap.SetPixel(xx, yy, ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
    }
  }
  cairo_surface_destroy(surface);
  return bitmap;
}

void TReportPainter::WritePdf(const TReportLayout& layout, const std::string& path) const {
  WritePdfFile(path, header_.title, geometry_.width * kPointsPerMm, geometry_.height * kPointsPerMm, [&](cairo_t* cr) {
    // Set once for the whole file; it holds for each page because Paint restores the context it
    // was given.
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    layout.ForEachPage([&](const TReportPage& page) {
      Paint(cr, page);
      cairo_show_page(cr);
    });
  });
}

}  // namespace lib
