#pragma once
#include <optional>
#include <string>
#include <vector>

namespace server {

// Codes of a list criterion written as underscore-prefixed codes ("_1_2" gives {"1", "2"},
// "_M_E" gives {"M", "E"}); empty parts are skipped.
std::vector<std::string> ParseCodeList(const std::string& text);

// Values of a selection text of the list-selection dialog: each value in single quotes, a quote
// inside doubled, values separated by commas ("'0001','0007'"); blanks between values are
// skipped. Nothing for any other text: the caller then matches no row rather than guessing.
std::optional<std::vector<std::string>> ParseSelection(const std::string& text);

}  // namespace server
