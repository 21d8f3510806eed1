#pragma once
#include "server/OperationRegistry.h"

namespace server {

// Saving request inspections: SetInspecAudit applies the change packet of a request's inspections (a
// new one numbered and given its items, a deleted one removed with its items) and answers the
// request's inspection list as stored.
void RegisterInspecAuditSaveOperations(OperationRegistry& registry);

}  // namespace server
