#pragma once
#include "platform/db/Variant.h"

namespace server {

// Values of a change packet compared and written as the database keeps them.

// No value, or a text of blanks only.
bool IsBlankValue(const db::Variant& v);
// The value as a column stores it: reals as numbers (a blank text is no value), texts as texts.
db::Variant ToStored(const db::Variant& v, bool real);
// Equal as the database keeps them: texts without trailing blanks (no value reads as empty), moments
// and numbers to a millisecond's fraction of a day.
bool SameStored(const db::Variant& a, const db::Variant& b, bool real);

}  // namespace server
