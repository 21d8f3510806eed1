#include "server/EvaluationOperations.h"

#include <algorithm>

#include "server/FirstRows.h"
#include "server/PacketQuery.h"
#include "server/SamplingPlans.h"

namespace server {

// Every answer of the inspection in answer-code order. The client takes the first whose range holds a
// measured value, so this order is what decides between overlapping ranges.
db::DataPacket AnswerRanges(db::TSqlConnection& db, const std::string& inspection) {
  using db::FieldDef;
  constexpr auto S = db::TFieldType::String;
  constexpr auto F = db::TFieldType::Float;
  static const std::vector<FieldDef> fields = {
      {"CDRESPINSPEC", S, 5}, {"NMRESPINSPEC", S, 50}, {"IDFAIXRESINS", S, 1},
      {"VRINIFAIXRES", F},    {"VRFINFAIXRES", F},     {"VRPONTRESINS", F},
  };
  return QueryPacket(db, R"(SELECT
  CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES, VRPONTRESINS
FROM RESPOSINSPEC
WHERE CDINSPECAO = ?
ORDER BY CDRESPINSPEC)",
                     {db::Variant(inspection)}, fields);
}

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
constexpr auto S = TFieldType::String;
constexpr auto F = TFieldType::Float;

// GetResultado(inspection): the inspection's answers, as AnswerRanges gives them.
db::Variant GetResultado(CallContext& ctx, Args& args) { return PacketResult(AnswerRanges(ctx.Db(), args.Str(0))); }

// GetPesqPlano(product, sample type, lot quantity): the plan row of the sample type whose lot range holds
// the quantity counted in whole units (a fraction rounds up, as server::FindPlanRow counts). Plans belong
// to the sample type alone, so the product does not change the answer. No quantity, or none above 0, has
// no plan.
db::Variant GetPesqPlano(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {
      {"QTLOTEINIAMO", F}, {"QTLOTEFINAMO", F}, {"QTAMOSTRAS", F}, {"QTNCONFACEIT", F}};
  (void)args.Str(0);  // a text like every product argument, though no plan depends on it
  const double quantity = args[2].IsNull() ? 0 : args.Float(2);
  db::DataPacket plan{fields, {}};
  if (const auto row = StoredPlanRow(ctx.Db(), args.Str(1), quantity))
    plan.rows.push_back({Variant(row->lotFrom), Variant(row->lotTo), Variant(static_cast<double>(row->sampleSize)),
                         Variant(static_cast<double>(row->accepted))});
  return PacketResult(plan);
}

// The scores a score class names: each of its characters is a digit, the score it stands for ("01" is
// 0 or 1). Anything else refuses the call.
db::VariantList ClassScores(const CallContext& ctx, const Args& args, std::size_t i) {
  const std::string text = args.Str(i);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EArgumentError("Argumento " + std::to_string(i + 1) + " de " + ctx.Operation() +
                         " deve ser uma classe de pontuação: os dígitos das pontuações que servem (\"01\", \"2\").");
  db::VariantList scores;
  for (char c : text) scores.emplace_back(static_cast<double>(c - '0'));
  return scores;
}

// GetPesqResp(inspection, ref score class): the answer that records a sampled item's outcome, the first
// of the inspection by score and then code whose score is one of the class's digits; no row when none
// fits (a score that is not a whole number fits no class). The class is not written back.
db::Variant GetPesqResp(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"CDRESPINSPEC", S, 5}, {"NMRESPINSPEC", S, 50}};
  db::VariantList params = ClassScores(ctx, args, 1);
  const std::string in = Placeholders(params.size());
  params.insert(params.begin(), Variant(args.Str(0)));
  return PacketResult(
      QueryPacket(ctx.Db(),
                  "SELECT CDRESPINSPEC, NMRESPINSPEC FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND VRPONTRESINS IN (" +
                      in + ") ORDER BY VRPONTRESINS, CDRESPINSPEC" + FirstRows(ctx.Db()),
                  params, fields));
}

}  // namespace

void RegisterEvaluationOperations(OperationRegistry& registry) {
  registry.Register("GetResultado", "s", GetResultado, Access::Read);
  registry.Register("GetPesqPlano", "ssF", GetPesqPlano, Access::Read);
  registry.Register("GetPesqResp", "ss", GetPesqResp, Access::Read);
}

}  // namespace server
