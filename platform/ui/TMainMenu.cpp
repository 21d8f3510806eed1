/*
 * Finds a menu entry by walking one caption level for each '|'-separated part of a path.
 */
#include "platform/ui/TMainMenu.h"

namespace ui {

TMenuItem* TMainMenu::FindPath(const std::string& path) const {
  const TMenuItem* cur = &root_;
  size_t pos = 0;
  while (cur) {
    size_t bar = path.find('|', pos);
    std::string part = path.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    cur = cur->Find(part);
    // The last part's result is returned even when null.
    if (bar == std::string::npos) return const_cast<TMenuItem*>(cur);
    pos = bar + 1;
  }
  return nullptr;
}

}  // namespace ui
