#pragma once
#include <functional>

#include "platform/ui/Keys.h"

namespace ui {

class TComponent;

using TNotifyEvent = std::function<void(TComponent& sender)>;
// `key` set to 0 by a handler consumes the key: the control's own handling of it does not run.
using TKeyEvent = std::function<void(TComponent& sender, TKey& key, TShiftState shift)>;
// `key` set to 0 by a handler consumes the character.
using TKeyPressEvent = std::function<void(TComponent& sender, char32_t& key)>;

// Answers of modal forms and message dialogs.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                       mrAll = 8;

enum class TAlign { None, Top, Bottom, Left, Right, Client };

}  // namespace ui
