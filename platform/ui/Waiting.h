#pragma once
#include <functional>

namespace ui {

// What the screen does while the user-interface thread waits for slow work (a server call): keep
// drawing, move the wait animation, and hold the person's input back until the work is done.
// Called over and over until the work ends; must not run the model's events.
using TWaitPump = std::function<void()>;
// Installs the pump (null: none); answers the previous one.
TWaitPump SetWaitPump(TWaitPump pump);

// Runs `work` to its end as if on this thread. With a pump installed the work runs on a worker
// thread while this one pumps; what the work throws comes back here. The work must touch nothing
// the screen reads.
void WhileWaiting(const std::function<void()>& work);
// Whether this thread is inside WhileWaiting now (its pump must not run the model's events).
bool InsideWait();

}  // namespace ui
