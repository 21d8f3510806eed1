#pragma once
#include <cstdint>
#include <string>

namespace ui {

// Virtual key codes of the keyboard (letters and digits are their upper-case ASCII codes).
using TKey = std::uint16_t;
constexpr TKey VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_ESCAPE = 27,
               VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
               VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_NUMPAD9 = 105,
               VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118, VK_F8 = 119,
               VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;

// Modifier keys held with a key or a click.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// A menu shortcut: the key code with scShift / scCtrl / scAlt added.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
constexpr TShortCut ShortCut(TKey key, TShiftState shift) {
  return TShortCut(key | ((shift & ssShift) ? scShift : 0) | ((shift & ssCtrl) ? scCtrl : 0) |
                   ((shift & ssAlt) ? scAlt : 0));
}
// "Ctrl+L", "Shift+F9", "Alt+Ctrl+Del"; 0 for a text that names no key.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut shortCut);

// The key code a typed character comes with (0 when it has none) and whether Shift is part of it.
TKey KeyOfChar(char32_t ch, TShiftState* shift = nullptr);

}  // namespace ui
