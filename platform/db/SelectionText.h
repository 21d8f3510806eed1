#pragma once
#include <optional>
#include <string>
#include <vector>

namespace db {

// The selection text of the list-selection dialog: each chosen code in single quotes (a quote
// inside a code doubled), joined by commas, in the order of the list: 'A01','B 2','O''K'.
// The empty text means nothing chosen. The server parses it into one bound parameter per code.
std::string FormatSelection(const std::vector<std::string>& codes);
// The codes of a selection text; nothing for a text not in that form, so a caller never guesses.
std::optional<std::vector<std::string>> ParseSelection(const std::string& text);

}  // namespace db
