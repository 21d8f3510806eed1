#include "server/ProdutoOperations.h"

#include <algorithm>
#include <cctype>

#include "platform/db/Text.h"
#include "server/PacketQuery.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
constexpr auto S = TFieldType::String;

// What every product lookup answers: tree code, internal code, name.
const std::vector<FieldDef>& ProductFields() {
  static const std::vector<FieldDef> fields = {{"CDARVPROD", S, 20}, {"CDPRODUTO", S, 10, true}, {"NMPRODUTO", S, 50}};
  return fields;
}

const std::vector<FieldDef>& CodeFields() {
  static const std::vector<FieldDef> fields = {{"CDEANPROD", S, 13}, {"CDDUNPROD", S, 14}};
  return fields;
}

constexpr const char* kProductSelect = "SELECT P.CDARVPROD, P.CDPRODUTO, P.NMPRODUTO FROM PRODUTO P";
constexpr const char* kProductInLotSelect =
    "SELECT P.CDARVPROD, P.CDPRODUTO, P.NMPRODUTO FROM LOTEESTQ L "
    "JOIN PRODUTO P ON P.CDPRODUTO = L.CDPRODUTO "
    "WHERE L.CDFILIAL = ? AND L.NRLOTEESTQ = ? AND P.CDNVPROD = ?";

// A tree code as stored: the text as typed or shown by the edit mask ("1.01.001.0001"), without the
// dots between levels and the outer blanks; a blank inside stays, so an unfinished level matches nothing.
std::string StoredTreeCode(const std::string& text) {
  std::string out;
  for (char c : db::Trim(text))
    if (c != '.') out.push_back(c);
  return db::Trim(out);
}

// The total product levels as the level text the product table keeps ("4"): a whole number from 1
// to 99 written in decimal, blanks around it allowed; anything else refuses the call.
std::string LevelArgument(const CallContext& ctx, const Args& args, std::size_t i) {
  const std::string text = db::Trim(args.Str(i));
  const bool digits = !text.empty() && text.size() <= 2 &&
                      std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!digits || std::stoi(text) < 1) {
    std::string shown = args.Str(i);
    if (shown.size() > 20) {
      std::size_t cut = 20;
      while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
      shown = shown.substr(0, cut) + "...";
    }
    throw EArgumentError("Argumento " + std::to_string(i + 1) + " de " + ctx.Operation() +
                         " deve ser o total de níveis da estrutura de produtos, em texto decimal (recebido \"" + shown +
                         "\").");
  }
  return std::to_string(std::stoi(text));
}

Variant Products(CallContext& ctx, const std::string& sql, const db::VariantList& params) {
  return QueryPacketResult(ctx.Db(), sql, params, ProductFields());
}

// GetVdProduto(levels, tree code): the product of that complete code, in any situation, so that a
// request of a product withdrawn since stays editable; an incomplete code (a group) answers no row.
Variant GetVdProduto(CallContext& ctx, Args& args) {
  const std::string levels = LevelArgument(ctx, args, 0);
  return Products(ctx, std::string(kProductSelect) + " WHERE P.CDNVPROD = ? AND P.CDARVPROD = ?",
                  {Variant(levels), Variant(StoredTreeCode(args.Str(1)))});
}

// GetProduto(levels, tree code or empty): with a code, as GetVdProduto; blank, the pick list of
// every active product of a complete code in tree order (withdrawn products are not offered).
Variant GetProduto(CallContext& ctx, Args& args) {
  const std::string levels = LevelArgument(ctx, args, 0);
  const std::string code = StoredTreeCode(args.Str(1));
  if (!code.empty())
    return Products(ctx, std::string(kProductSelect) + " WHERE P.CDNVPROD = ? AND P.CDARVPROD = ?",
                    {Variant(levels), Variant(code)});
  return Products(ctx, std::string(kProductSelect) + " WHERE P.CDNVPROD = ? AND P.IDSITPROD = 'A' ORDER BY P.CDARVPROD",
                  {Variant(levels)});
}

// GetProdutoPorLote(levels, branch, lot): the products of complete codes that the lot holds in the
// branch, in tree order, whatever their situation (the lot is in stock and can be inspected).
Variant GetProdutoPorLote(CallContext& ctx, Args& args) {
  const std::string levels = LevelArgument(ctx, args, 0);
  return Products(ctx, std::string(kProductInLotSelect) + " ORDER BY P.CDARVPROD",
                  {Variant(args.Str(1)), Variant(args.Str(2)), Variant(levels)});
}

// GetVdProdutoPorLote(levels, branch, lot, tree code): that product of a complete code when the lot
// holds it in the branch; no row for a lot of other products, an unknown lot or an incomplete code.
Variant GetVdProdutoPorLote(CallContext& ctx, Args& args) {
  const std::string levels = LevelArgument(ctx, args, 0);
  return Products(ctx, std::string(kProductInLotSelect) + " AND P.CDARVPROD = ?",
                  {Variant(args.Str(1)), Variant(args.Str(2)), Variant(levels), Variant(StoredTreeCode(args.Str(3)))});
}

// GetInfAdcProd(internal product code): its EAN-13 and DUN-14 (null when it has none); no row for
// an unknown product.
Variant GetInfAdcProd(CallContext& ctx, Args& args) {
  return QueryPacketResult(ctx.Db(), "SELECT CDEANPROD, CDDUNPROD FROM PRODUTO WHERE CDPRODUTO = ?",
                           {Variant(args.Str(0))}, CodeFields());
}

// GetVdInfAdc(text of the product edit): the EAN-13 and DUN-14 of the product of that tree code,
// typed or shown with dots; a group node answers its row without codes, an unknown or blank code no row.
Variant GetVdInfAdc(CallContext& ctx, Args& args) {
  return QueryPacketResult(ctx.Db(), "SELECT CDEANPROD, CDDUNPROD FROM PRODUTO WHERE CDARVPROD = ?",
                           {Variant(StoredTreeCode(args.Str(0)))}, CodeFields());
}

}  // namespace

void RegisterProdutoOperations(OperationRegistry& registry) {
  registry.Register("GetVdProduto", "ss", GetVdProduto, Access::Read);
  registry.Register("GetProduto", "ss", GetProduto, Access::Read);
  registry.Register("GetProdutoPorLote", "sss", GetProdutoPorLote, Access::Read, {.branch = 1});
  registry.Register("GetVdProdutoPorLote", "ssss", GetVdProdutoPorLote, Access::Read, {.branch = 1});
  registry.Register("GetInfAdcProd", "s", GetInfAdcProd, Access::Read);
  registry.Register("GetVdInfAdc", "s", GetVdInfAdc, Access::Read);
}

}  // namespace server
