#include "platform/db/Utf8.h"

namespace db::utf8 {

// A byte that does not start a valid UTF-8 sequence (overlong forms and surrogates included) is
// read as the Latin-1 character of that value, so a text in the old code page keeps its accents.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length; 0 marks a stray continuation byte or a value
    // from 0xF8 up, which is then read as Latin-1.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && len > 1) {
      // The smallest code point each length may carry, indexed by length. C0 80 has length 2 and
      // decodes to 0, below 0x80, so it is overlong.
      static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) {
      out.push_back(b);
      // Only one byte is consumed, so the next ones are tried afresh: E9 followed by "t" gives
      // U+00E9 and then 't'.
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

std::string Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) out += Encode(c);
  return out;
}

int Length(const std::string& s) { return static_cast<int>(Decode(s).size()); }

std::string Sub(const std::string& s, int start, int count) {
  std::u32string u = Decode(s);
  int n = static_cast<int>(u.size());
  if (start < 0) start = 0;
  if (start > n) start = n;
  // Needs start already clamped. In "ação" (4 characters), start 1 and count -1 make the count 3,
  // giving "ção".
  if (count < 0 || start + count > n) count = n - start;
  return Encode(u.substr(start, count));
}

// Pairs in Latin extended A where the upper-case letter is even (true) or odd (false).
namespace {

bool EvenUpperRange(char32_t c) {
  // The gaps are letters whose partner is not the neighbouring code point, such as U+0130, U+0131
  // and U+0138.
  return (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
}
bool OddUpperRange(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

}  // namespace

char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // 0xF7 is the division sign, not a letter; ToLower leaves out the multiplication sign 0xD7
  // likewise.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (EvenUpperRange(c) && (c & 1)) return c - 1;
  if (OddUpperRange(c) && !(c & 1)) return c - 1;
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (EvenUpperRange(c) && !(c & 1)) return c + 1;
  if (OddUpperRange(c) && (c & 1)) return c + 1;
  return c;
}

std::string Lower(const std::string& s) {
  std::u32string u = Decode(s);
  for (char32_t& c : u) c = ToLower(c);
  return Encode(u);
}

namespace {

// The length of the well-formed character at s[i] (no overlong form, surrogate or code point past
// U+10FFFF); 0 when the byte there starts none.
std::size_t CharacterAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t len = 0;
  char32_t c = 0, min = 0;
  if (b >= 0xc2 && b <= 0xdf) len = 2, c = b & 0x1f, min = 0x80;
  else if (b >= 0xe0 && b <= 0xef) len = 3, c = b & 0x0f, min = 0x800;
  else if (b >= 0xf0 && b <= 0xf4) len = 4, c = b & 0x07, min = 0x10000;
  else return 0;
  if (s.size() - i < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xc0) != 0x80) return 0;
    c = (c << 6) | (cb & 0x3f);
  }
  if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return len;
}

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

bool IsValid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharacterAt(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string Repaired(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharacterAt(s, i);
    if (len == 0) out += kReplacement;
    else out.append(s.substr(i, len));
    i += len == 0 ? 1 : len;
  }
  return out;
}

std::string Quoted(std::string_view s, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = CharacterAt(s, i);
    const std::string_view piece = len == 0 ? kReplacement : s.substr(i, len);
    if (out.size() + piece.size() > maxBytes) break;
    const auto b = static_cast<unsigned char>(s[i]);
    if (len == 1 && (b < 0x20 || b == 0x7f)) out += '?';
    else out.append(piece);
    i += len == 0 ? 1 : len;
  }
  return i < s.size() ? out + "..." : out;
}

}  // namespace db::utf8
