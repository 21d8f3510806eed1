/*
 * Wraps the life of a cairo PDF surface around a drawing callback and turns cairo's status into a
 * database error. It also makes the pango layout that text drawing uses.
 */
#include "platform/lib/PdfFile.h"

#include <cairo-pdf.h>

#include "platform/db/Errors.h"

namespace lib {

void WritePdfFile(const std::string& path, const std::string& title, double widthPt, double heightPt,
                  const std::function<void(cairo_t*)>& drawPages) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), widthPt, heightPt);
  const bool opened = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (opened) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_t* cr = cairo_create(surface);
    try {
      drawPages(cr);
    } catch (...) {
      // The context goes before its surface, and the callback's own exception travels on
      // unchanged.
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      throw;
    }
    cairo_destroy(cr);
  }
  // Finishing writes out the remaining data, so a write failure may show only now. The status must
  // be read before the surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (!opened || status != CAIRO_STATUS_SUCCESS)
    throw db::EDatabaseError("Não foi possível gravar o PDF em " + path + " (" + cairo_status_to_string(status) + ").");
}

PangoLayout* UnhintedLayout(cairo_t* cr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  pango_context_set_round_glyph_positions(context, FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // The layout must be told that its context changed after creation. The context belongs to the
  // layout and is not freed here.
  pango_layout_context_changed(layout);
  return layout;
}

}  // namespace lib
