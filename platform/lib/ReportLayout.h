#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Variant.h"
#include "platform/lib/ReportDefinition.h"
#include "platform/lib/ReportQuery.h"

namespace lib {

// The text of a template with {NAME}, {NAME@LABELS} (the labels of each code of the value) and
// {NAME:picture} placeholders; `lookup` gives a name's value, nothing for an unknown name (kept as
// written). Dates without a picture show as dd/mm/yyyy.
std::string ExpandTemplate(const std::string& text, const TReportDefinition& definition,
                           const std::function<std::optional<db::Variant>(const std::string&)>& lookup);
// A value in a column's display format.
std::string FormatReportValue(const TReportDefinition& definition, const std::string& format, const db::Variant& value);

enum class TReportLineKind { GroupHeader, Detail, GroupFooter, ReportFooter };

// One line of a page body: a detail row's cells (one per column) or a band's text.
struct TReportLine {
  TReportLineKind kind = TReportLineKind::Detail;
  int level = 0;  // the group level of a header or footer
  std::vector<std::string> cells;
  std::string text;
};

// What every page shows above and below its lines.
struct TReportHeader {
  std::string title;
  std::vector<std::string> criteria;
  std::string printedAt;  // "dd/mm/yyyy hh:nn"
};

struct TReportPage {
  int index = 0;  // from 0
  int count = 0;  // pages of the report
  std::vector<TReportLine> lines;
};

// Page measures in millimetres, from the definition's paper and orientation.
struct TPageGeometry {
  double width = 210, height = 297, margin = 10;
  double lineHeight = 4.6;
  double headerHeight = 0;  // title, criteria and column captions
  double footerHeight = 8;
  int LinesPerPage() const;
};
TPageGeometry PageGeometry(const TReportDefinition& definition, int criteriaLines);

// A report laid out into pages from its query, without holding the pages: a counting pass keeps
// where each page begins (rows read, the groups' running totals), and a page is made again from
// there when it is asked for.
class TReportLayout {
 public:
  using QueryFactory = std::function<std::unique_ptr<TReportQuery>()>;
  // Runs the counting pass (one run of the query); what the query throws passes on.
  TReportLayout(const TReportDefinition& definition, const TPageGeometry& geometry, QueryFactory openQuery);
  ~TReportLayout();

  int PageCount() const;
  long RowCount() const { return rows_; }
  // One page, from a new run of the query that skips the rows of the pages before it.
  TReportPage Page(int index) const;
  // Every page in order from one run of the query, each handed over and then dropped.
  void ForEachPage(const std::function<void(const TReportPage&)>& take) const;

  class LineMaker;

 private:
  struct Start;
  // Fills the page from `state`, reading rows of `query` as needed; answers false at the end.
  bool Fill(Start& state, TReportQuery& query, std::vector<TReportLine>* lines) const;

  const TReportDefinition& definition_;
  TPageGeometry geometry_;
  QueryFactory openQuery_;
  std::vector<Start> starts_;
  long rows_ = 0;
};

}  // namespace lib
