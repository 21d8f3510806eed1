#include "server/StatusOperations.h"

#include <cctype>
#include <set>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "platform/rules/LotRules.h"
#include "platform/rules/StatusRules.h"
#include "server/InspectionVerdicts.h"
#include "server/PacketQuery.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
constexpr auto S = TFieldType::String;
constexpr auto D = TFieldType::DateTime;
constexpr auto F = TFieldType::Float;

db::VariantList RequestKey(const Args& args) { return {Variant(args.Str(0)), Variant(args.Str(1))}; }
db::VariantList InspectionKey(const Args& args) {
  return {Variant(args.Str(0)), Variant(args.Str(1)), Variant(args.Str(2))};
}

const std::vector<FieldDef>& RequestKeyFields() {
  static const std::vector<FieldDef> fields = {{"CDFILIAL", S, 4}, {"NRAUDITORIA", S, 10}};
  return fields;
}

// GetSitPend(branch, request): one row per inspection of the request not concluded as its items say
// (open, or holding a situation its items no longer give).
db::Variant GetSitPend(CallContext& ctx, Args& args) {
  db::DataPacket packet{RequestKeyFields(), {}};
  for (const auto& v : InspectionVerdicts(ctx.Db(), args.Str(0), args.Str(1)))
    if (!v.Concluded()) packet.rows.push_back({Variant(args.Str(0)), Variant(args.Str(1))});
  return PacketResult(packet);
}

// GetSitConcOK(branch, request): the request's key when it has inspections and every one is concluded "S"
// as its items say; no row otherwise.
db::Variant GetSitConcOK(CallContext& ctx, Args& args) {
  db::DataPacket packet{RequestKeyFields(), {}};
  if (RequestVerdictOf(InspectionVerdicts(ctx.Db(), args.Str(0), args.Str(1))).allAccepted)
    packet.rows.push_back({Variant(args.Str(0)), Variant(args.Str(1))});
  return PacketResult(packet);
}

// GetDtAudit(branch, request): one row; DATAINI the earliest start of its inspections, DATACONC the latest
// conclusion once every inspection is concluded (null while one is open or when there are none).
db::Variant GetDtAudit(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"DATACONC", D}, {"DATAINI", D}};
  return PacketResult(QueryPacket(ctx.Db(), kInspectionDatesSql, RequestKey(args), fields));
}

// GetVerifItemAudit(branch, request): one row per item of the request not accepted ("P" or "N"), with its code.
db::Variant GetVerifItemAudit(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"IDATEITEINSP", S, 1}};
  return PacketResult(QueryPacket(ctx.Db(),
                                  "SELECT IDOPCACEITIN FROM ITEMINSAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?"
                                  " AND IDOPCACEITIN <> 'S' ORDER BY NRINSPECAUDI, CDINSPECAO",
                                  RequestKey(args), fields));
}

// GetContador(branch, request, inspection): one row, CONTADOR the number of items of the request inspection.
db::Variant GetContador(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"CONTADOR", F}};
  return PacketResult(QueryPacket(ctx.Db(),
                                  "SELECT COUNT(*) FROM ITEMINSAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?"
                                  " AND NRINSPECAUDI = ?",
                                  InspectionKey(args), fields));
}

// GetPesqItemInsAudit(branch, request, inspection): the items of the request inspection with their answer
// and acceptance.
db::Variant GetPesqItemInsAudit(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"CDINSPECAO", S, 10}, {"CDRESPINSPEC", S, 5}, {"IDOPCACEITIN", S, 1}};
  return PacketResult(QueryPacket(ctx.Db(),
                                  "SELECT CDINSPECAO, CDRESPINSPEC, IDOPCACEITIN FROM ITEMINSAUDIT"
                                  " WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ? ORDER BY CDINSPECAO",
                                  InspectionKey(args), fields));
}

// GetOrdProd(branch, order, sub-order): the order when its sub-order (the order itself for a blank
// sub-order) exists and is not cancelled; a cancelled order no longer decides its lot.
db::Variant GetOrdProd(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"NRORDPROD", S, 10}};
  const std::string branch = args.Str(0), order = args.Str(1), sub = args.Str(2);
  if (db::Trim(sub).empty())
    return PacketResult(QueryPacket(ctx.Db(),
                                    "SELECT NRORDPROD FROM ORDPROD WHERE CDFILIAL = ? AND NRORDPROD = ?"
                                    " AND IDSITORDPROD <> 'C'",
                                    {branch, order}, fields));
  return PacketResult(QueryPacket(ctx.Db(),
                                  "SELECT S.NRORDPROD FROM SUBORDPROD S JOIN ORDPROD O"
                                  " ON O.CDFILIAL = S.CDFILIAL AND O.NRORDPROD = S.NRORDPROD"
                                  " WHERE S.CDFILIAL = ? AND S.NRORDPROD = ? AND S.NRSUBORDPROD = ?"
                                  " AND S.IDSITORDPROD <> 'C' AND O.IDSITORDPROD <> 'C'",
                                  {branch, order, sub}, fields));
}

