/*
 * Creates the rows of a request's inspections: a numbered header in INSPECAUDIT and its items in
 * ITEMINSAUDIT. AddRequestInspection runs the whole sequence of check, number, header and items,
 * while the separate steps are also open to callers that store the header themselves or want
 * sampling figures in the items. Nothing here opens or commits a transaction, so the rows stand or
 * fall with the caller's.
 */
#include "server/RequestInspectionRows.h"

#include "platform/db/Errors.h"
#include "platform/db/NumberFormat.h"
#include "server/SamplingPlans.h"

namespace server {

void CheckInspectionRegistered(db::TSqlConnection& db, const std::string& inspection) {
  if (db.Query("SELECT 1 FROM INSPECAO WHERE CDINSPECAO = ?", {inspection}).empty())
    throw db::EDatabaseError("Inspeção " + inspection + " não cadastrada.");
}

std::string NextInspectionNumber(db::TSqlConnection& db, const std::string& branch, const std::string& request) {
  // The number is stored as text, so the cast makes the maximum numeric. A request without
  // inspections yields 0 and starts at "001".
  const auto last = db.Query(
      "SELECT COALESCE(MAX(CAST(NRINSPECAUDI AS INTEGER)), 0) FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
      {branch, request});
  std::string number = std::to_string(last[0][0].AsInt() + 1);
  // Pads to three digits, so 7 becomes "007"; after 999 the text "1000" has four characters and is
  // refused below.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  if (number.size() > 3) throw db::EDatabaseError("O pedido " + request + " já tem o número máximo de inspeções.");
  return number;
}

void AddInspectionItems(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                        const std::string& number, const std::string& inspection, const SamplingLabels* plan) {
  // The tree code is compared by its prefix, not with LIKE, so no character of it acts as a wildcard.
  const auto parent = db.Query("SELECT CDARVINSPEC FROM INSPECAO WHERE CDINSPECAO = ?", {inspection});
  // An unregistered inspection adds no items and raises no error here; callers who need the error
  // call CheckInspectionRegistered first.
  if (parent.empty()) return;
  const auto prefixLength = static_cast<std::int64_t>(parent[0][0].AsString().size());
  // Children share the parent's origin and sit exactly one level deeper, so a level 2 inspection
  // takes those of level 3 but not of level 4. Levels are cast to integers for the addition, and
  // inactive children are left out.
  const auto children = db.Query(R"(SELECT C.CDINSPECAO, C.DSLIMIINSP, C.CDTIPOAMOS
FROM INSPECAO P JOIN INSPECAO C
  ON C.IDORIGINSPEC = P.IDORIGINSPEC
 AND CAST(C.CDNVINSPECAO AS INTEGER) = CAST(P.CDNVINSPECAO AS INTEGER) + 1
 AND SUBSTR(C.CDARVINSPEC, 1, ?) = P.CDARVINSPEC
WHERE P.CDINSPECAO = ? AND C.IDSITINSPEC = 'A'
ORDER BY C.CDARVINSPEC)",
                                 {db::Variant(prefixLength), inspection});
  const bool withLot = plan && plan->lot.find_first_not_of(' ') != std::string::npos;
  for (const auto& child : children) {
    // Stays null, and is stored so, unless the request has a lot, the child has a sample type and
    // a plan row covers the lot quantity.
    db::Variant informed;
    if (withLot && !child[2].IsNull()) {
      if (const auto row = StoredPlanRow(db, child[2].AsString(), plan->lotQuantity))
        informed = db::Variant(plan->samples + db::FloatToStr(row->sampleSize) + " " + plan->accepted +
                               db::FloatToStr(row->accepted));
    }
    db.Execute(
        "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN, DSLIMIINSP,"
        " DSOBSINSAUDI) VALUES (?, ?, ?, ?, 'P', ?, ?)",
        {branch, request, number, child[0], child[1], informed});
  }
}

std::string AddRequestInspection(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                 const std::string& inspection, const std::string& operatorCode) {
  // Checked before anything is written, since the item step would pass over an unknown code
  // silently.
  CheckInspectionRegistered(db, inspection);
  const std::string number = NextInspectionNumber(db, branch, request);
  db.Execute(
      "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDNOVAAMOSTR, IDINSPCONC,"
      " QTHRINSAUD, CDOPERADOR) VALUES (?, ?, ?, ?, 'N', 'P', 0, ?)",
      {branch, request, number, inspection, operatorCode});
  // The items repeat the branch, request and number of the header just inserted. The null plan
  // leaves their informed text null.
  AddInspectionItems(db, branch, request, number, inspection, nullptr);
  return number;
}

}  // namespace server
