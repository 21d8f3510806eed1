#pragma once
#include <string_view>

namespace rules {

// The lot situation a request's inspections lead to: "A" released, "R" rejected, "I" under inspection.

// With nothing pending: released when no item is left unaccepted or the request concludes OK
// (expected conclusion "4"), else rejected.
std::string_view LotWhenConcluded(std::string_view expectedConclusion, bool itemsNotAccepted);
// With an inspection pending, or none at all: released when no item is left unaccepted, else under
// inspection.
std::string_view LotWhileOpen(bool itemsNotAccepted);

}  // namespace rules
