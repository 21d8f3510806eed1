#pragma once
#include "server/OperationRegistry.h"

namespace server {

// What the status workflow asks about a request's inspections and items (GetSitPend, GetSitConcOK,
// GetDtAudit, GetVerifItemAudit, GetContador, GetPesqItemInsAudit), whether a production order's lot
// follows the request (GetOrdProd), and the lot situation it sets (GetUp_Lote).
void RegisterStatusOperations(OperationRegistry& registry);

}  // namespace server
