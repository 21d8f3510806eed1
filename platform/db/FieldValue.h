#pragma once
#include "platform/db/FieldDef.h"
#include "platform/db/Variant.h"

namespace db {

// A value converted to the kind a field of that type holds: day counts for dates, reals, integers,
// flags; any other value of a text field as its text. Null stays null.
Variant ToFieldType(Variant v, TFieldType type);

// The same, as a dataset stores it: an empty text is null, so blank and null read alike.
Variant StoredFieldValue(Variant v, TFieldType type);

}  // namespace db
