#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The loads of the items tab: GetInspecAudit (a request's inspections) and GetItemInsAudit (the items of
// one request inspection), each with the names its grid shows.
void RegisterInspecAuditLoadOperations(OperationRegistry& registry);

}  // namespace server
