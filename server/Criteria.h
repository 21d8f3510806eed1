#pragma once
#include <string>
#include <vector>

namespace server {

// Codes of a list criterion written as underscore-prefixed codes ("_1_2" gives {"1", "2"},
// "_M_E" gives {"M", "E"}); empty parts are skipped.
std::vector<std::string> ParseCodeList(const std::string& text);

}  // namespace server
