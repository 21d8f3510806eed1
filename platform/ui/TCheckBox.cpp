/*
 * Keeps a tick and fires OnClick when it changes. A person's click and the space key go through
 * the virtual Toggle, while code calls SetChecked directly; Toggle itself ends in SetChecked, so
 * both paths share its early return and its events.
 */
#include "platform/ui/TCheckBox.h"

#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"

namespace ui {

TCheckBox::TCheckBox(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  // Stored before Click, so a handler reads the new state, and setting that same value again from
  // the handler stops at the check above.
  checked_ = v;
  Invalidate();
  Click();
}

void TCheckBox::Toggle() { SetChecked(!checked_); }

bool TCheckBox::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  Toggle();
  return true;
}

void TCheckBox::KeyPressDefault(char32_t& key) {
  if (key == U' ') Toggle();
}

void TCheckBox::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  // Centres the 13-pixel box: a height of 17 gives top 2.
  int top = (Height() - 13) / 2;
  canvas.Brush.Color = EnabledInChain() ? clWindow : clBtnFace;
  canvas.FillRect(Bounds(0, top, 13, 13));
  canvas.Pen.Color = clBtnShadow;
  canvas.FrameRect(Bounds(0, top, 13, 13));
  if (checked_) {
    canvas.Pen.Color = clWindowText;
    canvas.Line(3, top + 6, 5, top + 9);
    canvas.Line(5, top + 9, 9, top + 3);
  }
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  canvas.TextOut(17, (Height() - canvas.TextHeight("")) / 2, StripHotkey(Caption()));
  if (Focused()) {
    canvas.Pen.Color = clGray;
    canvas.FrameRect({15, 0, Width(), Height()});
  }
}

}  // namespace ui
