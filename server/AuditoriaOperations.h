#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The request list: GetAuditoria (the requests that match the filter's criteria) and GetOP
// (the production orders in progress that the filter offers).
void RegisterAuditoriaOperations(OperationRegistry& registry);

}  // namespace server
