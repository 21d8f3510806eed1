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
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      throw;
    }
    cairo_destroy(cr);
  }
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (!opened || status != CAIRO_STATUS_SUCCESS)
    throw db::EDatabaseError("Não foi possível gravar o PDF em " + path + " (" + cairo_status_to_string(status) + ").");
}

}  // namespace lib
