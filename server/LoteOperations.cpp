#include "server/LoteOperations.h"

#include "server/PacketQuery.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
constexpr auto S = TFieldType::String;

const std::vector<FieldDef>& LotFields() {
  static const std::vector<FieldDef> fields = {
      {"LOTESUBLOTE", S, 24},    {"NRLOTEESTQ", S, 20, true},
      {"NRSUBLOTE", S, 4, true}, {"DTVALILOTE", TFieldType::DateTime},
      {"NRLOTEFORN", S, 20},     {"QTPRODLOTE", TFieldType::Float},
  };
  return fields;
}

// One row per lot of a product as a whole (sub-lot ' ', as requests about a whole lot store it) and
// one per sub-lot, whose own expiry and quantity win over the lot's.
constexpr const char* kLotRows = R"(WITH LOTES AS (
  SELECT L.CDFILIAL, L.NRLOTEESTQ, L.CDPRODUTO, ' ' AS NRSUBLOTE, L.DTVALILOTE, L.NRLOTEFORN, L.QTPRODLOTE
    FROM LOTEESTQ L
  UNION ALL
  SELECT S.CDFILIAL, S.NRLOTEESTQ, S.CDPRODUTO, S.NRSUBLOTE, COALESCE(S.DTVALILOTE, L.DTVALILOTE), L.NRLOTEFORN,
         S.QTPRODLOTE
    FROM SUBLOTE S
    JOIN LOTEESTQ L ON L.CDFILIAL = S.CDFILIAL AND L.NRLOTEESTQ = S.NRLOTEESTQ AND L.CDPRODUTO = S.CDPRODUTO)
)";

// LOTESUBLOTE: the lot in 20 characters followed by the sub-lot, one key per row of the list.
constexpr const char* kOfProduct = R"(SELECT RPAD(NRLOTEESTQ, 20) || NRSUBLOTE, NRLOTEESTQ, NRSUBLOTE,
       DTVALILOTE, NRLOTEFORN, QTPRODLOTE
  FROM LOTES
 WHERE CDFILIAL = ? AND CDPRODUTO = ?)";

// Without a product a lot number that holds several products is one row; a value its products do
// not all share (expiry, quantity, supplier's lot) is left empty rather than taken from one of them.
constexpr const char* kOfAnyProduct = R"(SELECT RPAD(NRLOTEESTQ, 20) || NRSUBLOTE, NRLOTEESTQ, NRSUBLOTE,
       CASE WHEN COUNT(DTVALILOTE) = COUNT(*) AND MIN(DTVALILOTE) = MAX(DTVALILOTE) THEN MIN(DTVALILOTE) END,
       CASE WHEN COUNT(NRLOTEFORN) = COUNT(*) AND MIN(NRLOTEFORN) = MAX(NRLOTEFORN) THEN MIN(NRLOTEFORN) END,
       CASE WHEN COUNT(QTPRODLOTE) = COUNT(*) AND MIN(QTPRODLOTE) = MAX(QTPRODLOTE) THEN MIN(QTPRODLOTE) END
  FROM LOTES
 WHERE CDFILIAL = ?)";

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The lot rows of the branch, of one product or of any (blank), optionally one lot and sub-lot.
Variant LotRows(CallContext& ctx, const std::string& branch, const std::string& product, const std::string* lot,
                const std::string* subLot) {
  std::string sql = std::string(kLotRows) + (Blank(product) ? kOfAnyProduct : kOfProduct);
  db::VariantList params = {Variant(branch)};
  if (!Blank(product)) params.emplace_back(product);
  if (lot) {
    sql += " AND NRLOTEESTQ = ? AND NRSUBLOTE = ?";
    params.emplace_back(*lot);
    params.emplace_back(*subLot);
  }
  if (Blank(product)) sql += " GROUP BY NRLOTEESTQ, NRSUBLOTE";
  sql += " ORDER BY NRLOTEESTQ, NRSUBLOTE";
  return QueryPacketResult(ctx.Db(), sql, params, LotFields());
}

// GetLote(branch, internal product code or blank): the pick list of the branch's lots of that
// product (of every product when blank), each lot as a whole and then its sub-lots, in lot order.
Variant GetLote(CallContext& ctx, Args& args) { return LotRows(ctx, args.Str(0), args.Str(1), nullptr, nullptr); }

// GetVdLote(branch, internal product code or empty, lot, sub-lot or empty): that lot of the product
// (of any product when blank); a blank sub-lot, empty or " " as requests store it, means the lot as
// a whole, any other the sub-lot exactly as typed. No row when the branch has no such lot or sub-lot.
Variant GetVdLote(CallContext& ctx, Args& args) {
  const std::string lot = args.Str(2);
  const std::string subLot = Blank(args.Str(3)) ? std::string(" ") : args.Str(3);
  return LotRows(ctx, args.Str(0), args.Str(1), &lot, &subLot);
}

}  // namespace

void RegisterLoteOperations(OperationRegistry& registry) {
  registry.Register("GetLote", "ss", GetLote, Access::Read, {.branch = 0});
  registry.Register("GetVdLote", "ssss", GetVdLote, Access::Read, {.branch = 0});
}

}  // namespace server
