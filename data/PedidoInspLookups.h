#pragma once
#include "data/ItemCheckDataSets.h"
#include "data/LookupDataSets.h"
#include "data/LookupQueries.h"
#include "data/StockMovementQuery.h"

namespace data {

// Everything the maintenance window looks reference data up with: the thirteen queries on the host's
// database, the seven client datasets filled by the application server and the four of the item
// checks, by their own names; and the read-back of a conclusion's stock transfer.
class TPedidoInspLookups : public TLookupQueries,
                           public TLookupDataSets,
                           public TItemCheckDataSets,
                           public TStockMovementQuery {
 public:
  // The queries run on `connection` (the host's shared connection); everything starts closed.
  explicit TPedidoInspLookups(db::TSqlConnection* connection)
      : TLookupQueries(connection), TStockMovementQuery(connection) {}
};

}  // namespace data
