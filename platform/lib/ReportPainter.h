#pragma once
#include <string>

#include "platform/lib/ReportDefinition.h"
#include "platform/lib/ReportLayout.h"
#include "platform/ui/TBitmap.h"

typedef struct _cairo cairo_t;

namespace lib {

// Draws report pages with cairo and pango: the one drawing path of the preview's page images and
// of the PDF, so both show the same page.
class TReportPainter {
 public:
  TReportPainter(const TReportDefinition& definition, const TReportHeader& header, const TPageGeometry& geometry)
      : definition_(definition), header_(header), geometry_(geometry) {}

  // Draws a page in millimetres (the context's user unit) from the paper's top left corner.
  void Paint(cairo_t* cr, const TReportPage& page) const;
  // The page as a picture, `pixelsPerMm` pixels for each millimetre of paper (96 dpi is 3.78).
  ui::TBitmap Render(const TReportPage& page, double pixelsPerMm) const;
  // Writes every page of the layout to a PDF file, one page drawn and sent at a time. Throws
  // db::EDatabaseError when the file cannot be written.
  void WritePdf(const TReportLayout& layout, const std::string& path) const;

 private:
  const TReportDefinition& definition_;
  const TReportHeader& header_;
  TPageGeometry geometry_;
};

}  // namespace lib
