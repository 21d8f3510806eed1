#pragma once
#include <functional>

namespace ui {

// Runs one event the way the event loop does: the silent db::EAbort is swallowed, EScriptError
// passes on, any other exception is shown as an error message through the dialog service. Then the
// top modal form's close check and pending repaints; at the outermost level also the deferred
// destruction of released forms. Answers true when the action ended without an exception.
bool Dispatch(const std::function<void()>& action);
// How many Dispatch calls are running (0 outside any event).
int DispatchDepth();

}  // namespace ui
