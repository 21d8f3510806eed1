#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"
#include "server/OperationRegistry.h"

namespace server {

// Saving requests: SetAuditoria (applies the request list's change packet, with the stock transfer of a
// concluded lot) and GetPrxAuditoria (the branch's next request number).
void RegisterAuditoriaSaveOperations(OperationRegistry& registry);

// Takes the branch's next request number inside the caller's write transaction and answers it as ten
// digits; numbers already used by stored requests are skipped. Throws db::EDatabaseError for a branch
// that is not registered or when the ten digits are exhausted.
std::string NextRequestNumber(db::TSqlConnection& db, const std::string& branch);

}  // namespace server
