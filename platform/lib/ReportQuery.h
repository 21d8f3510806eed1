#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"
#include "platform/lib/ReportDefinition.h"
#include "platform/lib/TADOIBQuery.h"

namespace lib {

// The parameters of a definition's query on a dialect, in order of first appearance, all null.
std::vector<TParam> ReportParams(const TReportDefinition& definition, db::TDialect dialect);

// A report's query run read-only on a connection, row by row. Every value is bound: a list
// parameter of the definition binds one value per code of its selection text ('0001','0002'),
// and a value that is no selection text (such as "T") as a list of that one value.
class TReportQuery {
 public:
  // Prepares the dialect's text. Throws db::EDatabaseError when it does not compile, when it
  // could change the database, or when a parameter it uses is missing from `params`.
  TReportQuery(db::TSqlConnection& connection, const TReportDefinition& definition, const std::vector<TParam>& params);

  // Steps to the next row; false after the last.
  bool Next() { return stmt_.Step(); }
  // Steps over n rows without reading them; answers how many there were.
  long Skip(long n);
  void Rewind() { stmt_.Reset(); }

  const std::vector<std::string>& Fields() const { return fields_; }
  // The column of a field (without regard to case); nothing when the query has no such field.
  std::optional<int> FieldIndex(const std::string& name) const;
  db::Variant Value(int column) const { return stmt_.Column(column); }

  // The text as prepared, list parameters expanded (for messages and tests).
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  db::TSqlStatement stmt_;
  std::vector<std::string> fields_;
};

}  // namespace lib
