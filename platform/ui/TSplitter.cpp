/*
 * Turns a drag of the bar into a new size for the control beside it. The neighbour is not stored:
 * every PersonDrag looks it up again among the parent's children, so it follows placement, hiding
 * and changes of alignment. The drag sets only the neighbour's size, not the bar's own place.
 */
#include "platform/ui/TSplitter.h"

#include <algorithm>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TWinControl.h"

namespace ui {

TSplitter::TSplitter(TComponent* owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 3, 3);
  SetAlign(TAlign::Left);
}

// Only a visible sibling with the bar's own alignment whose edge exactly meets the bar counts; if
// several do, the one placed last wins.
TControl* TSplitter::Neighbour() const {
  if (!Parent()) return nullptr;
  TControl* best = nullptr;
  for (TControl* c : Parent()->Controls()) {
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case TAlign::Top:
        if (c->Top() + c->Height() == Top()) best = c;
        break;
      case TAlign::Bottom:
        if (c->Top() == Top() + Height()) best = c;
        break;
      case TAlign::Left:
        if (c->Left() + c->Width() == Left()) best = c;
        break;
      case TAlign::Right:
        if (c->Left() == Left() + Width()) best = c;
        break;
      default: break;
    }
  }
  return best;
}

bool TSplitter::PersonDrag(int delta) {
  if (!Showing() || !EnabledInChain()) return false;
  TControl* n = Neighbour();
  if (!n) return false;
  switch (Align()) {
    case TAlign::Top: n->SetHeight(std::max(MinSize, n->Height() + delta)); break;
    case TAlign::Bottom: n->SetHeight(std::max(MinSize, n->Height() - delta)); break;
    // A neighbour 100 wide dragged by -90 would be 10, so it stops at MinSize, 30.
    case TAlign::Left: n->SetWidth(std::max(MinSize, n->Width() + delta)); break;
    case TAlign::Right: n->SetWidth(std::max(MinSize, n->Width() - delta)); break;
    default: return false;
  }
  return true;
}

void TSplitter::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(ClientRect());
}

}  // namespace ui
