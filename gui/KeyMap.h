#pragma once
#include <Qt>

#include "platform/ui/Keys.h"

namespace gui {

// The model's key code of a Qt key; 0 for keys the model does not know.
ui::TKey ToModelKey(int qtKey);
// The model's shift state of Qt's modifiers.
ui::TShiftState ToModelShift(Qt::KeyboardModifiers modifiers);

}  // namespace gui
