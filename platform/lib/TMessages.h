#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/TDialogService.h"

namespace lib {

// A message catalogue: an ordered list of "key|text" entries looked up by key.
// The key is everything before the first "|", the text everything after it, kept exactly
// (leading, trailing and doubled blanks included). Keys compare exactly (case and accents).
class TMessages {
 public:
  explicit TMessages(std::string name = {}) : Name(std::move(name)) {}

  std::string Name;

  // Replaces every entry with these lines, in order. A line without "|" is kept as a key with an
  // empty text; when a key repeats, the first entry wins the lookup.
  void SetMessages(std::vector<std::string> lines);
  // The same from one text, lines separated by "\n" (a "\r" before it is dropped).
  void SetMessagesText(const std::string& text);
  // Adds one entry at the end (the key holds no "|"); a key already held keeps its first text.
  void Add(const std::string& key, const std::string& text);
  // The entries as lines, in order.
  const std::vector<std::string>& Messages() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }

  // The text of the key; any key is accepted, the empty one included, and a key not held gives "".
  std::string Msg(const std::string& key) const;
  bool Contains(const std::string& key) const { return index_.count(key) > 0; }

  // Shows the text of the key through the dialog service as a message of that type with those
  // buttons and answers the button pressed (ui::mrYes 6, ui::mrNo 7, ...). A key not held shows
  // the key itself, so a missing entry is seen and not asked as an empty question. `helpContext`
  // is the help topic (no help is shown here).
  ui::TModalResult ShowMsg(const std::string& key, ui::TMsgDlgType dialogType, ui::TMsgDlgButtons buttons,
                           int helpContext = 0) const;

 private:
  void Index(size_t line);

  std::vector<std::string> lines_;
  std::unordered_map<std::string, size_t> index_;  // key -> line of its first entry
};

}  // namespace lib
