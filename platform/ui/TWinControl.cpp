/*
 * Keeps a control's children, lays them out and passes focus requests on to the form. InsertChild
 * and RemoveChild, reached through the friend TControl, change placement order and tab order
 * together. TabList picks the windowed children out of the second list, and TabOrder and
 * SetTabOrder count within that selection. The active control is held by the form, so Focused asks
 * it and SetFocus and PersonClick go through it. BoundsChanged leads to Realign, which shares out
 * the area among aligned children.
 */
#include "platform/ui/TWinControl.h"

#include <algorithm>

#include "platform/ui/TForm.h"

namespace ui {

TWinControl::~TWinControl() {
  if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
  // Children outlive their parent when their owner destroys them later; they must not reach back.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tabOrder_.clear();
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertChild(TControl* c) {
  controls_.push_back(c);
  tabOrder_.push_back(c);
  ChildAdded(c);
}

void TWinControl::RemoveChild(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), c), tabOrder_.end());
  ChildRemoved(c);
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> out;
  for (TControl* c : tabOrder_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) out.push_back(w);
  return out;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto list = Parent()->TabList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Moves this control among its windowed siblings; an order below 0 means first and one past the
// end means last.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto list = Parent()->TabList();
  auto& all = Parent()->tabOrder_;
  if (std::find(list.begin(), list.end(), this) == list.end()) return;
  list.erase(std::find(list.begin(), list.end(), this));
  // This control is already out of the list, so `order` counts the others. With A, B, C, moving A
  // to 1 leaves B, C; position 1 is C, and the result is B, A, C.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  // Goes just before the windowed sibling now at `order` (or last).
  all.erase(std::find(all.begin(), all.end(), this));
  // The full list also holds children without a window, so the place is found by the sibling
  // itself, not by its number.
  auto at = order < static_cast<int>(list.size()) ? std::find(all.begin(), all.end(), list[order]) : all.end();
  all.insert(at, this);
}

bool TWinControl::CanFocus() const {
  return AcceptsFocus() && Showing() && EnabledInChain() && ParentForm() != nullptr;
}

bool TWinControl::Focused() const {
  TForm* f = ParentForm();
  return f && f != this && f->Visible() && f->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TForm* f = ParentForm();
  if (!f || f == this || !CanFocus()) return;
  f->MoveFocus(this, TFocusReason::Code);
}

bool TWinControl::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  if (AcceptsFocus()) {
    TForm* f = ParentForm();
    if (!f || !f->PersonFocus(*this)) return false;
  }
  Click();
  return true;
}

bool TWinControl::WantsKey(TKey key, TShiftState shift) const { return false; }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(*this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(*this);
}

void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::Realign() {
  // Setting a child's bounds can lead back here; the nested call is dropped, since the running
  // pass is still placing children.
  if (realigning_) return;
  realigning_ = true;
  TRect area = AlignArea();
  auto place = [&](TAlign which) {
    for (TControl* c : controls_) {
      if (!c->Visible() || c->Align() != which) continue;
      switch (which) {
        case TAlign::Top:
          c->SetBounds(area.Left, area.Top, area.Width(), c->Height());
          area.Top += c->Height();
          break;
        case TAlign::Bottom:
          c->SetBounds(area.Left, area.Bottom - c->Height(), area.Width(), c->Height());
          area.Bottom -= c->Height();
          break;
        case TAlign::Left:
          c->SetBounds(area.Left, area.Top, c->Width(), area.Height());
          area.Left += c->Width();
          break;
        case TAlign::Right:
          c->SetBounds(area.Right - c->Width(), area.Top, c->Width(), area.Height());
          area.Right -= c->Width();
          break;
        case TAlign::Client: c->SetBounds(area.Left, area.Top, area.Width(), area.Height()); break;
        case TAlign::None: break;
      }
    }
  };
  // Each pass takes its strip off what is left, so the order decides the corners: top and bottom
  // get the full width, left and right the height between them. In 200 by 100, a top child 20 high
  // and a left child 50 wide leave 150 by 80 for the client children, which all get that same
  // rectangle.
  place(TAlign::Top);
  place(TAlign::Bottom);
  place(TAlign::Left);
  place(TAlign::Right);
  place(TAlign::Client);
  realigning_ = false;
}

}  // namespace ui
