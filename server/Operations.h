#pragma once
#include "server/OperationRegistry.h"

namespace server {

// Registers every operation of the remote data module "MXT04400.rdmPedidoInsp". Each group of
// operations lives in its own file with its own Register function, called from here.
void RegisterOperations(OperationRegistry& registry);

}  // namespace server
