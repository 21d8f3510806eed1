#include "platform/rules/LotRules.h"

namespace rules {

std::string_view LotWhenConcluded(std::string_view expectedConclusion, bool itemsNotAccepted) {
  return !itemsNotAccepted || expectedConclusion == "4" ? "A" : "R";
}

std::string_view LotWhileOpen(bool itemsNotAccepted) { return itemsNotAccepted ? "I" : "A"; }

}  // namespace rules
