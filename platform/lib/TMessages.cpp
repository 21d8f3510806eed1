/*
 * Keeps the catalogue as raw "key|text" lines plus a hash index from key to line position, and
 * cuts the text out of its line at lookup. Both ways of filling it end in Index, which reads the
 * line from lines_ and so must run after the line is stored. Positions stay right because lines
 * are only appended or replaced all together.
 */
#include "platform/lib/TMessages.h"

#include <algorithm>
#include <cassert>

namespace lib {

namespace {

// Without a bar, find gives npos and substr takes the whole line as the key.
std::string KeyOf(const std::string& line) { return line.substr(0, line.find('|')); }

std::string TextOf(const std::string& line) {
  size_t bar = line.find('|');
  return bar == std::string::npos ? std::string() : line.substr(bar + 1);
}

}  // namespace

// emplace leaves an existing key alone, which is what makes the first entry win.
void TMessages::Index(size_t line) { index_.emplace(KeyOf(lines_[line]), line); }

void TMessages::SetMessages(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  index_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) Index(i);
}

void TMessages::SetMessagesText(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {  // a final line break opens no further entry
    // min turns the npos of an unended last line into the text's size. "a\n\nb" gives three
    // entries, the middle one empty.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  SetMessages(std::move(lines));
}

void TMessages::Add(const std::string& key, const std::string& text) {
  assert(key.find('|') == std::string::npos && "a catalogue key cannot hold a bar");
  lines_.push_back(key + "|" + text);
  Index(lines_.size() - 1);
}

std::string TMessages::Msg(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? std::string() : TextOf(lines_[it->second]);
}

ui::TModalResult TMessages::ShowMsg(const std::string& key, ui::TMsgDlgType dialogType, ui::TMsgDlgButtons buttons,
                                    int helpContext) const {
  std::string caption;
  switch (dialogType) {
    case ui::TMsgDlgType::Warning: caption = "Aviso"; break;
    case ui::TMsgDlgType::Error: caption = "Erro"; break;
    case ui::TMsgDlgType::Information: caption = "Informação"; break;
    case ui::TMsgDlgType::Confirmation: caption = "Confirmação"; break;
    case ui::TMsgDlgType::Custom: break;
  }
  // Msg answers "" both for a missing key and for an empty text, so Contains has to tell them
  // apart.
  return ui::Dialogs().MessageDlg(Contains(key) ? Msg(key) : key, dialogType, buttons, caption);
}

}  // namespace lib
