#include "server/TendenciaOperations.h"

#include "server/EvaluationOperations.h"
#include "server/FirstRows.h"
#include "server/PacketQuery.h"

namespace server {

namespace {

using db::FieldDef;
using db::Variant;
constexpr auto S = db::TFieldType::String;
constexpr auto F = db::TFieldType::Float;
constexpr auto D = db::TFieldType::DateTime;

constexpr std::int64_t kDefaultCount = 50;
constexpr std::int64_t kMaxCount = 1000;

// GetTendencia(branch, product, inspection, count, ref answers): the last `count` measured values of the
// inspection on the product's requests of the session's branch that are not cancelled, oldest first; the moment is
// the start of the request inspection, else the request's own. The inspection's answers go back in the
// fifth argument as a packet, the same one GetResultado gives.
db::Variant GetTendencia(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {
      {"NRAUDITORIA", S, 10}, {"NRINSPECAUDI", S, 3}, {"NRLOTEESTQ", S, 20}, {"DTRESULTADO", D}, {"VRRESPINSAUD", F}};
  // The branch argument is the session's or blank: the scope check refused any other.
  (void)args.Str(0);
  const std::string branch = ctx.Branch(), product = args.Str(1), inspection = args.Str(2);
  const std::int64_t count = args[3].IsNull() ? kDefaultCount : args.Int(3);
  if (count < 1 || count > kMaxCount)
    throw EArgumentError("Argumento 4 de " + ctx.Operation() + " deve ser o número de resultados, de 1 a " +
                         std::to_string(kMaxCount) + ".");
  const auto kind = ctx.Db().Query("SELECT IDTPRESPINSP FROM INSPECAO WHERE CDINSPECAO = ?", {Variant(inspection)});
  if (kind.empty() || kind[0][0].IsNull() || kind[0][0].AsString() != "VALR")
    throw EArgumentError("A inspeção " + inspection + " não é de valor medido (VALR); não há tendência a mostrar.");

  args.Set(4, PacketResult(AnswerRanges(ctx.Db(), inspection)));
  return PacketResult(QueryPacket(ctx.Db(),
                                  R"(SELECT NRAUDITORIA, NRINSPECAUDI, NRLOTEESTQ, MOMENTO, VRRESPINSAUD FROM (
  SELECT A.NRAUDITORIA, I.NRINSPECAUDI, A.NRLOTEESTQ, COALESCE(IA.DTINIRINSAUD, A.DTINCLAUDIT) AS MOMENTO,
         I.VRRESPINSAUD
  FROM ITEMINSAUDIT I
  JOIN INSPECAUDIT IA ON IA.CDFILIAL = I.CDFILIAL AND IA.NRAUDITORIA = I.NRAUDITORIA AND IA.NRINSPECAUDI = I.NRINSPECAUDI
  JOIN AUDITORIA A ON A.CDFILIAL = I.CDFILIAL AND A.NRAUDITORIA = I.NRAUDITORIA
  WHERE I.CDFILIAL = ? AND A.CDPRODUTO = ? AND I.CDINSPECAO = ? AND A.IDSTATUSAUDI <> '3' AND I.VRRESPINSAUD IS NOT NULL
  ORDER BY MOMENTO DESC, A.NRAUDITORIA DESC, I.NRINSPECAUDI DESC
  )" + FirstRows(ctx.Db(), "?") + R"()
ORDER BY MOMENTO, NRAUDITORIA, NRINSPECAUDI)",
                                  {Variant(branch), Variant(product), Variant(inspection), Variant(count)}, fields));
}

}  // namespace

void RegisterTendenciaOperations(OperationRegistry& registry) {
  registry.Register("GetTendencia", "sssIv", GetTendencia, Access::Read, {.branch = 0});
}

}  // namespace server
