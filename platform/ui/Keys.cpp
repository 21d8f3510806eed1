/*
 * Converts between key codes, shortcut texts and typed characters. A shortcut holds the key code
 * in its low 13 bits and the Shift, Ctrl and Alt flags in the top three, so both directions split
 * or join those parts and leave the key to one shared name table. Zero or an empty string stands
 * for no key.
 */
#include "platform/ui/Keys.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace ui {

namespace {

struct KeyName {
  TKey key;
  const char* name;
};

// Searched by code and by name, first match winning, so a second entry for either would never be
// found.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

std::string KeyToText(TKey key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  // Only upper-case codes are letters here: 'a' is 97, which as a key code lies in the numpad
  // range.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + std::to_string(key - VK_NUMPAD0);
  return {};
}

TKey TextToKey(const std::string& t) {
  for (const auto& k : kKeyNames)
    if (strcasecmp(k.name, t.c_str()) == 0) return k.key;
  if (strcasecmp(t.c_str(), "Delete") == 0) return VK_DELETE;
  if (strcasecmp(t.c_str(), "Insert") == 0) return VK_INSERT;
  if (t.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<TKey>(c);
  }
  if (t.size() >= 2 && (t[0] == 'F' || t[0] == 'f')) {
    int n = std::atoi(t.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<TKey>(VK_F1 + n - 1);
  }
  return 0;
}

}  // namespace

TShortCut TextToShortCut(const std::string& text) {
  TShortCut mods = 0;
  std::string rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    // A leading plus is no separator. The rest goes to TextToKey, which knows no such name, so the
    // result is 0.
    if (plus == std::string::npos || plus == 0) break;
    std::string part = rest.substr(0, plus);
    if (strcasecmp(part.c_str(), "Ctrl") == 0) mods |= scCtrl;
    else if (strcasecmp(part.c_str(), "Shift") == 0) mods |= scShift;
    else if (strcasecmp(part.c_str(), "Alt") == 0) mods |= scAlt;
    else return 0;
    rest = rest.substr(plus + 1);
  }
  TKey key = TextToKey(rest);
  // "Ctrl+L" gives 0x4000 | 0x4C = 0x404C; modifiers without a key give 0.
  return key ? static_cast<TShortCut>(key | mods) : 0;
}

std::string ShortCutToText(TShortCut sc) {
  std::string key = KeyToText(sc & 0x1FFF);
  if (key.empty()) return {};
  std::string out;
  // The order is fixed, so "Alt+Ctrl+Del" comes back as "Ctrl+Alt+Del".
  if (sc & scShift) out += "Shift+";
  if (sc & scCtrl) out += "Ctrl+";
  if (sc & scAlt) out += "Alt+";
  return out + key;
}

TKey KeyOfChar(char32_t ch, TShiftState* shift) {
  if (shift) *shift = 0;
  if (ch >= 'a' && ch <= 'z') return static_cast<TKey>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') {
    if (shift) *shift = ssShift;
    return static_cast<TKey>(ch);
  }
  if (ch >= '0' && ch <= '9') return static_cast<TKey>(ch);
  if (ch == ' ') return VK_SPACE;
  // Other characters must not be cast to a key code: '.' is 46, which is VK_DELETE.
  return 0;
}

}  // namespace ui
