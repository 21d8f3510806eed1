#include "server/AuditoriaOperations.h"

#include <algorithm>
#include <cmath>

#include "platform/db/SelectionText.h"
#include "server/Criteria.h"
#include "server/PacketQuery.h"
#include "server/Schema.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
constexpr auto S = TFieldType::String;
constexpr auto D = TFieldType::DateTime;
constexpr auto F = TFieldType::Float;

// Production orders in progress carry this situation.
constexpr const char* kOrderInProgress = "A";

// The request record as the list shows it, one column per field in this order.
const std::vector<FieldDef>& RequestFields() {
  static const std::vector<FieldDef> fields = {
      {"NRINSJURFORN", S, 20},
      {"DTINCLAUDIT", D},
      {"DATA", D},
      {"HORA", D},
      {"NMRAZSOCFORN", S, 40},
      {"DTFINPREVAUD", D},
      {"DATAPREVFIM", D},
      {"HORAPREVFIM", D},
      {"NRLOTEESTQ", S, 20},
      {"NRSUBLOTE", S, 4},
      {"CDPRODUTO", S, 10},
      {"NRORDPROD", S, 10},
      {"OP_SUBOP", S, 12},
      {"NRSUBORDPROD", S, 1},
      {"CDEQUIPPRO", S, 10},
      {"VRAPRPRODAUD", F},
      {"IDSTATUSAUDI", S, 1},
      {"CDOPEINCAUDI", S, 12},
      {"DSREFEAUDIT", S, 60},
      {"NMEQUIPPRO", S, 40},
      {"CDFILIAL", S, 4},
      {"NRAUDITORIA", S, 10},
      {"CDSETEXECAUD", S, 4},
      {"IDORIGAUDIT", S, 3},
      {"CDFORNECED", S, 21},
      {"NMOPERADOR", S, 40},
      {"NMPRODUTO", S, 50},
      {"CDARVPROD", S, 20},
      {"SGUNIDADE", S, 10},
      {"NMSETOR", S, 30},
      {"NMFANTFORN", S, 40},
      {"IDTPAUDITADO", S, 1},
      {"DTFINREALAUD", D},
      {"QTHRAUDIT", F},
      {"IDLIBERAUDIT", S, 1},
      {"IDSITORDPROD", S, 1},
      {"CDETAPAPROD", S, 10},
      {"DTVALILOTE", D},
      {"NRLOTEFORN", S, 20},
      {"QTPRODLOTE", F},
      {"CDPRODANTE", S, 10},
      {"CDARVPRODANTE", S, 20},
      {"NMPRODANTE", S, 50},
      {"CDFILIALNF", S, 4},
      {"IDTPIJURFORN", S, 1},
  };
  return fields;
}

// Columns in the order of RequestFields; the date and time of the two moments are split here,
// and a sub-lot's own expiry and quantity win over its lot's.
constexpr const char* kRequestSelect = R"(SELECT
  F.NRINSJURFORN, A.DTINCLAUDIT,
  CAST(FLOOR(A.DTINCLAUDIT) AS INTEGER), A.DTINCLAUDIT - FLOOR(A.DTINCLAUDIT),
  F.NMRAZSOCFORN, A.DTFINPREVAUD,
  CAST(FLOOR(A.DTFINPREVAUD) AS INTEGER), A.DTFINPREVAUD - FLOOR(A.DTFINPREVAUD),
  A.NRLOTEESTQ, A.NRSUBLOTE, A.CDPRODUTO, A.NRORDPROD,
  CASE WHEN TRIM(COALESCE(A.NRORDPROD, '')) = '' THEN NULL
       ELSE A.NRORDPROD || '/' || COALESCE(A.NRSUBORDPROD, '') END,
  A.NRSUBORDPROD, A.CDEQUIPPRO, A.VRAPRPRODAUD, A.IDSTATUSAUDI, A.CDOPEINCAUDI, A.DSREFEAUDIT,
  E.NMEQUIPPRO, A.CDFILIAL, A.NRAUDITORIA, A.CDSETEXECAUD, A.IDORIGAUDIT, A.CDFORNECED,
  O.NMOPERADOR, P.NMPRODUTO, P.CDARVPROD, P.SGUNIDADE, S.NMSETOR, F.NMFANTFORN, A.IDTPAUDITADO,
  A.DTFINREALAUD, A.QTHRAUDIT, A.IDLIBERAUDIT, OP.IDSITORDPROD, A.CDETAPAPROD,
  COALESCE(SL.DTVALILOTE, L.DTVALILOTE), L.NRLOTEFORN, COALESCE(SL.QTPRODLOTE, L.QTPRODLOTE),
  A.CDPRODANTE, PA.CDARVPROD, PA.NMPRODUTO, A.CDFILIALNF, F.IDTPIJURFORN
