#pragma once
#include "server/OperationRegistry.h"

namespace server {

// GetTendencia: the latest measured results of one inspection on one product, for the trend chart.
void RegisterTendenciaOperations(OperationRegistry& registry);

}  // namespace server
