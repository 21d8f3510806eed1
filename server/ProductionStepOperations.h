#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The production order's side of its requests: the step start and end dates (GetDtIniEtapa,
// GetDtFinEtapa, GetudDtFinEtapa) and the sub-order's quality conclusion date (GetVerMDtConc). Each
// recomputes the date from the order's stored requests; a request without order changes nothing.
void RegisterProductionStepOperations(OperationRegistry& registry);

}  // namespace server
