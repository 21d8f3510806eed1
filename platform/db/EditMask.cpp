/*
 * Applies an input mask to text. The constructor compiles the mask into a list of positions, each
 * a literal or an editable place with its own rule, and the other methods read that list. Text
 * passes through Conform first, which lines it up with the positions and hands back what does not
 * fit in the length; the editing methods then change single positions and return new text, caret
 * and an accepted flag. No text is kept between calls, so the caller passes the text and caret of
 * one result into the next call.
 */
#include "platform/db/EditMask.h"

#include <algorithm>

#include "platform/db/Utf8.h"

namespace db {

namespace {

using utf8::Decode;
using utf8::Encode;

void Append(std::string& out, char32_t c) { out += Encode(c); }

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Latin letters, accented ones included (Latin-1 supplement and Latin extended A/B).
bool IsLetter(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
  // Leaves out the multiplication and division signs, which sit among the accented letters.
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  return c >= 0x100 && c <= 0x24F;
}

}  // namespace

EditMask::EditMask(const std::string& maskText) {
  const std::u32string m = Decode(maskText);
  size_t i = 0;
  Case caseMode = Case::None;
  // Captures caseMode by reference, so each editable position takes the mode in force where it
  // stands in the mask; a later '<' or '>' does not alter earlier ones.
  auto add = [&](Kind kind, bool required) {
    Position p;
    p.kind = kind;
    p.required = required;
    p.caseMode = caseMode;
    positions_.push_back(p);
  };
  auto addLiteral = [&](char32_t c) {
    Position p;
    p.literal = c;
    positions_.push_back(p);
  };
  for (; i < m.size() && m[i] != U';'; ++i) {
    char32_t c = m[i];
    switch (c) {
      case U'\\':
        // The escaped character becomes a literal even if it is a mask code or ';', which then
        // does not end the mask. A backslash at the very end adds nothing.
        if (i + 1 < m.size()) addLiteral(m[++i]);
        break;
      case U'<':
        if (i + 1 < m.size() && m[i + 1] == U'>') {
          caseMode = Case::None;
          ++i;
        } else {
          caseMode = Case::Lower;
        }
        break;
      case U'>': caseMode = Case::Upper; break;
      case U'!': dropLeadingBlanks_ = true; break;
      case U'0': add(Kind::Digit, true); break;
      case U'9': add(Kind::Digit, false); break;
      case U'L': add(Kind::Letter, true); break;
      case U'l': add(Kind::Letter, false); break;
      case U'A': add(Kind::Alnum, true); break;
      case U'a': add(Kind::Alnum, false); break;
      case U'C': add(Kind::Any, true); break;
      case U'c': add(Kind::Any, false); break;
      case U'#': add(Kind::DigitOrSign, false); break;
      default: addLiteral(c); break;
    }
  }
  if (i < m.size()) {  // save-literals field
    ++i;
    size_t end = i;
    while (end < m.size() && m[end] != U';') ++end;
    // Only a field of exactly "0" turns literals off; an empty one leaves them on. In "00/00;0;_"
    // literals are not saved and the blank is '_'.
    saveLiterals_ = !(end - i == 1 && m[i] == U'0');
    i = end;
    if (i < m.size() && i + 1 < m.size()) blank_ = m[i + 1];
  }
}

std::string EditMask::BlankChar() const {
  std::string s;
  Append(s, blank_);
  return s;
}

// The range test comes first, so a caret position outside the mask answers false instead of
// indexing past the list.
bool EditMask::IsLiteral(int pos) const { return pos >= 0 && pos < Length() && positions_[pos].kind == Kind::Literal; }

bool EditMask::IsRequired(int pos) const { return pos >= 0 && pos < Length() && positions_[pos].required; }

bool EditMask::Fits(const Position& p, char32_t c) const {
  switch (p.kind) {
    case Kind::Literal: return false;
    case Kind::Digit: return IsDigit(c);
    case Kind::Letter: return IsLetter(c);
    case Kind::Alnum: return IsDigit(c) || IsLetter(c);
    case Kind::Any: return c >= 0x20 && c != 0x7F;
    case Kind::DigitOrSign: return IsDigit(c) || c == U'+' || c == U'-';
  }
  return false;
}

// Brings a text to exactly Length() characters; editable positions left empty hold blank_.
std::u32string EditMask::Conform(const std::u32string& text, std::u32string* overflow) const {
  // Walks the mask with pos and the text with i. Case is not changed here, only when a character
  // is typed.
  std::u32string out(positions_.size(), blank_);
  size_t i = 0;
  for (size_t pos = 0; pos < positions_.size(); ++pos) {
    const Position& p = positions_[pos];
    if (p.kind == Kind::Literal) {
      // A literal is consumed only if the text has it, so "1234" and "12/34" both become "12/34"
      // under "00/00".
      if (i < text.size() && text[i] == p.literal) ++i;
      out[pos] = p.literal;
      continue;
    }
    if (i >= text.size()) continue;
    char32_t c = text[i];
    // A space or blank uses up its position, which keeps the characters after it in place.
    if (c == U' ' || c == blank_) {
      ++i;
      continue;
    }
    if (!Fits(p, c)) {
      // A separator typed early ("9:30" in "99:99") pads the field up to that separator.
      auto next = std::find_if(positions_.begin() + pos + 1, positions_.end(),
                               [](const Position& q) { return q.kind == Kind::Literal; });
      // Moves to the next position without consuming c, so the literal can take it: "9:30" becomes
      // "9_:30" when the blank is '_'. Any other character that does not fit is stored all the
      // same, so an existing value is shown rather than lost.
      if (next != positions_.end() && next->literal == c) continue;
    }
    out[pos] = c;
    ++i;
  }
  if (overflow) *overflow = text.substr(std::min(i, text.size()));
  return out;
}

std::string EditMask::EmptyText() const { return Encode(Conform(std::u32string(), nullptr)); }

std::string EditMask::Format(const std::string& value) const {
  if (IsEmpty()) return value;
  std::u32string overflow;
  std::u32string shown = Conform(Decode(value), &overflow);
  // Characters beyond the mask are appended, so a value that is too long is not cut.
  return Encode(shown + overflow);
}

std::string EditMask::Shape(const std::string& text) const { return Format(text); }

std::string EditMask::ValueOf(const std::string& shownText) const {
  if (IsEmpty()) return shownText;
  std::u32string overflow;
  std::u32string shown = Conform(Decode(shownText), &overflow);
  std::u32string value;
  // Tracks whether anything was really entered. Without it, an untouched field with saved literals
  // would yield its bare separators instead of an empty value.
  bool filled = !overflow.empty();
  for (size_t pos = 0; pos < positions_.size(); ++pos) {
    if (positions_[pos].kind == Kind::Literal) {
      if (saveLiterals_) value.push_back(shown[pos]);
    } else if (shown[pos] == blank_) {
      // Inner blanks become spaces so later characters keep their positions: "9_:30" without
      // literals gives "9 30", which Conform lays out again as "9_:30".
      value.push_back(U' ');
    } else {
      value.push_back(shown[pos]);
      filled = true;
    }
  }
  if (!filled) return std::string();
  value += overflow;
  size_t end = value.find_last_not_of(U' ');
  value.erase(end == std::u32string::npos ? 0 : end + 1);
  // When nothing but spaces is left, the search returns npos, and the minimum turns that into
  // erasing the whole value.
  if (dropLeadingBlanks_) value.erase(0, std::min(value.find_first_not_of(U' '), value.size()));
  return Encode(value);
}

bool EditMask::Accepts(int pos, const std::string& ch) const {
  std::u32string c = Decode(ch);
  if (c.size() != 1) return false;
  if (IsEmpty()) return true;
  if (pos < 0 || pos >= Length() || positions_[pos].kind == Kind::Literal) return false;
  const Position& p = positions_[pos];
  // A space means leaving the position blank, so a required position refuses it, even one that
  // takes any character.
  if (c[0] == U' ' || c[0] == blank_) return !p.required;
  return Fits(p, c[0]);
}

// Counts pos itself as a candidate and gives Length() when no editable position is left.
int EditMask::NextEditable(int pos) const {
  for (int p = std::max(pos, 0); p < Length(); ++p) {
    if (positions_[p].kind != Kind::Literal) return p;
  }
  return Length();
}

// Looks strictly before pos, as a caret at pos has the previous character at pos - 1; gives -1
// when there is none.
int EditMask::PriorEditable(int pos) const {
  for (int p = std::min(pos, Length()) - 1; p >= 0; --p) {
    if (positions_[p].kind != Kind::Literal) return p;
  }
  return -1;
}

int EditMask::MissingRequired(const std::string& shownText) const {
  std::u32string shown = Conform(Decode(shownText), nullptr);
  int firstMissing = -1;
  bool filled = false;
  for (int p = 0; p < Length(); ++p) {
    if (positions_[p].kind == Kind::Literal) continue;
    if (shown[p] == blank_) {
      if (positions_[p].required && firstMissing < 0) firstMissing = p;
    } else {
      filled = true;
    }
  }
  // A wholly blank text misses nothing, so an optional field can be left empty; required positions
  // count once anything is filled in.
  return filled ? firstMissing : -1;
}

EditMask::EditResult EditMask::Type(const std::string& text, int caret, const std::string& ch) const {
  std::u32string c = Decode(ch);
  if (IsEmpty()) {
    std::u32string t = Decode(text);
    size_t at = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(t.size())));
    if (c.size() != 1) return {text, static_cast<int>(at), false};
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), c[0]);
    return {Encode(t), static_cast<int>(at) + 1, true};
  }
  std::u32string overflow;
  std::u32string shown = Conform(Decode(text), &overflow);
  caret = std::clamp(caret, 0, Length());
  // Built before any change, so a refusal still returns the text in its masked shape.
  EditResult refused{Encode(shown + overflow), caret, false};
  if (c.size() != 1) return refused;
  int p = NextEditable(caret);
  if (p < Length() && Accepts(p, ch)) {
    // A space is stored as the blank character, so the other methods see the position as empty.
    char32_t v = c[0] == U' ' ? blank_ : c[0];
    if (positions_[p].caseMode == Case::Upper) v = utf8::ToUpper(v);
    if (positions_[p].caseMode == Case::Lower) v = utf8::ToLower(v);
    shown[p] = v;
    // The caret jumps over literals that follow: typing '2' at caret 1 of "1_/__" moves it to 3.
    return {Encode(shown + overflow), NextEditable(p + 1), true};
  }
  // A person who types the separator the caret has just skipped by itself means that separator.
  if (caret > 0 && positions_[caret - 1].kind == Kind::Literal && positions_[caret - 1].literal == c[0])
    return {refused.text, caret, true};
  // Typing the next separator early skips the positions before it: ':' at caret 1 of "9_:__" moves
  // to 3. The search stops at the first literal that differs, so a later separator cannot be
  // reached this way.
  for (int q = caret; q < Length(); ++q) {
    if (positions_[q].kind != Kind::Literal) continue;
    if (positions_[q].literal != c[0]) break;
    return {refused.text, NextEditable(q + 1), true};
  }
  return refused;
}

