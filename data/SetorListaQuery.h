#pragma once
#include "platform/lib/TADOIBQuery.h"

namespace data {

// Declares the sector list of the dialogs' sector selection on `qrySetor`: every sector's code (the
// key the selection keeps) and name, by code, one text for every dialect. Sets no connection.
void DeclaraQrySetor(lib::TADOIBQuery& qrySetor);

}  // namespace data
