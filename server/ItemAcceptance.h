#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/db/TSqlConnection.h"
#include "platform/db/Variant.h"

namespace server {

// An item's answer as it will be stored, with what judging it needs.
struct ItemAnswer {
  std::string inspection;  // CDINSPECAO of the item
  db::Variant value;       // VRRESPINSAUD: a measured value or a count of non-conforming samples
  db::Variant answer;      // CDRESPINSPEC
  db::Variant informed;    // DSOBSINSAUDI
};

// The request an item belongs to, as judging a counted item needs it: its lot and the lot's quantity.
struct ItemRequest {
  std::string lot;
  double lotQuantity = 0;
};
ItemRequest ItemRequestOf(db::TSqlConnection& db, const std::string& branch, const std::string& request);

// The acceptance ("S", "N" or "P") the items tab gives the answer: a measured value by the first
// answer (in code order) whose range holds it, a standard answer by its score, an informed item as
// accepted once it has its text or a plan, a counted one by the plan's accepted number; an inspection
// without answer type by its standard answer, else as informed. Nothing for an unregistered
// inspection. A count below 0 or above the plan's samples throws ENotAllowed
// naming the item by `named`, asked only then.
std::optional<std::string> ExpectedAcceptance(db::TSqlConnection& db, const ItemRequest& request,
                                              const ItemAnswer& item, const std::function<std::string()>& named);

}  // namespace server