// The lot situations the inspections of the branch's requests of that lot lead to, as the request
// window derives them: with nothing pending, "A" when every item is accepted or the request concludes
// OK, else "R" (for an order's request only while the order is not cancelled); with an inspection
// pending or none at all, on a request without order, "A" when every item is accepted, else "I".
std::set<std::string> LotSituationsOfRequests(db::TSqlConnection& db, const std::string& branch, const std::string& lot,
                                              const std::string& subLot, const std::string& product) {
  const auto rows = db.Query(R"(SELECT
  A.NRAUDITORIA,
  EXISTS (SELECT 1 FROM ITEMINSAUDIT T WHERE T.CDFILIAL = A.CDFILIAL AND T.NRAUDITORIA = A.NRAUDITORIA
             AND T.IDOPCACEITIN <> 'S'),
  TRIM(COALESCE(A.NRORDPROD, '')) <> '',
  EXISTS (SELECT 1 FROM ORDPROD O WHERE O.CDFILIAL = A.CDFILIAL AND O.NRORDPROD = A.NRORDPROD AND O.IDSITORDPROD <> 'C')
FROM AUDITORIA A
WHERE A.CDFILIAL = ? AND TRIM(A.NRLOTEESTQ) = TRIM(?) AND TRIM(COALESCE(A.NRSUBLOTE, '')) = TRIM(?)
  AND TRIM(COALESCE(A.CDPRODUTO, '')) = TRIM(?))",
                             {branch, lot, subLot, product});
  std::set<std::string> out;
  for (const auto& r : rows) {
    const RequestVerdict verdict = RequestVerdictOf(InspectionVerdicts(db, branch, r[0].AsString()));
    const bool itemsOpen = r[1].AsInt() != 0, order = r[2].AsInt() != 0, orderActive = r[3].AsInt() != 0;
    if (!verdict.anyPending && (!order || orderActive))
      out.insert(std::string(rules::LotWhenConcluded(rules::ExpectedConclusion(verdict.allAccepted), itemsOpen)));
    if ((verdict.anyPending || !verdict.any) && !order) out.insert(std::string(rules::LotWhileOpen(itemsOpen)));
  }
  return out;
}

// GetUp_Lote(ref situation, branch, lot, sub-lot, product): stores the situation ("A" released, "R"
// rejected, "I" under inspection) on the sub-lot, or on the lot when the sub-lot is blank, and writes the
// stored code back into the first argument. Refuses an unknown code or lot, a lot of no request of the
// branch, and a situation its requests' inspections do not lead to.
db::Variant GetUp_Lote(CallContext& ctx, Args& args) {
  std::string situation = db::Trim(args.Str(0));
  for (char& c : situation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (situation != "A" && situation != "R" && situation != "I")
    throw db::EDatabaseError("Situação de lote inválida: \"" + args.Str(0) + "\" (use A, R ou I).");
  const std::string branch = args.Str(1), lot = args.Str(2), subLot = args.Str(3), product = args.Str(4);
  const std::string which = db::Trim(lot) + (db::Trim(subLot).empty() ? "" : " / " + db::Trim(subLot));
  const auto allowed = LotSituationsOfRequests(ctx.Db(), branch, lot, subLot, product);
  if (allowed.empty())
    throw ENotAllowed("O lote " + which + " não é de um pedido de inspeção da filial " + branch +
                      "; a situação do lote não foi alterada.");
  if (!allowed.count(situation))
    throw ENotAllowed("A situação \"" + situation + "\" não confere com as inspeções dos pedidos do lote " + which +
                      "; a situação do lote não foi alterada.");
  int changed = 0;
  if (db::Trim(subLot).empty())
    changed =
        ctx.Db().Execute("UPDATE LOTEESTQ SET IDSITLOTE = ? WHERE CDFILIAL = ? AND NRLOTEESTQ = ? AND CDPRODUTO = ?",
                         {situation, branch, lot, product});
  else
    changed = ctx.Db().Execute(
        "UPDATE SUBLOTE SET IDSITLOTE = ? WHERE CDFILIAL = ? AND NRLOTEESTQ = ? AND CDPRODUTO = ? AND NRSUBLOTE = ?",
        {situation, branch, lot, product, subLot});
  if (changed == 0)
    throw db::EDatabaseError("Lote " + db::Trim(lot) + (db::Trim(subLot).empty() ? "" : " / " + db::Trim(subLot)) +
                             " do produto " + db::Trim(product) + " não cadastrado na filial " + branch +
                             "; a situação do lote não foi alterada.");
  args.Set(0, Variant(situation));
  return {};
}

}  // namespace

void RegisterStatusOperations(OperationRegistry& registry) {
  registry.Register("GetSitPend", "ss", GetSitPend, Access::Read, {.branch = 0});
  registry.Register("GetSitConcOK", "ss", GetSitConcOK, Access::Read, {.branch = 0});
  registry.Register("GetDtAudit", "ss", GetDtAudit, Access::Read, {.branch = 0});
  registry.Register("GetVerifItemAudit", "ss", GetVerifItemAudit, Access::Read, {.branch = 0});
  registry.Register("GetContador", "sss", GetContador, Access::Read, {.branch = 0});
  registry.Register("GetPesqItemInsAudit", "sss", GetPesqItemInsAudit, Access::Read, {.branch = 0});
  registry.Register("GetOrdProd", "sss", GetOrdProd, Access::Read, {.branch = 0});
  registry.Register("GetUp_Lote", "sssss", GetUp_Lote, Access::Write, {.branch = 1});
}

}  // namespace server