EditMask::EditResult EditMask::TypeText(const std::string& text, int caret, const std::string& chars) const {
  EditResult r{IsEmpty() ? text : Shape(text), caret, true};
  std::string one;
  for (char32_t c : Decode(chars)) {
    one.clear();
    Append(one, c);
    EditResult next = Type(r.text, r.caret, one);
    // Stops at the first refused character but keeps the ones already typed, so accepted can be
    // false although the text has changed.
    if (!next.accepted) {
      r.accepted = false;
      break;
    }
    r = next;
  }
  return r;
}

EditMask::EditResult EditMask::Backspace(const std::string& text, int caret) const {
  if (IsEmpty()) {
    std::u32string t = Decode(text);
    int at = std::clamp(caret, 0, static_cast<int>(t.size()));
    if (at == 0) return {text, 0, false};
    t.erase(at - 1, 1);
    return {Encode(t), at - 1, true};
  }
  std::u32string overflow;
  std::u32string shown = Conform(Decode(text), &overflow);
  caret = std::clamp(caret, 0, Length());
  int q = PriorEditable(caret);
  if (q < 0) return {Encode(shown + overflow), caret, false};
  // Blanks the position without pulling later characters left. From caret 3 of "12/34" it skips
  // the '/' and gives "1_/34" with the caret at 1.
  shown[q] = blank_;
  return {Encode(shown + overflow), q, true};
}

