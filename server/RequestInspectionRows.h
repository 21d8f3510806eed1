#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// How the items of a new request inspection show the sampling plan of the request's lot: the plan's
// sample size and accepted number, each after its label ("Qtde. de Amostras: 13 Q.N.C.A: 1").
struct SamplingLabels {
  std::string samples;   // label of the sample size
  std::string accepted;  // label of the accepted number
  std::string lot;       // the request's lot; blank: no plan applies
  double lotQuantity = 0;
};

// Throws db::EDatabaseError "Inspeção X não cadastrada." for an inspection code not registered.
void CheckInspectionRegistered(db::TSqlConnection& db, const std::string& inspection);

// The request's next three-digit request-inspection number, in the caller's write transaction: one
// past the highest stored, so never a number in use. Throws db::EDatabaseError past 999.
std::string NextInspectionNumber(db::TSqlConnection& db, const std::string& branch, const std::string& request);

// Gives a stored request inspection its items: one pending item per active inspection of the level
// below whose tree code begins with its own, each with the inspection's limit description. With
// `plan`, an item whose sample type has a plan row for the lot quantity gets the plan's figures as
// its informed text.
void AddInspectionItems(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                        const std::string& number, const std::string& inspection, const SamplingLabels* plan);

// Attaches an inspection to a stored request in the caller's transaction: the request inspection gets
// the request's next number, is open ("P", no start, new-sample flag "N") and receives its items
// (AddInspectionItems, without plan figures). Answers the number given. Throws db::EDatabaseError
// when the inspection is not registered, or on an engine error.
std::string AddRequestInspection(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                 const std::string& inspection, const std::string& operatorCode);

}  // namespace server
