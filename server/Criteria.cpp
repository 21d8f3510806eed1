#include "server/Criteria.h"

namespace server {

std::vector<std::string> ParseCodeList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('_', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::optional<std::vector<std::string>> ParseSelection(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    if (text[i] != '\'') return std::nullopt;
    ++i;
    std::string value;
    for (;;) {
      if (i >= text.size()) return std::nullopt;
      if (text[i] == '\'') {
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          value += '\'';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += text[i++];
    }
    out.push_back(std::move(value));
    skipBlanks();
    if (i < text.size()) {
      if (text[i] != ',') return std::nullopt;
      ++i;
      skipBlanks();
      if (i >= text.size()) return std::nullopt;
    }
  }
  return out;
}

}  // namespace server
