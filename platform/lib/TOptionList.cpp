/*
 * Searches "name=value" lines from the top, so when a name repeats, the first line is the one
 * read, replaced or removed.
 */
#include "platform/lib/TOptionList.h"

#include "platform/lib/Consiste.h"

namespace lib {

int TOptionList::IndexOf(const std::string& name) const {
  // Comparing the "=" along with the name keeps "Data" from matching a line "DataFim=1".
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].compare(0, name.size() + 1, name + "=") == 0) return static_cast<int>(i);
  return -1;
}

std::string TOptionList::GetValue(const std::string& name) const {
  int i = IndexOf(name);
  return i < 0 ? std::string() : lines_[i].substr(name.size() + 1);
}

void TOptionList::SetValue(const std::string& name, const std::string& value) {
  int i = IndexOf(name);
  if (Consiste::EmptyString(value)) {
    if (i >= 0) lines_.erase(lines_.begin() + i);
  } else if (i >= 0) {
    lines_[i] = name + "=" + value;
  } else {
    lines_.push_back(name + "=" + value);
  }
}

}  // namespace lib
