#include "platform/ui/SelectionText.h"

#include <stdexcept>

namespace ui {

std::string FormatSelection(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) {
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

std::vector<std::string> ParseSelection(const std::string& text) {
  std::vector<std::string> codes;
  size_t i = 0;
  const size_t n = text.size();
  if (n == 0) return codes;
  for (;;) {
    if (i >= n || text[i] != '\'') throw std::invalid_argument("Seleção inválida: " + text);
    ++i;
    std::string code;
    for (;;) {
      if (i >= n) throw std::invalid_argument("Seleção inválida: " + text);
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
    if (text[i] != ',') throw std::invalid_argument("Seleção inválida: " + text);
    ++i;
  }
}

}  // namespace ui
