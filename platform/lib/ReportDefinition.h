#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"

namespace lib {

enum class TReportAlign { Left, Center, Right };

// A detail column: the query field it shows, its caption, width in millimetres, alignment and
// display format ("" as stored, a date picture "dd/mm/yyyy", a number picture "#,##0.00", or
// "@NAME" for a table of labels of the definition).
struct TReportColumn {
  std::string field;
  std::string caption;
  double width = 20;
  TReportAlign align = TReportAlign::Left;
  std::string format;
};

// A grouping level: a new group starts when the field's value changes. Its header is a text with
// {FIELD} (or {FIELD@NAME}) placeholders; its footer shows the totals: "conta" (rows), "soma FIELD",
// "conta_por FIELD" (rows per value, with an optional @NAME for the value's label).
struct TReportGroup {
  std::string field;
  std::string header;
  std::vector<std::string> totals;
};

enum class TPageSize { A4, Letter };
enum class TPageOrientation { Portrait, Landscape };

// A stored report definition: what the report pack reads, runs and draws.
struct TReportDefinition {
  std::string code;    // unique within the reports folder; the file name without ".rel"
  std::string family;  // the screens that offer it ("MXT044")
  std::string title;
  TPageSize pageSize = TPageSize::A4;
  TPageOrientation orientation = TPageOrientation::Portrait;
  std::vector<std::string> criteria;                                 // header lines with {PARAMETER} placeholders
  std::vector<std::string> listParams;                               // parameters that bind as a list of values
  std::map<db::TDialect, std::string> queries;                       // the query text of each dialect it supports
  std::map<std::string, std::map<std::string, std::string>> labels;  // name -> code -> label
  std::vector<TReportColumn> columns;
  std::vector<TReportGroup> groups;
  std::vector<std::string> totals;  // the report footer's totals, as a group's

  // The query of the dialect, else the default one; empty when there is neither.
  const std::string& Query(db::TDialect dialect) const;
  bool IsListParam(const std::string& name) const;
  // The label of a code in a table; the code itself when the table or the code is unknown.
  std::string Label(const std::string& table, const std::string& code) const;
};

// Reads the text format of docs/reports.md. Throws db::EDatabaseError naming the line of the first
// fault (an unknown key, a bad number, an unclosed query block, a missing code or query).
TReportDefinition ParseReportDefinition(const std::string& text);
// The definition in the same text format; ParseReportDefinition reads it back unchanged.
std::string FormatReportDefinition(const TReportDefinition& definition);

}  // namespace lib
