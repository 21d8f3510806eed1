/*
 * A person's click and the space key both end in Click, the one place that hands ModalResult to
 * the form and fires OnClick.
 */
#include "platform/ui/TButton.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TForm.h"

namespace ui {

TButton::TButton(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  // With mrNone the form is left alone, so a plain button does not overwrite a result already set
  // there.
  if (ModalResult != mrNone)
    if (TForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

bool TButton::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  Click();
  return true;
}

void TButton::KeyPressDefault(char32_t& key) {
  if (key == U' ') Click();
}

void TButton::SetGlyph(TBitmap glyph) {
  if (glyph == glyph_) return;
  glyph_ = std::move(glyph);
  Invalidate();
}

void TButton::Paint(TCanvas& canvas) const {
  PaintButtonFace(canvas, ClientRect(), Caption(), glyph_, EnabledInChain(), false, Focused());
}

}  // namespace ui
