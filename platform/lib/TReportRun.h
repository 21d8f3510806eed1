#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"
#include "platform/lib/ReportDefinition.h"
#include "platform/lib/ReportLayout.h"
#include "platform/lib/PdfDocument.h"
#include "platform/lib/ReportPainter.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/ui/TDialogService.h"

namespace lib {

// A report run: the definition's query with its parameters, laid out into pages that are drawn
// when asked for (a page picture for the preview, every page for the PDF).
class TReportRun : public ui::TReportDocument, public TPdfDocument {
 public:
  // Runs the counting pass; what the query throws passes on. `printedAt` is the moment shown.
  TReportRun(TReportDefinition definition, db::TSqlConnection& connection, std::vector<TParam> params,
             double printedAt);
  // The layout's query factory holds this run.
  TReportRun(const TReportRun&) = delete;
  TReportRun& operator=(const TReportRun&) = delete;

  std::string Title() const override { return definition_.title; }
  std::string FileName() const override { return definition_.code; }
  int PageCount() const override { return layout_->PageCount(); }
  // The page at 100 %: 96 pixels per inch of paper.
  ui::TBitmap RenderPage(int index) const override { return RenderPage(index, 1.0); }
  ui::TBitmap RenderPage(int index, double zoom) const;
  // The paper's size at 100 %, in pixels.
  int PageWidth() const;
  int PageHeight() const;
  // Writes every page to a PDF file, page by page.
  void WritePdf(const std::string& path) const override;

  const TReportDefinition& Definition() const { return definition_; }
  const TReportHeader& Header() const { return header_; }
  const TReportLayout& Layout() const { return *layout_; }

 private:
  TReportDefinition definition_;
  db::TSqlConnection& connection_;
  std::vector<TParam> params_;
  TReportHeader header_;
  TPageGeometry geometry_;
  std::unique_ptr<TReportLayout> layout_;
};

}  // namespace lib
