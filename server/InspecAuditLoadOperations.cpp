/*
 * Reads the inspections of one request, then the items and chosen answers of one of those
 * inspections. The path has two steps: the NRINSPECAUDI of a row from the first query is the third
 * key the second one needs, beside branch and request. Both pair a fixed column list with a
 * parameterised SELECT and pack the rows as the call's result, writing nothing. The first query
 * takes a plain connection, so server code can run it without a call context.
 */
#include "server/InspecAuditLoadOperations.h"

#include "server/PacketQuery.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
constexpr auto S = TFieldType::String;
constexpr auto D = TFieldType::DateTime;
constexpr auto F = TFieldType::Float;

// GetInspecAudit(branch, request).
db::Variant GetInspecAudit(CallContext& ctx, Args& args) { return InspecAuditList(ctx.Db(), args.Str(0), args.Str(1)); }

// GetItemInsAudit(branch, request, request inspection): its items in tree-code order, with the item's
// inspection (name, tree code, answer type, sample type, description), the answering operator's name
// and the chosen answer (name, score, range). An item without its own limit description shows its
// inspection's. Limite is the client's own.
db::Variant GetItemInsAudit(CallContext& ctx, Args& args) {
  // Same order as the SELECT list below. The closing COALESCE has no alias there, so DSLIMIINSP is
  // named only here.
  static const std::vector<FieldDef> fields = {
      {"CDINSPECAO", S, 10},   {"CDRESPINSPEC", S, 5}, {"CDOPERADOR", S, 12},
      {"IDOPCACEITIN", S, 1},  {"NMINSPECAO", S, 200}, {"NMOPERADOR", S, 40},
      {"NMRESPINSPEC", S, 50}, {"CDARVINSPEC", S, 10}, {"VRRESPINSAUD", F},
      {"IDTPRESPINSP", S, 4},  {"VRPONTRESINS", F},    {"CDFILIAL", S, 4},
      {"NRAUDITORIA", S, 10},  {"NRINSPECAUDI", S, 3}, {"VRINIFAIXRES", F},
      {"VRFINFAIXRES", F},     {"IDFAIXRESINS", S, 1}, {"TXDESCINSPEC", TFieldType::Memo},
      {"DSOBSINSAUDI", S, 80}, {"CDTIPOAMOS", S, 3},   {"DSLIMIINSP", S, 50},
  };
  // Left joins keep an item that has no answer or operator yet, with nulls in the joined columns.
  // The answer is matched on inspection and code together, since a code is looked up within its
  // inspection. COALESCE falls back on null alone: an empty limit text on the item stays empty.
  return PacketResult(QueryPacket(ctx.Db(), R"(SELECT
  T.CDINSPECAO, T.CDRESPINSPEC, T.CDOPERADOR, T.IDOPCACEITIN, N.NMINSPECAO, O.NMOPERADOR, R.NMRESPINSPEC,
  N.CDARVINSPEC, T.VRRESPINSAUD, N.IDTPRESPINSP, R.VRPONTRESINS, T.CDFILIAL, T.NRAUDITORIA, T.NRINSPECAUDI,
  R.VRINIFAIXRES, R.VRFINFAIXRES, R.IDFAIXRESINS, N.TXDESCINSPEC, T.DSOBSINSAUDI, N.CDTIPOAMOS,
  COALESCE(T.DSLIMIINSP, N.DSLIMIINSP)
FROM ITEMINSAUDIT T
LEFT JOIN INSPECAO N ON N.CDINSPECAO = T.CDINSPECAO
LEFT JOIN OPERADOR O ON O.CDOPERADOR = T.CDOPERADOR
LEFT JOIN RESPOSINSPEC R ON R.CDINSPECAO = T.CDINSPECAO AND R.CDRESPINSPEC = T.CDRESPINSPEC
WHERE T.CDFILIAL = ? AND T.NRAUDITORIA = ? AND T.NRINSPECAUDI = ?
ORDER BY N.CDARVINSPEC, T.CDINSPECAO)",
                                  {Variant(args.Str(0)), Variant(args.Str(1)), Variant(args.Str(2))}, fields));
}

}  // namespace

db::Variant InspecAuditList(db::TSqlConnection& db, const std::string& branch, const std::string& request) {
  static const std::vector<FieldDef> fields = {
      {"CDFILIAL", S, 4},      {"NRAUDITORIA", S, 10}, {"NRINSPECAUDI", S, 3}, {"CDINSPECAO", S, 10},
      {"DSINSPECAUDI", S, 60}, {"IDNOVAAMOSTR", S, 1}, {"CDARVINSPEC", S, 10}, {"NMINSPECAO", S, 200},
      {"DTFINRINSAUD", D},     {"IDINSPCONC", S, 1},   {"DTINIRINSAUD", D},    {"QTHRINSAUD", F},
      {"CDOPECONCINS", S, 12}, {"NMOPERADOR", S, 40},  {"CDOPERADOR", S, 12},
  };
  // NMOPERADOR belongs to CDOPECONCINS, not to CDOPERADOR, which is returned as a bare code. An
  // inspection without CDOPECONCINS is still listed, with a null name.
  return PacketResult(QueryPacket(db, R"(SELECT
  IA.CDFILIAL, IA.NRAUDITORIA, IA.NRINSPECAUDI, IA.CDINSPECAO, IA.DSINSPECAUDI, IA.IDNOVAAMOSTR,
  I.CDARVINSPEC, I.NMINSPECAO, IA.DTFINRINSAUD, IA.IDINSPCONC, IA.DTINIRINSAUD, IA.QTHRINSAUD,
  IA.CDOPECONCINS, O.NMOPERADOR, IA.CDOPERADOR
FROM INSPECAUDIT IA
LEFT JOIN INSPECAO I ON I.CDINSPECAO = IA.CDINSPECAO
LEFT JOIN OPERADOR O ON O.CDOPERADOR = IA.CDOPECONCINS
WHERE IA.CDFILIAL = ? AND IA.NRAUDITORIA = ?
ORDER BY IA.NRINSPECAUDI)",
                                  {Variant(branch), Variant(request)}, fields));
}

void RegisterInspecAuditLoadOperations(OperationRegistry& registry) {
  // Each "s" stands for one text argument the handler reads, and branch = 0 points at the argument
  // used as CDFILIAL, so a reordered argument list must change both.
  registry.Register("GetInspecAudit", "ss", GetInspecAudit, Access::Read, {.branch = 0});
  registry.Register("GetItemInsAudit", "sss", GetItemInsAudit, Access::Read, {.branch = 0});
}

}  // namespace server
