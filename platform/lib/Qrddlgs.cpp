/*
 * Scans a parameter list for a name, stopping at the first match.
 */
#include "platform/lib/Qrddlgs.h"

#include <strings.h>

namespace Qrddlgs {

bool ExistParam(const std::vector<lib::TParam>& params, const std::string& name) {
  for (const auto& p : params)
    if (strcasecmp(p.Name.c_str(), name.c_str()) == 0) return true;
  return false;
}

}  // namespace Qrddlgs
