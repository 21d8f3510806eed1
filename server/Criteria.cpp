/*
 * Splits underscore-separated codes by scanning from one separator to the next, keeping order and
 * duplicates and dropping empty parts.
 */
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

}  // namespace server
