/*
 * Keeps the tree of named components. An owner lists in components_ whatever registers with it,
 * but destroys only those in held_, which Make fills; the others must be destroyed elsewhere and
 * take themselves off the list.
 */
#include "platform/ui/TComponent.h"

#include <algorithm>
#include <strings.h>

namespace ui {

TComponent::TComponent(TComponent* owner, std::string name) : owner_(owner) {
  // The name is checked before registering: if SetName throws, no destructor runs, and the owner
  // would be left with a dangling pointer.
  SetName(std::move(name));
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  // Components still listed were not held and live on; clearing their owner keeps their
  // destructors from calling Remove on a dead object.
  for (TComponent* c : components_) c->owner_ = nullptr;
  if (owner_) owner_->Remove(this);
}

void TComponent::SetName(std::string name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EScriptError("Já existe um componente chamado '" + name + "'.");
  }
  name_ = std::move(name);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (strcasecmp(c->name_.c_str(), name.c_str()) == 0) return c;
  return nullptr;
}

void TComponent::DestroyComponents() noexcept {
  while (!held_.empty()) {
    // Taken out of held_ before it is destroyed, so a destructor that calls back finds the list
    // consistent.
    std::unique_ptr<TComponent> last = std::move(held_.back());
    held_.pop_back();
    last.reset();
  }
}

bool TComponent::Holds(const TComponent* c) const {
  for (const auto& h : held_)
    if (h.get() == c) return true;
  return false;
}

bool TComponent::DestroyHeld(TComponent* c) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->get() == c) {
      std::unique_ptr<TComponent> doomed = std::move(*it);
      held_.erase(it);
      doomed.reset();
      return true;
    }
  }
  return false;
}

void TComponent::Remove(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

}  // namespace ui
