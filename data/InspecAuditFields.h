#pragma once
#include "platform/db/TClientDataSet.h"

namespace data {

// Declares the fields of the request inspections cdsInspecAudit in dataset order (TEMPO is
// calculated). The tree-code and date-time masks come later, at window creation.
void DeclareInspecAuditFields(db::TClientDataSet& cdsInspecAudit);

// Declares the fields of the inspection items cdsItemInsAudit in dataset order (Limite is calculated).
void DeclareItemInsAuditFields(db::TClientDataSet& cdsItemInsAudit);

}  // namespace data
