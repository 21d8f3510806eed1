#pragma once
#include <string>

namespace db {

// The text without the blanks at both ends; a text of blanks only gives "".
inline std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text without the blanks at its end (a mask edit's untyped positions).
inline std::string TrimRight(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

}  // namespace db
