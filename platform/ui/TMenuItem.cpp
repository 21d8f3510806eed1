/*
 * Keeps a tree of menu entries linked by plain pointers both ways, where Insert and Remove keep an
 * item's parent link in step with the parent's list. The setters here ignore an unchanged value
 * and otherwise store first, then announce, so a listener reads the new state. A person's choice
 * must pass Available before it reaches Click.
 */
#include "platform/ui/TMenuItem.h"

#include <algorithm>

#include "platform/ui/Changes.h"
#include "platform/ui/TControl.h"

namespace ui {

TMenuItem::TMenuItem(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

// Unlinks both directions, so neither the sub-items nor the parent keep a pointer to a destroyed
// entry.
TMenuItem::~TMenuItem() {
  for (TMenuItem* c : items_) c->parent_ = nullptr;
  if (parent_) parent_->Remove(*this);
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TMenuItem::SetRadioItem(bool v) {
  if (v == radioItem_) return;
  radioItem_ = v;
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (shortCut == shortCut_) return;
  shortCut_ = shortCut;
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  AnnounceChange(TChangeKind::ControlChanged, this);
  // Unticking a radio item leaves its siblings alone, so a group can have no tick.
  if (v && radioItem_ && parent_) {
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this && sibling->radioItem_ && sibling->GroupIndex == GroupIndex && sibling->checked_) {
        sibling->checked_ = false;
        AnnounceChange(TChangeKind::ControlChanged, sibling);
      }
  }
}

void TMenuItem::Add(TMenuItem& item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem& item) {
  if (item.parent_) item.parent_->Remove(item);
  // Clamped after the removal, because moving an item within the same menu shortens the list: with
  // three entries, Add of the first asks for index 3 and gets 2.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, &item);
  item.parent_ = this;
}

void TMenuItem::Remove(TMenuItem& item) {
  items_.erase(std::remove(items_.begin(), items_.end(), &item), items_.end());
  if (item.parent_ == this) item.parent_ = nullptr;
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* c : items_)
    if (StripHotkey(c->Caption()) == caption) return c;
  return nullptr;
}

void TMenuItem::Click() {
  // A ticked radio item stays ticked when clicked again, yet OnClick still runs.
  if (AutoCheck) SetChecked(radioItem_ ? true : !checked_);
  if (OnClick) OnClick(*this);
}

bool TMenuItem::Available() const {
  for (const TMenuItem* m = this; m; m = m->parent_)
    if (!m->enabled_ || !m->visible_) return false;
  return true;
}

bool TMenuItem::PersonClick() {
  if (!Available() || IsSeparator() || !items_.empty()) return false;
  Click();
  return true;
}

}  // namespace ui
