#include "server/Operations.h"

namespace server {

// The module's operations arrive group by group; the list starts empty and the frame serves
// whatever is registered here.
void RegisterOperations(OperationRegistry& registry) { (void)registry; }

}  // namespace server
