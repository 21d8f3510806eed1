#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"
#include "platform/rules/InspectionRules.h"

namespace server {

// What a request inspection's stored row and items say of it. The server never takes a stored
// situation on trust: an inspection counts as concluded only when its items give the situation it holds.
struct InspectionVerdict {
  std::string number;                    // NRINSPECAUDI
  std::string stored;                    // IDINSPCONC as stored
  bool ended = false;                    // a conclusion moment is stored
  rules::ItemTally items;                // its items' acceptance
  std::optional<std::string> fromItems;  // the situation its items give; nothing when they give none

  bool Concluded() const { return ended && stored != "P" && fromItems && *fromItems == stored; }
  bool Accepted() const { return Concluded() && stored == "S"; }
};

// Every inspection of the request, in number order.
std::vector<InspectionVerdict> InspectionVerdicts(db::TSqlConnection& db, const std::string& branch,
                                                  const std::string& request);

// A request's inspection dates, one row: the latest conclusion once every inspection is concluded
// (null while one is open or when there are none), then the earliest start. Binds branch, request.
inline constexpr const char* kInspectionDatesSql =
    "SELECT CASE WHEN COUNT(*) > 0 AND COUNT(DTFINRINSAUD) = COUNT(*)"
    " AND SUM(CASE WHEN IDINSPCONC = 'P' THEN 1 ELSE 0 END) = 0"
    " THEN MAX(DTFINRINSAUD) END, MIN(DTINIRINSAUD)"
    " FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?";

// One inspection of the request; nothing when it is not stored.
std::optional<InspectionVerdict> InspectionVerdictOf(db::TSqlConnection& db, const std::string& branch,
                                                     const std::string& request, const std::string& number);

// What a request's inspections say of its conclusion.
struct RequestVerdict {
  bool any = false;          // it has inspections
  bool anyPending = false;   // one is not concluded as its items say
  bool allAccepted = false;  // it has some, and every one is concluded "S"
};
RequestVerdict RequestVerdictOf(const std::vector<InspectionVerdict>& inspections);

// The first item of a request inspection with that acceptance code, named as a person reads it
// ("Umidade (%)"); nothing when none has it.
std::optional<std::string> ItemNamed(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                     const std::string& number, const std::string& acceptance);

}  // namespace server