FROM AUDITORIA A
LEFT JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO
LEFT JOIN PRODUTO PA ON PA.CDPRODUTO = A.CDPRODANTE
LEFT JOIN OPERADOR O ON O.CDOPERADOR = A.CDOPEINCAUDI
LEFT JOIN SETOR S ON S.CDSETOR = A.CDSETEXECAUD
LEFT JOIN EQUIPAPROD E ON E.CDEQUIPPRO = A.CDEQUIPPRO
LEFT JOIN FORNECEDOR F ON F.CDFORNECED = A.CDFORNECED
LEFT JOIN ORDPROD OP ON OP.CDFILIAL = A.CDFILIAL AND OP.NRORDPROD = A.NRORDPROD
LEFT JOIN LOTEESTQ L ON L.CDFILIAL = COALESCE(A.CDFILIALNF, A.CDFILIAL) AND L.NRLOTEESTQ = A.NRLOTEESTQ
                    AND L.CDPRODUTO = A.CDPRODUTO
LEFT JOIN SUBLOTE SL ON SL.CDFILIAL = L.CDFILIAL AND SL.NRLOTEESTQ = L.NRLOTEESTQ
                    AND SL.CDPRODUTO = L.CDPRODUTO AND SL.NRSUBLOTE = A.NRSUBLOTE
WHERE A.CDFILIAL = ? AND A.DTINCLAUDIT >= ? AND A.DTINCLAUDIT < ?)";

// Adds "AND <column> IN (?, ...)" for a list criterion, binding its values.
void AddInList(std::string& sql, db::VariantList& params, const char* column, const std::vector<std::string>& values) {
  // An empty list matches nothing; Firebird takes no "IN ()".
  if (values.empty()) {
    sql += "\n  AND 1 = 0";
    return;
  }
  sql += std::string("\n  AND ") + column + " IN (" + Placeholders(values.size()) + ")";
  for (const auto& v : values) params.emplace_back(v);
}

bool Todos(const std::string& flag) { return flag == "T"; }

// True for a selection of open statuses alone: the open requests' index holds every row it takes.
bool OnlyOpen(const std::vector<std::string>& statuses) {
  return !statuses.empty() &&
         std::all_of(statuses.begin(), statuses.end(), [](const std::string& s) { return s == "1" || s == "2"; });
}

// GetAuditoria(branch, ref OP, ref OPTodos, ref Processo, ref ProcTodos, ref Setor, ref SetorTodos,
// ref Situacao, ref ProdIni, ref ProdFim, ref ProdTodos, ref dtIni, ref dtFim).
db::Variant GetAuditoria(CallContext& ctx, Args& args) {
  const std::string branch = args.Str(0);
  const std::string op = args.Str(1), opTodos = args.Str(2);
  const std::string processo = args.Str(3), procTodos = args.Str(4);
  const std::string setor = args.Str(5), setorTodos = args.Str(6);
  const std::string situacao = args.Str(7);
  const std::string prodIni = args.Str(8), prodFim = args.Str(9), prodTodos = args.Str(10);
  // The period bounds the request date by whole days, both ends included.
  const double from = std::floor(args.Date(11));
  const double to = std::floor(args.Date(12)) + 1;

  std::string sql = kRequestSelect;
  db::VariantList params = {db::Variant(branch), db::Variant(from), db::Variant(to)};
  if (!Todos(situacao)) {
    const std::vector<std::string> statuses = ParseCodeList(situacao);
    AddInList(sql, params, "A.IDSTATUSAUDI", statuses);
    if (OnlyOpen(statuses)) sql += std::string("\n  AND A.IDSTATUSAUDI IN ") + kOpenStatusList;
  }
  if (!Todos(procTodos)) AddInList(sql, params, "A.IDTPAUDITADO", ParseCodeList(processo));
  if (!Todos(prodTodos)) {
    sql += "\n  AND P.CDARVPROD >= ? AND P.CDARVPROD <= ?";
    params.emplace_back(prodIni);
    params.emplace_back(prodFim);
  }
  // A selection that does not parse matches nothing.
  if (!Todos(setorTodos))
    AddInList(sql, params, "A.CDSETEXECAUD", db::ParseSelection(setor).value_or(std::vector<std::string>{}));
  if (!Todos(opTodos))
    AddInList(sql, params, "A.NRORDPROD", db::ParseSelection(op).value_or(std::vector<std::string>{}));
  sql += "\nORDER BY A.DTINCLAUDIT, A.NRAUDITORIA";
  return QueryPacketResult(ctx.Db(), sql, params, RequestFields(), ctx.Parts(), ctx.MaxAnswer());
}

// GetOP(branch): the production orders in progress, for the filter's list selection.
db::Variant GetOP(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {
      {"IDMARCADO", TFieldType::FixedChar, 1}, {"NRORDPROD", S, 12}, {"NMPRODUTO", S, 50}};
  return PacketResult(QueryPacket(ctx.Db(),
                                  "SELECT NULL, O.NRORDPROD, P.NMPRODUTO FROM ORDPROD O "
                                  "LEFT JOIN PRODUTO P ON P.CDPRODUTO = O.CDPRODUTO "
                                  "WHERE O.CDFILIAL = ? AND O.IDSITORDPROD = ? ORDER BY O.NRORDPROD",
                                  {db::Variant(args.Str(0)), db::Variant(kOrderInProgress)}, fields));
}

}  // namespace

void RegisterAuditoriaOperations(OperationRegistry& registry) {
  registry.Register("GetAuditoria", "sssssssssssdd", GetAuditoria, Access::Read, {.branch = 0});
  registry.Register("GetOP", "s", GetOP, Access::Read, {.branch = 0});
}

}  // namespace server
