#include "server/ProductionStepOperations.h"

#include <algorithm>
#include <optional>

namespace server {

namespace {

using db::Variant;

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The (branch, order, sub-order, step) of the step calls, in that order.
db::VariantList StepKey(const Args& args) {
  return {Variant(args.Str(0)), Variant(args.Str(1)), Variant(args.Str(2)), Variant(args.Str(3))};
}

void SetStepDate(db::TSqlConnection& db, const char* column, const Variant& value, const db::VariantList& key) {
  db::VariantList params = {value};
  params.insert(params.end(), key.begin(), key.end());
  db.Execute(std::string("UPDATE ETAPAORDPROD SET ") + column +
                 " = ? WHERE CDFILIAL = ? AND NRORDPROD = ? AND NRSUBORDPROD = ? AND CDETAPAPROD = ?",
             params);
}

// GetDtIniEtapa(branch, order, sub-order, step): the step starts with the earliest start among the
// inspections of its requests (cancelled requests aside); unchanged while none has started.
db::Variant GetDtIniEtapa(CallContext& ctx, Args& args) {
  if (IsBlank(args.Str(1))) return {};
  const db::VariantList key = StepKey(args);
  const auto first = ctx.Db().Query(
      "SELECT MIN(I.DTINIRINSAUD) FROM AUDITORIA A JOIN INSPECAUDIT I"
      " ON I.CDFILIAL = A.CDFILIAL AND I.NRAUDITORIA = A.NRAUDITORIA"
      " WHERE A.CDFILIAL = ? AND A.NRORDPROD = ? AND A.NRSUBORDPROD = ? AND A.CDETAPAPROD = ?"
      " AND A.IDSTATUSAUDI <> '3'",
      key);
  if (!first[0][0].IsNull()) SetStepDate(ctx.Db(), "DTINIETAPA", Variant(first[0][0].AsFloat()), key);
  return {};
}

// The step's end follows its requests: none while one of them is open ("1", "2"), else the latest
// conclusion ("4", "5"); unchanged when every request of the step is cancelled or there is none.
db::Variant RecomputeStepEnd(CallContext& ctx, Args& args) {
  if (IsBlank(args.Str(1))) return {};
  const db::VariantList key = StepKey(args);
  const auto r = ctx.Db().Query(
      "SELECT COALESCE(SUM(CASE WHEN IDSTATUSAUDI IN ('1', '2') THEN 1 ELSE 0 END), 0),"
      " MAX(CASE WHEN IDSTATUSAUDI IN ('4', '5') THEN DTFINREALAUD END)"
      " FROM AUDITORIA WHERE CDFILIAL = ? AND NRORDPROD = ? AND NRSUBORDPROD = ? AND CDETAPAPROD = ?",
      key);
  if (r[0][0].AsInt() > 0) SetStepDate(ctx.Db(), "DTFINETAPA", Variant(), key);
  else if (!r[0][1].IsNull()) SetStepDate(ctx.Db(), "DTFINETAPA", Variant(r[0][1].AsFloat()), key);
  return {};
}

// GetVerMDtConc(branch, order, sub-order): each sub-order of the order (only the given one when it is
// not blank) gets as quality conclusion the latest conclusion of its requests once all of them are
// concluded, and none while one is not. A request counts as concluded by its status ("4", "5") or,
// before its status is saved, by every one of its inspections being concluded; cancelled ones are left out.
db::Variant GetVerMDtConc(CallContext& ctx, Args& args) {
  const std::string branch = args.Str(0), order = args.Str(1), sub = args.Str(2);
  if (IsBlank(order)) return {};
  // Each request's conclusion, null while it is not concluded.
  const auto requests = ctx.Db().Query(R"(SELECT A.NRSUBORDPROD,
       CASE WHEN A.IDSTATUSAUDI IN ('4', '5') THEN A.DTFINREALAUD
            ELSE (SELECT CASE WHEN COUNT(*) > 0 AND COUNT(I.DTFINRINSAUD) = COUNT(*)
                               AND SUM(CASE WHEN I.IDINSPCONC = 'P' THEN 1 ELSE 0 END) = 0
                              THEN MAX(I.DTFINRINSAUD) END
                  FROM INSPECAUDIT I WHERE I.CDFILIAL = A.CDFILIAL AND I.NRAUDITORIA = A.NRAUDITORIA)
       END
FROM AUDITORIA A WHERE A.CDFILIAL = ? AND A.NRORDPROD = ? AND A.IDSTATUSAUDI <> '3')",
                                       {branch, order});
  for (const auto& row : ctx.Db().Query("SELECT NRSUBORDPROD FROM SUBORDPROD WHERE CDFILIAL = ? AND NRORDPROD = ?",
                                        {branch, order})) {
    const std::string subOrder = row[0].AsString();
    if (!IsBlank(sub) && subOrder != sub) continue;
    int count = 0;
    bool all = true;
    std::optional<double> latest;
    for (const auto& r : requests) {
      if (r[0].IsNull() || r[0].AsString() != subOrder) continue;
      ++count;
      if (r[1].IsNull()) all = false;
      else latest = std::max(latest.value_or(r[1].AsFloat()), r[1].AsFloat());
    }
    const Variant conclusion = count > 0 && all ? Variant(*latest) : Variant();
    ctx.Db().Execute("UPDATE SUBORDPROD SET DTCONCQUALI = ? WHERE CDFILIAL = ? AND NRORDPROD = ? AND NRSUBORDPROD = ?",
                     {conclusion, branch, order, subOrder});
  }
  return {};
}

}  // namespace

void RegisterProductionStepOperations(OperationRegistry& registry) {
  registry.Register("GetDtIniEtapa", "ssss", GetDtIniEtapa, Access::Write, {.branch = 0});
  registry.Register("GetDtFinEtapa", "ssss", RecomputeStepEnd, Access::Write, {.branch = 0});
  registry.Register("GetudDtFinEtapa", "ssss", RecomputeStepEnd, Access::Write, {.branch = 0});
  registry.Register("GetVerMDtConc", "sss", GetVerMDtConc, Access::Write, {.branch = 0});
}

}  // namespace server
