/*
 * Keeps one choice among the radio buttons that share a parent, and paints the round mark and
 * caption. A person's click, the space key and the arrows all go through SetChecked, which clears
 * the others and then calls Click. The click and the arrows need the focus to arrive first, so a
 * refused move leaves the choice unchanged.
 */
#include "platform/ui/TRadioButton.h"

#include <vector>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"

namespace ui {

TRadioButton::TRadioButton(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  SetTabStop(v);
  Invalidate();
  if (!v) return;
  if (Parent()) {
    // A call with false returns before this loop, so clearing the others neither recurses back nor
    // clicks.
    for (TControl* c : Parent()->Controls())
      if (auto* r = dynamic_cast<TRadioButton*>(c); r && r != this) r->SetChecked(false);
  }
  // Comes last, so that a click handler finds the others already cleared.
  Click();
}

bool TRadioButton::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  SetChecked(true);
  return true;
}

bool TRadioButton::WantsKey(TKey key, TShiftState) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TRadioButton::KeyDownDefault(TKey& key, TShiftState) {
  if (!WantsKey(key, 0) || !Parent()) return;
  bool forward = key == VK_DOWN || key == VK_RIGHT;
  std::vector<TRadioButton*> group;
  for (TWinControl* w : Parent()->TabList())
    if (auto* r = dynamic_cast<TRadioButton*>(w)) group.push_back(r);
  int n = static_cast<int>(group.size()), me = 0;
  for (int i = 0; i < n; ++i)
    if (group[i] == this) me = i;
  for (int step = 1; step < n; ++step) {
    // Wraps at both ends: among three buttons, Down from index 2 gives 0, and Up from 0 gives -1,
    // then 2.
    TRadioButton* r = group[((me + (forward ? step : -step)) % n + n) % n];
    if (!r->CanFocus()) continue;
    TForm* f = ParentForm();
    if (f && f->MoveFocus(r, TFocusReason::Keyboard)) r->SetChecked(true);
    // Stops at the first button able to take the focus, even if the move failed.
    return;
  }
}

void TRadioButton::KeyPressDefault(char32_t& key) {
  if (key == U' ') SetChecked(true);
}

void TRadioButton::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  // Centres the 12-pixel mark: a height of 17 gives top 2.
  int top = (Height() - 12) / 2;
  canvas.Brush.Color = EnabledInChain() ? clWindow : clBtnFace;
  canvas.FillRect({1, top + 1, 11, top + 11});
  canvas.Pen.Color = clBtnShadow;
  canvas.Line(3, top, 8, top);
  canvas.Line(3, top + 11, 8, top + 11);
  canvas.Line(0, top + 3, 0, top + 8);
  canvas.Line(11, top + 3, 11, top + 8);
  canvas.Line(1, top + 2, 2, top + 1);
  canvas.Line(9, top + 1, 10, top + 2);
  canvas.Line(1, top + 9, 2, top + 10);
  canvas.Line(9, top + 10, 10, top + 9);
  if (checked_) {
    canvas.Brush.Color = clWindowText;
    canvas.FillRect({4, top + 4, 8, top + 8});
  }
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  canvas.TextOut(16, (Height() - canvas.TextHeight("")) / 2, StripHotkey(Caption()));
  if (Focused()) {
    canvas.Pen.Color = clGray;
    canvas.FrameRect({14, 0, Width(), Height()});
  }
}

}  // namespace ui
