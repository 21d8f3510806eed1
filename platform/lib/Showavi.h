#pragma once
#include <functional>
#include <vector>

// The wait animation shown while the person waits for the application server. Calls nest: the
// animation shows from the first ActiveShowAvi to the DeactiveShowAvi that matches it, with the
// kind of the innermost call. Runs on the user-interface thread only.
namespace Showavi {

// Shows the animation of that kind (the module uses 0 connecting, 1 saving or deleting, 6 fetching
// the request list) or, while one shows, nests inside it and shows its kind until it ends.
void ActiveShowAvi(int kind);
// Ends the innermost ActiveShowAvi; the last one hides the animation. Without one running it does
// nothing, so a failure path may hide an animation that its success path already hid.
void DeactiveShowAvi() noexcept;

// Hides the animation on leaving a scope, also when an exception leaves it.
class TShowAviGuard {
 public:
  explicit TShowAviGuard(int kind) { ActiveShowAvi(kind); }
  ~TShowAviGuard() { DeactiveShowAvi(); }
  TShowAviGuard(const TShowAviGuard&) = delete;
  TShowAviGuard& operator=(const TShowAviGuard&) = delete;
};

// --- what the screen shows (the renderer and tests read it)
// Whether the animation is on screen now.
bool Showing();
// The kind on screen; -1 when none shows.
int CurrentKind();
// How many ActiveShowAvi calls are waiting for their DeactiveShowAvi.
int Depth();
// How many times ActiveShowAvi was called since the last ResetShowAvi, and each call's kind in order.
int ShownCount();
const std::vector<int>& ShownKinds();
// Forgets the counts and hides a showing animation (for a new test or a new session).
void ResetShowAvi() noexcept;

// The renderer's hook: runs whenever the animation appears, changes kind or disappears, with
// whether it shows and the kind shown (-1 when hidden); what it throws is ignored, so hiding never
// fails. Answers the previous hook.
using TShowAviHook = std::function<void(bool showing, int kind)>;
TShowAviHook SetShowAviHook(TShowAviHook hook);

}  // namespace Showavi
