/*
 * Keeps a stack of the running waits and tells the renderer's hook when what shows has changed.
 * The calls that alter the stack note the state first, make the change and then call Notify, which
 * compares the two. The shared state has no lock.
 */
#include "platform/lib/Showavi.h"

namespace Showavi {

namespace {

struct State {
  std::vector<int> stack;  // kinds of the running calls, innermost last
  std::vector<int> shown;
  TShowAviHook hook;
};

State& S() {
  static State s;
  return s;
}

void Notify(bool wasShowing, int oldKind) noexcept {
  State& s = S();
  // Kind 2 nested in kind 2 changes nothing on screen and calls no hook; kind 1 nested in 2 calls
  // it with 1, and with 2 again when it ends.
  if (!s.hook || (wasShowing == Showing() && oldKind == CurrentKind())) return;
  // A renderer that fails must not turn a finished server call into a failure.
  try {
    s.hook(Showing(), CurrentKind());
  } catch (...) {}
}

}  // namespace

void ActiveShowAvi(int kind) {
  bool was = Showing();
  int old = CurrentKind();
  S().stack.push_back(kind);
  S().shown.push_back(kind);
  Notify(was, old);
}

void DeactiveShowAvi() noexcept {
  State& s = S();
  if (s.stack.empty()) return;
  bool was = Showing();
  int old = CurrentKind();
  s.stack.pop_back();
  Notify(was, old);
}

bool Showing() { return !S().stack.empty(); }
int CurrentKind() { return S().stack.empty() ? -1 : S().stack.back(); }
int Depth() { return static_cast<int>(S().stack.size()); }
int ShownCount() { return static_cast<int>(S().shown.size()); }
const std::vector<int>& ShownKinds() { return S().shown; }

void ResetShowAvi() noexcept {
  bool was = Showing();
  int old = CurrentKind();
  S().stack.clear();
  S().shown.clear();
  Notify(was, old);
}

TShowAviHook SetShowAviHook(TShowAviHook hook) {
  // The new hook is not called here, so it hears nothing until the next change.
  TShowAviHook old = std::move(S().hook);
  S().hook = std::move(hook);
  return old;
}

}  // namespace Showavi
