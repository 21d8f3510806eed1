#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// Attaches an inspection to a stored request in the caller's transaction: the request inspection gets
// the request's next three-digit number, is open ("P", no start, new-sample flag "N") and receives one
// pending item per active inspection of the level below whose tree code begins with its own, each with
// the inspection's limit description. Answers the number given. Throws db::EDatabaseError when the
// inspection is not registered, or on an engine error.
std::string AddRequestInspection(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                 const std::string& inspection, const std::string& operatorCode);

}  // namespace server
