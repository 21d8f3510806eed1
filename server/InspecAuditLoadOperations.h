#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"
#include "server/OperationRegistry.h"

namespace server {

// The loads of the items tab: GetInspecAudit (a request's inspections) and GetItemInsAudit (the items of
// one request inspection), each with the names its grid shows.
void RegisterInspecAuditLoadOperations(OperationRegistry& registry);

// A request's inspections in number order as a data packet result, with the inspection's tree code
// and name and the name of the operator who concluded it (TEMPO is the client's own).
db::Variant InspecAuditList(db::TSqlConnection& db, const std::string& branch, const std::string& request);

}  // namespace server
