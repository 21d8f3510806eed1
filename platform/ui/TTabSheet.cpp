/*
 * Makes a page whose only link to its page control is its parent. SetPageControl goes through
 * SetParent, and index and showing are worked out from that parent on request, so nothing has to
 * be kept in step.
 */
#include "platform/ui/TTabSheet.h"

#include <algorithm>

#include "platform/ui/TCanvas.h"
#include "platform/ui/TPageControl.h"

namespace ui {

TTabSheet::TTabSheet(TComponent* owner, std::string name, TPageControl* pageControl)
    : TWinControl(owner, std::move(name)) {
  SetTabStop(false);
  SetAlign(TAlign::Client);
  if (pageControl) SetPageControl(pageControl);
}

// Null without a parent or on a parent of another kind; PageIndex then answers -1 and Showing
// false.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pc) { SetParent(pc); }

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  auto it = std::find(pc->pages_.begin(), pc->pages_.end(), this);
  return it == pc->pages_.end() ? -1 : static_cast<int>(it - pc->pages_.begin());
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  Invalidate();
}

bool TTabSheet::Showing() const {
  TPageControl* pc = PageControl();
  return Visible() && tabVisible_ && pc && pc->ActivePage() == this && pc->Showing();
}

void TTabSheet::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
}

}  // namespace ui
