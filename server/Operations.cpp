/*
 * Fills one operation registry by handing the same object to the Register function of each group
 * in turn. Those functions do the real work, adding their handlers by operation name with an
 * argument signature and an access kind, as the production step and product groups show. No
 * handler lives here, so a group listed nowhere else needs both its include and its call in this
 * list.
 */
#include "server/Operations.h"

#include "server/AuditTrail.h"
#include "server/AuditoriaOperations.h"
#include "server/AuditoriaSaveOperations.h"
#include "server/EvaluationOperations.h"
#include "server/InspecAuditLoadOperations.h"
#include "server/InspecAuditSaveOperations.h"
#include "server/ItemSaveOperations.h"
#include "server/LoteOperations.h"
#include "server/ProductionStepOperations.h"
#include "server/ProdutoOperations.h"
#include "server/StatusOperations.h"
#include "server/TaskOperations.h"
#include "server/TendenciaOperations.h"

namespace server {

void RegisterOperations(OperationRegistry& registry) {
  RegisterAuditoriaOperations(registry);
  RegisterAuditoriaSaveOperations(registry);
  RegisterStatusOperations(registry);
  RegisterProductionStepOperations(registry);
  RegisterInspecAuditLoadOperations(registry);
  RegisterInspecAuditSaveOperations(registry);
  RegisterItemSaveOperations(registry);
  RegisterEvaluationOperations(registry);
  RegisterTaskOperations(registry);
  RegisterProdutoOperations(registry);
  RegisterLoteOperations(registry);
  RegisterHistoricoOperations(registry);
  RegisterTendenciaOperations(registry);
}

}  // namespace server
