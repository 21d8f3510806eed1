#pragma once
#include "platform/db/TClientDataSet.h"

namespace data {

// Declares the fields of the request dataset cdsAuditoria in their order, with types, sizes,
// labels, visibility, masks, formats and the provider flags of its change packet.
// The product tree-code masks and the tags come later, at window creation.
void DeclareAuditoriaFields(db::TClientDataSet& cdsAuditoria);

}  // namespace data
