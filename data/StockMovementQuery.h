#pragma once
#include "platform/db/TField.h"
#include "platform/db/TSqlConnection.h"
#include "platform/lib/TADOIBQuery.h"

namespace data {

// What the last stock transfer of a request moved, read back from the host's database after the
// server wrote it: one row per origin and destination warehouse, with their names and the summed
// quantity. Read-only; starts closed.
class TStockMovementQuery {
 public:
  // Runs on `connection` (the host's shared connection, may be null until known). Reads nothing.
  explicit TStockMovementQuery(db::TSqlConnection* connection);
  TStockMovementQuery(const TStockMovementQuery&) = delete;
  TStockMovementQuery& operator=(const TStockMovementQuery&) = delete;

  // Movements of one request (P_CDFILIAL: the branch of its stock, P_NRAUDITORIA) at their latest moment.
  lib::TADOIBQuery qryMovEstoque;
  db::TField& qryMovEstoqueCDALMOXORIG;
  db::TField& qryMovEstoqueNMALMOXORIG;
  db::TField& qryMovEstoqueCDALMOXDEST;
  db::TField& qryMovEstoqueNMALMOXDEST;
  db::TField& qryMovEstoqueQTMOVESTQ;
};

}  // namespace data