EditMask::EditResult EditMask::Delete(const std::string& text, int caret) const {
  if (IsEmpty()) {
    std::u32string t = Decode(text);
    int at = std::clamp(caret, 0, static_cast<int>(t.size()));
    if (at >= static_cast<int>(t.size())) return {text, at, false};
    t.erase(at, 1);
    return {Encode(t), at, true};
  }
  std::u32string overflow;
  std::u32string shown = Conform(Decode(text), &overflow);
  caret = std::clamp(caret, 0, Length());
  int q = NextEditable(caret);
  if (q >= Length()) return {Encode(shown + overflow), caret, false};
  shown[q] = blank_;
  // The caret stays where it was, even when the cleared position lies past a literal: at caret 2,
  // "12/34" becomes "12/_4".
  return {Encode(shown + overflow), caret, true};
}

EditMask::EditResult EditMask::ClearRange(const std::string& text, int start, int length) const {
  if (IsEmpty()) {
    std::u32string t = Decode(text);
    int from = std::clamp(start, 0, static_cast<int>(t.size()));
    int count = std::clamp(length, 0, static_cast<int>(t.size()) - from);
    t.erase(from, count);
    return {Encode(t), from, count > 0};
  }
  std::u32string overflow;
  std::u32string shown = Conform(Decode(text), &overflow);
  int from = std::clamp(start, 0, Length());
  // The end is reckoned from the unclamped start, so the part of a range before 0 is cut off:
  // start -2 with length 3 clears only position 0.
  int to = std::clamp(start + std::max(length, 0), from, Length());
  for (int p = from; p < to; ++p) {
    if (positions_[p].kind != Kind::Literal) shown[p] = blank_;
  }
  return {Encode(shown + overflow), from, to > from};
}

// Parses the mask anew on each call; for many values under one mask, keeping an EditMask avoids
// that.
std::string FormatMaskText(const std::string& mask, const std::string& value) { return EditMask(mask).Format(value); }

std::string MaskTextValue(const std::string& mask, const std::string& shownText) {
  return EditMask(mask).ValueOf(shownText);
}

}  // namespace db
