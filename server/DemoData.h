#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// The demo plant's "today" when no other is given: 10/03/2025 12:00 as a day count.
inline constexpr double kDemoAnchorDay = 45726.5;

// Writes the demo plant into an empty schema, in one transaction: branches, operators and rights, sectors,
// suppliers, equipment, the product tree with EAN-13/DUN-14, lots, sub-lots, warehouses, stock and its
// movements, the inspection tree of origin "QUA" with answers, sampling plans, production orders with steps,
// scheduled tasks and requests in every status. Every moment is placed relative to anchorDay, and the same
// anchor gives the same rows every time. Throws db::EDatabaseError (and writes nothing) when the database
// already holds a branch, or on an engine error.
void FillDemoData(db::TSqlConnection& conn, double anchorDay = kDemoAnchorDay);

// Appends `count` requests to the branch, numbered on from its request sequence and spread backwards in time
// from the branch's oldest request, over the products, lots, sectors and operators already stored; one
// transaction. Throws db::EDatabaseError when the branch or the catalogues are missing (nothing written).
void FillBulkRequests(db::TSqlConnection& conn, const std::string& branch, int count);

}  // namespace server
