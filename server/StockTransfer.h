#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// What the conclusion of a request with a lot moves, and the texts of its refusals as the client sent
// them (blank texts fall back to the system's own).
struct ConclusionTransfer {
  std::string branch;              // the request's branch
  std::string number;              // the request's number
  std::string operatorCode;        // who concluded
  double moment = 0;               // the call's moment on the server's clock, as a day count
  std::string reference;           // the movement's reference, followed by the request number
  std::string originMissing;       // the product has no registered raw-material warehouse
  std::string destinationMissing;  // the product has no registered production warehouse
  std::string noStock;             // nothing in stock; "%s" is replaced by the origin warehouse
};

// Moves the lot's whole stock from the product's raw-material warehouse to its production warehouse
// in the caller's transaction, one movement per stock row, dated at the request's conclusion (the
// call's moment, to the minute, when it has none). Throws db::EDatabaseError with the matching text, before anything is
// written, when a warehouse is missing or there is no stock.
void TransferConcludedLot(db::TSqlConnection& db, const ConclusionTransfer& transfer);

}  // namespace server
