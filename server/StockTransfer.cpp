#include "server/StockTransfer.h"


#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Text.h"

namespace server {

namespace {

using db::Variant;

constexpr const char* kDefaultReference = "Lanc.Ref. Conclusão de inspeção. Nr Pedido: ";
constexpr const char* kDefaultOriginMissing = "Almoxarifado de matéria prima / insumos não cadastrado para produto.";
constexpr const char* kDefaultDestinationMissing =
    "Almoxarifado de matéria prima / insumos para produção não cadastrado para o produto.";
constexpr const char* kDefaultNoStock =
    "Não existe quantidade em estoque para o produto no almoxarifado %s. Transferência de estoque não foi realizada.";

// Returns a reference to one of its arguments. The defaults arrive as temporary strings, so the
// result must be used or copied within the same expression, as the callers below do.
const std::string& Or(const std::string& text, const std::string& fallback) {
  return db::Trim(text).empty() ? fallback : text;
}

// The text comes from the client: it is copied, never handed to a formatting routine.
std::string ReplaceFirst(std::string text, const std::string& value) {
  // Only the first "%s" is replaced; a text without one is returned unchanged.
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The warehouse when it is given and registered in the branch; empty otherwise.
std::string RegisteredWarehouse(db::TSqlConnection& db, const std::string& branch, const Variant& code) {
  const std::string c = db::Trim(code.AsString());
  if (c.empty()) return {};
  // The code is returned trimmed, and in that form it is used for the stock rows and the
  // movements.
  return db.Query("SELECT 1 FROM ALMOXARIF WHERE CDFILIAL = ? AND CDALMOXARIF = ?", {branch, c}).empty() ? std::string()
                                                                                                         : c;
}

}  // namespace

void TransferConcludedLot(db::TSqlConnection& db, const ConclusionTransfer& t) {
  const auto request = db.Query(
      "SELECT CDFILIAL, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, DTFINREALAUD"
      " FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
      {t.branch, t.number});
  if (request.empty())
    throw db::EDatabaseError("O pedido " + t.number +
                             " não está gravado; a transferência de estoque não foi realizada.");
  // The stock is the stored request's own: its branch (the session's), product, lot and sub-lot.
  const std::string stockBranch = request[0][0].AsString();
  const std::string product = request[0][1].AsString();
  const std::string lot = request[0][2].AsString();
  const std::string subLot = request[0][3].AsString();
  const bool wholeLot = db::Trim(subLot).empty();

  const auto warehouses = db.Query("SELECT CDALMOXMP, CDALMOXPRD FROM PRODUTO WHERE CDPRODUTO = ?", {product});
  const std::string origin =
      warehouses.empty() ? std::string() : RegisteredWarehouse(db, stockBranch, warehouses[0][0]);
  if (origin.empty()) throw db::EDatabaseError(Or(t.originMissing, kDefaultOriginMissing));
  const std::string destination =
      warehouses.empty() ? std::string() : RegisteredWarehouse(db, stockBranch, warehouses[0][1]);
  if (destination.empty()) throw db::EDatabaseError(Or(t.destinationMissing, kDefaultDestinationMissing));

  const auto stock = db.Query(
      "SELECT NRSUBLOTE, QTESTOQUE FROM ESTOQUE WHERE CDFILIAL = ? AND CDALMOXARIF = ? AND CDPRODUTO = ?"
      " AND NRLOTEESTQ = ? AND (? = 1 OR NRSUBLOTE = ?) AND QTESTOQUE > 0 ORDER BY NRSUBLOTE",
      {stockBranch, origin, product, lot, Variant(wholeLot ? 1 : 0), subLot});
  if (stock.empty()) throw db::EDatabaseError(ReplaceFirst(Or(t.noStock, kDefaultNoStock), origin));

  const Variant moment = request[0][4].IsNull() ? Variant(db::ToTheMinute(t.moment)) : Variant(request[0][4].AsFloat());
  const std::string reference = Or(t.reference, kDefaultReference) + t.number;
  for (const auto& row : stock) {
    const Variant& rowSubLot = row[0];
    const Variant quantity(row[1].AsFloat());
    // The emptied row stays with 0, so the lot's history in the warehouse is kept.
    db.Execute(
        "UPDATE ESTOQUE SET QTESTOQUE = 0 WHERE CDFILIAL = ? AND CDALMOXARIF = ? AND CDPRODUTO = ?"
        " AND NRLOTEESTQ = ? AND NRSUBLOTE = ?",
        {stockBranch, origin, product, lot, rowSubLot});
    if (db.Execute("UPDATE ESTOQUE SET QTESTOQUE = QTESTOQUE + ? WHERE CDFILIAL = ? AND CDALMOXARIF = ?"
                   " AND CDPRODUTO = ? AND NRLOTEESTQ = ? AND NRSUBLOTE = ?",
                   {quantity, stockBranch, destination, product, lot, rowSubLot}) == 0)
      db.Execute(
          "INSERT INTO ESTOQUE (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE)"
          " VALUES (?, ?, ?, ?, ?, ?)",
          {stockBranch, destination, product, lot, rowSubLot, quantity});
    db.Execute(
        "INSERT INTO MOVESTOQUE (CDFILIAL, DTMOVESTQ, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDALMOXORIG, CDALMOXDEST,"
        " QTMOVESTQ, DSREFMOVESTQ, CDOPERADOR, NRAUDITORIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {stockBranch, moment, product, lot, rowSubLot, origin, destination, quantity, reference, t.operatorCode,
         t.number});
  }
}

}  // namespace server
