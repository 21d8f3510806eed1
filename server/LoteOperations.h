#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The lot lookups of the request header: GetLote (the lots and sub-lots of a branch, optionally of
// one product) and GetVdLote (one lot or sub-lot).
void RegisterLoteOperations(OperationRegistry& registry);

}  // namespace server
