#include "platform/ui/Changes.h"

#include <utility>
#include <vector>

namespace ui {

namespace {

struct Observers {
  std::vector<std::pair<int, TChangeObserver>> list;
  int next = 1;
};

Observers& All() {
  // Never destroyed: controls announce their destruction while statics go away at exit.
  static Observers* o = new Observers;
  return *o;
}

}  // namespace

int ObserveChanges(TChangeObserver observer) {
  Observers& o = All();
  o.list.emplace_back(o.next, std::move(observer));
  return o.next++;
}

void StopObserving(int token) {
  auto& list = All().list;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == token) {
      list.erase(it);
      return;
    }
}

void AnnounceChange(TChangeKind kind, const TComponent* subject) noexcept {
  const auto& list = All().list;
  if (list.empty()) return;
  const TChange change{kind, subject};
  // A copy, so that an observer may stop observing while it hears.
  for (const auto& [token, observer] : std::vector(list)) observer(change);
}

}  // namespace ui
