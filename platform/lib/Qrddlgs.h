#pragma once
#include <string>
#include <vector>

#include "platform/lib/TADOIBQuery.h"

// The report pack's routines.
namespace Qrddlgs {

// True when the parameter list holds a parameter of that name (without regard to case).
bool ExistParam(const std::vector<lib::TParam>& params, const std::string& name);

}  // namespace Qrddlgs
