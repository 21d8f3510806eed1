#pragma once
#include "server/OperationRegistry.h"

namespace server {

// Saving inspection items: SetItemInsAudit (applies the item grid's change packet) and GetVdInspUltNiv
// (whether an inspection is already an item of a request inspection, checked before an insert).
void RegisterItemSaveOperations(OperationRegistry& registry);

}  // namespace server
