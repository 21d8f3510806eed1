/*
 * Translates Qt key codes and modifier flags into the model's, keeping no state between calls.
 */
#include "gui/KeyMap.h"

namespace gui {

ui::TKey ToModelKey(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<ui::TKey>(qtKey);  // both use the upper-case ASCII codes
  // Counts on both sets numbering F1 to F12 in sequence: Key_F5 gives VK_F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<ui::TKey>(ui::VK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return ui::VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab; both become VK_TAB, so only the shift state from
    // ToModelShift tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ui::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::VK_RETURN;
    case Qt::Key_Escape: return ui::VK_ESCAPE;
    case Qt::Key_Space: return ui::VK_SPACE;
    case Qt::Key_PageUp: return ui::VK_PRIOR;
    case Qt::Key_PageDown: return ui::VK_NEXT;
    case Qt::Key_End: return ui::VK_END;
    case Qt::Key_Home: return ui::VK_HOME;
    case Qt::Key_Left: return ui::VK_LEFT;
    case Qt::Key_Up: return ui::VK_UP;
    case Qt::Key_Right: return ui::VK_RIGHT;
    case Qt::Key_Down: return ui::VK_DOWN;
    case Qt::Key_Insert: return ui::VK_INSERT;
    case Qt::Key_Delete: return ui::VK_DELETE;
    default: return 0;
  }
}

// Flags combine, so Ctrl+Shift gives ssShift | ssCtrl; other modifiers, such as Meta or the
// keypad's, are dropped.
ui::TShiftState ToModelShift(Qt::KeyboardModifiers modifiers) {
  ui::TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ui::ssShift;
  if (modifiers & Qt::ControlModifier) s |= ui::ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ui::ssAlt;
  return s;
}

}  // namespace gui
