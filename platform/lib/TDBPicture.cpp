/*
 * Finds the level of a tree code by comparing character counts with the level widths and their
 * running sums. The constructor rejects an empty list and widths below 1, and nothing changes the
 * widths later, so the other methods rely on that. NivelNum does the analysis, Nivel gives its
 * answer as text that the text form of TamAcNivel can read back, and SemMascara and Mask deal with
 * the dotted form.
 */
#include "platform/lib/TDBPicture.h"

#include <charconv>

#include "platform/db/Text.h"
#include "platform/lib/Errors.h"

namespace lib {

namespace {

// Characters, not bytes, so that a stray accented letter counts once.
int CharCount(const std::string& s) {
  int n = 0;
  // UTF-8 continuation bytes have the bits 10xxxxxx and are skipped, so "é", two bytes long, adds
  // 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

TDBPicture::TDBPicture(std::vector<int> widths) : widths_(std::move(widths)) {
  if (widths_.empty()) throw EDatabaseError("Estrutura de código sem níveis.");
  for (int w : widths_) {
    if (w < 1) throw EDatabaseError("Estrutura de código com nível de tamanho " + std::to_string(w) + ".");
  }
}

int TDBPicture::TamAcNivel(int level) const {
  int total = 0;
  for (int i = 0; i < level && i < GetTtNiveis(); ++i) total += widths_[i];
  return total;
}

int TDBPicture::TamAcNivel(const std::string& level) const {
  std::string t = db::Trim(level);
  int n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // from_chars stops at the first character that is no digit, so without the end test "2x" would
  // pass as level 2.
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return TamAcNivel(n);
}

int TDBPicture::NivelNum(const std::string& code) const {
  std::string t = db::Trim(code);
  if (t.empty()) return 0;
  if (t.find('.') == std::string::npos) {
    if (t.find(' ') != std::string::npos) return 0;
    int len = CharCount(t);
    for (int level = 1; level <= GetTtNiveis(); ++level) {
      // The sums grow strictly, so at most one level matches: in 1.2.3 they are 1, 3 and 6, so
      // "101001" is level 3 and "10" gives 0.
      if (TamAcNivel(level) == len) return level;
    }
    return 0;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = t.find('.', start);
    parts.push_back(db::Trim(t.substr(start, dot == std::string::npos ? std::string::npos : dot - start)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  // Only trailing empty parts are gone by now: "1.01." counts as level 2, while the empty middle
  // part of "1..001" fails the width test below.
  if (parts.size() > widths_.size()) return 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].find(' ') != std::string::npos || CharCount(parts[i]) != widths_[i]) return 0;
  }
  return static_cast<int>(parts.size());
}

std::string TDBPicture::Nivel(const std::string& code) const { return std::to_string(NivelNum(code)); }

std::string TDBPicture::SemMascara(const std::string& code) const {
  std::string out;
  for (char c : db::Trim(code)) {
    if (c != '.') out.push_back(c);
  }
  return db::Trim(out);
}

std::string TDBPicture::Mask() const {
  std::string m;
  for (size_t i = 0; i < widths_.size(); ++i) {
    if (i > 0) m += '.';
    m.append(static_cast<size_t>(widths_[i]), '9');
  }
  return m + ";0; ";
}

}  // namespace lib
