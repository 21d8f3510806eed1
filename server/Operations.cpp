#include "server/Operations.h"

#include "server/AuditoriaOperations.h"

namespace server {

void RegisterOperations(OperationRegistry& registry) {
  RegisterAuditoriaOperations(registry);
}

}  // namespace server
