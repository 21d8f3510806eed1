/*
 * Runs a report's SQL with bound values. The constructor rewrites the text so that a list
 * parameter has one placeholder per value, prepares it, refuses it when it could write, and binds
 * by name; rows are then stepped by Next or Skip. ListValues serves both the rewriting and the
 * binding, so placeholders and values agree in number.
 */
#include "platform/lib/ReportQuery.h"

#include <strings.h>

#include "platform/db/Errors.h"
#include "platform/db/SelectionText.h"

namespace lib {

namespace {

const TParam* Find(const std::vector<TParam>& params, const std::string& name) {
  for (const auto& p : params)
    if (strcasecmp(p.Name.c_str(), name.c_str()) == 0) return &p;
  return nullptr;
}

std::vector<std::string> ListValues(const db::Variant& value) {
  const std::string text = value.IsNull() ? std::string() : value.AsString();
  // The result holds at least one value, so a list never expands to nothing, which would leave an
  // invalid IN ().
  if (auto codes = db::ParseSelection(text); codes && !codes->empty()) return *codes;
  return {text};
}

// List parameters become one placeholder per value, ":P_X__1, :P_X__2", bound one by one.
std::string ExpandedText(const TReportDefinition& definition, const std::string& source,
                         const std::vector<TParam>& params) {
  std::string text;
  size_t at = 0;
  for (const auto& ref : FindParamRefs(source)) {
    // Positions refer to source, so copying resumes at the end of the last reference: IN (:P_COD)
    // with two values becomes IN (:P_COD__1, :P_COD__2).
    text += source.substr(at, ref.pos - at);
    at = ref.pos + ref.length;
    const TParam* p = Find(params, ref.name);
    if (!p) throw db::EDatabaseError("Parâmetro '" + ref.name + "' do relatório " + definition.code + " sem valor.");
    if (!definition.IsListParam(ref.name)) {
      text += ":" + ref.name;
      continue;
    }
    const size_t n = ListValues(p->Value).size();
    for (size_t i = 1; i <= n; ++i) text += (i > 1 ? ", :" : ":") + ref.name + "__" + std::to_string(i);
  }
  return text + source.substr(at);
}

}  // namespace

std::vector<TParam> ReportParams(const TReportDefinition& definition, db::TDialect dialect) {
  std::vector<TParam> params;
  // A repeated name, also in another case, is kept once under its first spelling.
  for (const auto& ref : FindParamRefs(definition.Query(dialect)))
    if (!Find(params, ref.name)) params.push_back({ref.name, {}});
  return params;
}

// text_ must stay declared before stmt_, because members are built in that order and stmt_ is
// prepared from it.
TReportQuery::TReportQuery(db::TSqlConnection& connection, const TReportDefinition& definition,
                           const std::vector<TParam>& params)
    : text_(ExpandedText(definition, definition.Query(connection.Dialect()), params)),
      stmt_(connection.Prepare(text_)) {
  if (!stmt_.ReadOnly())
    throw db::EDatabaseError("A consulta do relatório " + definition.code +
                             " altera o banco de dados e não foi executada.");
  for (const auto& p : params) {
    const std::string name = ":" + p.Name;
    if (definition.IsListParam(p.Name)) {
      const auto values = ListValues(p.Value);
      for (size_t i = 0; i < values.size(); ++i) {
        const std::string item = name + "__" + std::to_string(i + 1);
        // Parameters count from 1, and the scan goes on after a match so that a name listed at
        // several indexes is bound at each.
        for (int k = 1; k <= stmt_.ParameterCount(); ++k)
          if (strcasecmp(stmt_.ParameterName(k).c_str(), item.c_str()) == 0) stmt_.Bind(k, db::Variant(values[i]));
      }
      continue;
    }
    for (int k = 1; k <= stmt_.ParameterCount(); ++k)
      if (strcasecmp(stmt_.ParameterName(k).c_str(), name.c_str()) == 0) stmt_.Bind(k, p.Value);
  }
  // Columns count from 0 and names are stored in their order, so what FieldIndex answers can go
  // straight to Value.
  for (int c = 0; c < stmt_.ColumnCount(); ++c) fields_.push_back(stmt_.ColumnName(c));
}

long TReportQuery::Skip(long n) {
  // Only rows that exist are counted: with 10 rows left, Skip(25) answers 10.
  long done = 0;
  while (done < n && stmt_.Step()) ++done;
  return done;
}

std::optional<int> TReportQuery::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (strcasecmp(fields_[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace lib
