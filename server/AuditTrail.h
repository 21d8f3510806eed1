#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"
#include "server/OperationRegistry.h"

namespace server {

// Makes every later write on this connection leave its trail in HISTORICO inside the writing
// transaction: one line per changed column of each inserted, changed or removed row, with who,
// when and through which operation (as set by SetAuditContext). Per connection; run once after
// opening it. Password hashes never enter the trail.
void InstallAuditTrail(db::TSqlConnection& db);

// Who writes and through which operation, until the next call; `moment` is the server's day count.
void SetAuditContext(db::TSqlConnection& db, const std::string& operatorCode, const std::string& operation,
                     double moment);

// GetHistorico(branch, request): the request's trail, oldest first.
void RegisterHistoricoOperations(OperationRegistry& registry);

}  // namespace server
