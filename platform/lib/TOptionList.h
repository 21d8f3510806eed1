#pragma once
#include <string>
#include <vector>

namespace lib {

// The option list of a filter window: "name=value" lines in order.
class TOptionList {
 public:
  // The value of the line of that name; "" when there is none.
  std::string GetValue(const std::string& name) const;
  // Sets the line's value (adding the line at the end); a blank value removes the line.
  void SetValue(const std::string& name, const std::string& value);
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
  void Clear() { lines_.clear(); }

 private:
  int IndexOf(const std::string& name) const;
  std::vector<std::string> lines_;
};

}  // namespace lib
