#pragma once
#include "server/OperationRegistry.h"

namespace server {

// The generation of scheduled tasks: SetGeraTarefas creates the requests of the due tasks of an origin.
void RegisterTaskOperations(OperationRegistry& registry);

}  // namespace server
