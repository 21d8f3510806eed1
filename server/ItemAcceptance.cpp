#include "server/ItemAcceptance.h"

#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"
#include "platform/rules/InspectionRules.h"
#include "server/CallContext.h"
#include "server/SamplingPlans.h"
#include "server/StoredValues.h"

namespace server {

ItemRequest ItemRequestOf(db::TSqlConnection& db, const std::string& branch, const std::string& request) {
  // The lot's quantity as the request list gives it: a sub-lot's own wins over its lot's.
  const auto rows = db.Query(
      "SELECT A.NRLOTEESTQ, COALESCE(SL.QTPRODLOTE, L.QTPRODLOTE) FROM AUDITORIA A"
      " LEFT JOIN LOTEESTQ L ON L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ AND L.CDPRODUTO = A.CDPRODUTO"
      " LEFT JOIN SUBLOTE SL ON SL.CDFILIAL = L.CDFILIAL AND SL.NRLOTEESTQ = L.NRLOTEESTQ"
      " AND SL.CDPRODUTO = L.CDPRODUTO AND SL.NRSUBLOTE = A.NRSUBLOTE"
      " WHERE A.CDFILIAL = ? AND A.NRAUDITORIA = ?",
      {branch, request});
  if (rows.empty()) return {};
  return {db::Trim(rows[0][0].AsString()), rows[0][1].IsNull() ? 0 : rows[0][1].AsFloat()};
}

namespace {

std::optional<std::string> Measured(db::TSqlConnection& db, const ItemAnswer& item) {
  if (item.value.IsNull()) return "P";
  const double v = item.value.AsFloat();
  for (const auto& a :
       db.Query("SELECT IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES, VRPONTRESINS FROM RESPOSINSPEC WHERE CDINSPECAO = ?"
                " ORDER BY CDRESPINSPEC",
                {item.inspection}))
    if (rules::InRange(db::Trim(a[0].AsString()), v, a[1].IsNull() ? 0 : a[1].AsFloat(),
                       a[2].IsNull() ? 0 : a[2].AsFloat()))
      return std::string(rules::ScoreAcceptance(a[3].IsNull() ? 0 : a[3].AsFloat()));
  return "P";
}

std::optional<std::string> Standard(db::TSqlConnection& db, const ItemAnswer& item) {
  if (IsBlank(item.answer)) return "P";
  const auto rows = db.Query("SELECT VRPONTRESINS FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND CDRESPINSPEC = ?",
                             {item.inspection, item.answer});
  if (rows.empty()) return "P";
  return std::string(rules::ScoreAcceptance(rows[0][0].IsNull() ? 0 : rows[0][0].AsFloat()));
}

std::optional<std::string> Informed(db::TSqlConnection& db, const ItemRequest& request, const ItemAnswer& item,
                                    const std::string& sampleType, const std::function<std::string()>& named) {
  std::optional<SamplingPlanRow> plan;
  if (!db::Trim(sampleType).empty() && !request.lot.empty()) plan = StoredPlanRow(db, sampleType, request.lotQuantity);
  if (!plan) return IsBlank(item.informed) ? "P" : "S";
  if (item.value.IsNull()) return "S";
  const double count = item.value.AsFloat();
  if (count < 0)
    throw ENotAllowed("A quantidade de amostras não conformes do item " + named() +
                      " não pode ser negativa; o item não foi gravado.");
  if (count > plan->sampleSize)
    throw ENotAllowed("Resultado deve ser menor ou igual a qtde. de amostra (" + db::FloatToStr(plan->sampleSize) +
                      ") no item " + named() + "; o item não foi gravado.");
  return std::string(rules::PlanAcceptance(count, plan->accepted));
}

}  // namespace

std::optional<std::string> ExpectedAcceptance(db::TSqlConnection& db, const ItemRequest& request,
                                              const ItemAnswer& item, const std::function<std::string()>& named) {
  const auto rows = db.Query("SELECT IDTPRESPINSP, CDTIPOAMOS FROM INSPECAO WHERE CDINSPECAO = ?", {item.inspection});
  if (rows.empty()) return std::nullopt;
  const std::string type = db::Trim(rows[0][0].AsString());
  if (type == "VALR") return Measured(db, item);
  if (type == "TEXT") return Standard(db, item);
  if (type == "NADA") return Informed(db, request, item, rows[0][1].AsString(), named);
  // An inspection without an answer type is judged by what it has: a standard answer by its score,
  // else accepted once informed; a bare flag is never a result.
  if (!IsBlank(item.answer)) return Standard(db, item);
  return IsBlank(item.informed) ? "P" : "S";
}

}  // namespace server
