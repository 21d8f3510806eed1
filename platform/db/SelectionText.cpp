/*
 * Writes a list of codes as one quoted, comma-separated text and reads it back strictly, giving
 * nothing at the first character out of form.
 */
#include "platform/db/SelectionText.h"

namespace db {

std::string FormatSelection(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) {
    // Even an empty code writes two quotes, so `out` is empty only before the first code.
    if (!out.empty()) out += ',';
    out += '\'';
    for (char ch : c) {
      if (ch == '\'') out += '\'';
      out += ch;
    }
    out += '\'';
  }
  return out;
}

std::optional<std::vector<std::string>> ParseSelection(const std::string& text) {
  std::vector<std::string> codes;
  size_t i = 0;
  const size_t n = text.size();
  if (n == 0) return codes;
  for (;;) {
    if (i >= n || text[i] != '\'') return std::nullopt;
    ++i;
    std::string code;
    for (;;) {
      if (i >= n) return std::nullopt;
      if (text[i] == '\'') {
        if (i + 1 < n && text[i + 1] == '\'') {
          code += '\'';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      code += text[i++];
    }
    codes.push_back(std::move(code));
    if (i == n) return codes;
    if (text[i] != ',') return std::nullopt;
    // A comma demands another code: the next round refuses a text that ends here.
    ++i;
  }
}

}  // namespace db
