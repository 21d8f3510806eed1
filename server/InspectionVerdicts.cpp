#include "server/InspectionVerdicts.h"

#include "platform/db/Text.h"

namespace server {

namespace {

// The inspections the query's rows hold, one row per item (or one without items), in number order.
std::vector<InspectionVerdict> Verdicts(db::TSqlConnection& db, const std::string& where, const db::VariantList& key) {
  const auto rows = db.Query(
      "SELECT IA.NRINSPECAUDI, IA.IDINSPCONC, IA.DTFINRINSAUD, T.IDOPCACEITIN, T.CDINSPECAO FROM INSPECAUDIT IA"
      " LEFT JOIN ITEMINSAUDIT T ON T.CDFILIAL = IA.CDFILIAL AND T.NRAUDITORIA = IA.NRAUDITORIA"
      " AND T.NRINSPECAUDI = IA.NRINSPECAUDI"
      " WHERE " +
          where + " ORDER BY IA.NRINSPECAUDI",
      key);
  std::vector<InspectionVerdict> out;
  for (const auto& r : rows) {
    if (out.empty() || out.back().number != r[0].AsString()) {
      out.push_back({r[0].AsString(), db::Trim(r[1].AsString()), !r[2].IsNull() && r[2].AsFloat() != 0, {}, {}});
    }
    if (!r[4].IsNull()) out.back().items.Add(db::Trim(r[3].AsString()));
  }
  // Every item of the inspection is counted, so the total is the tally's own.
  for (auto& v : out) v.fromItems = rules::SitConc(v.items, v.items.items);
  return out;
}

}  // namespace

std::vector<InspectionVerdict> InspectionVerdicts(db::TSqlConnection& db, const std::string& branch,
                                                  const std::string& request) {
  return Verdicts(db, "IA.CDFILIAL = ? AND IA.NRAUDITORIA = ?", {branch, request});
}

std::optional<InspectionVerdict> InspectionVerdictOf(db::TSqlConnection& db, const std::string& branch,
                                                     const std::string& request, const std::string& number) {
  auto one = Verdicts(db, "IA.CDFILIAL = ? AND IA.NRAUDITORIA = ? AND IA.NRINSPECAUDI = ?", {branch, request, number});
  if (one.empty()) return std::nullopt;
  return std::move(one.front());
}

RequestVerdict RequestVerdictOf(const std::vector<InspectionVerdict>& inspections) {
  RequestVerdict v;
  v.any = !inspections.empty();
  v.allAccepted = v.any;
  for (const auto& i : inspections) {
    if (!i.Concluded()) v.anyPending = true;
    if (!i.Accepted()) v.allAccepted = false;
  }
  return v;
}

std::optional<std::string> ItemNamed(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                     const std::string& number, const std::string& acceptance) {
  const auto rows = db.Query(
      "SELECT COALESCE(I.NMINSPECAO, T.CDINSPECAO) FROM ITEMINSAUDIT T LEFT JOIN INSPECAO I"
      " ON I.CDINSPECAO = T.CDINSPECAO WHERE T.CDFILIAL = ? AND T.NRAUDITORIA = ? AND T.NRINSPECAUDI = ?"
      " AND T.IDOPCACEITIN = ? ORDER BY T.CDINSPECAO",
      {branch, request, number, acceptance});
  if (rows.empty()) return std::nullopt;
  return "\"" + rows[0][0].AsString() + "\"";
}

}  // namespace server
