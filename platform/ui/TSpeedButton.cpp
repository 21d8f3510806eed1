/*
 * Implements a button that can stay down, alone or as one of a group sharing a parent, where
 * pressing one releases the others.
 */
#include "platform/ui/TSpeedButton.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TWinControl.h"

namespace ui {

TSpeedButton::TSpeedButton(TComponent* owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  if (v && GroupIndex != 0 && Parent()) {
    // Writes down_ directly, since a release needs no further pass over the group.
    for (TControl* c : Parent()->Controls())
      if (auto* b = dynamic_cast<TSpeedButton*>(c); b && b != this && b->GroupIndex == GroupIndex) b->down_ = false;
  }
  Invalidate();
}

bool TSpeedButton::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  // A grouped button that is already down goes up only with AllowAllUp; otherwise it stays down,
  // and Click still runs.
  if (GroupIndex != 0) SetDown(down_ && AllowAllUp ? false : true);
  Click();
  return true;
}

void TSpeedButton::SetGlyph(TBitmap glyph) {
  if (glyph == glyph_) return;
  glyph_ = std::move(glyph);
  Invalidate();
}

void TSpeedButton::Paint(TCanvas& canvas) const {
  PaintButtonFace(canvas, ClientRect(), Caption(), glyph_, EnabledInChain(), down_, false);
}

}  // namespace ui
