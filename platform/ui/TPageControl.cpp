/*
 * Shows one tab sheet at a time and draws the strip of tabs above it. Sheets register through
 * ChildAdded and ChildRemoved, and page choices by code and by people both end in SetActivePage,
 * which moves the focus out of the old page before switching. PersonChooseTab wraps that with the
 * usability checks and events, and the keyboard reaches it through ChooseNeighbour.
 */
#include "platform/ui/TPageControl.h"

#include <algorithm>

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TTabSheet.h"

namespace ui {

TPageControl::TPageControl(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 289, 193);
}

void TPageControl::ChildAdded(TControl* c) {
  if (auto* p = dynamic_cast<TTabSheet*>(c)) {
    pages_.push_back(p);
    if (!active_) active_ = p;
  }
}

// Compares by address, so a child that is no sheet matches nothing. When the active sheet goes,
// the first one left takes over.
void TPageControl::ChildRemoved(TControl* c) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), c), pages_.end());
  if (active_ == c) active_ = pages_.empty() ? nullptr : pages_.front();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range asks for no page at all.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page == active_ || (page && page->PageControl() != this)) return;
  TForm* f = ParentForm();
  if (f && active_ && f->ActiveControl() && active_->ContainsControl(f->ActiveControl())) {
    if (CanFocus()) f->MoveFocus(this, TFocusReason::Code);
    // The switch is dropped if the focus is still inside the old page, whether the move was
    // refused or the page control cannot take the focus.
    if (f->ActiveControl() && active_->ContainsControl(f->ActiveControl())) return;
  }
  active_ = page;
  Realign();
  Invalidate();
}

bool TPageControl::PersonChooseTab(TTabSheet& page) {
  if (!Showing() || !EnabledInChain() || page.PageControl() != this) return false;
  if (!page.Visible() || !page.TabVisible() || !page.Enabled()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  if (&page == active_) return true;
  bool allow = true;
  if (OnChanging) OnChanging(*this, allow);
  if (!allow) return false;
  SetActivePage(&page);
  // SetActivePage can return without switching, so OnChange runs only once the page is active.
  if (active_ != &page) return false;
  if (OnChange) OnChange(*this);
  return true;
}

bool TPageControl::PersonChooseTab(int index) {
  return index >= 0 && index < PageCount() && PersonChooseTab(*pages_[index]);
}

bool TPageControl::WantsKey(TKey key, TShiftState shift) const {
  return key == VK_LEFT || key == VK_RIGHT || (key == VK_TAB && (shift & ssCtrl));
}

void TPageControl::ChooseNeighbour(bool forward) {
  int n = PageCount(), cur = ActivePageIndex();
  for (int step = 1; step < n; ++step) {
    // Adding n before the second remainder keeps the index from going negative: with three pages
    // and page 0 active, a step back gives -1, then 2.
    TTabSheet* p = pages_[((cur + (forward ? step : -step)) % n + n) % n];
    if (p->Visible() && p->TabVisible() && p->Enabled()) {
      PersonChooseTab(*p);
      return;
    }
  }
}

void TPageControl::KeyDownDefault(TKey& key, TShiftState shift) {
  if (key == VK_TAB && (shift & ssCtrl)) ChooseNeighbour(!(shift & ssShift));
  else if (key == VK_RIGHT && Focused()) ChooseNeighbour(true);
  else if (key == VK_LEFT && Focused()) ChooseNeighbour(false);
}

// Walks the strip from the left, hidden tabs taking no width. Captions measuring 30 and 40 pixels
// give tabs from 2 to 44 and from 44 to 96.
TRect TPageControl::TabRect(int index, const TCanvas& canvas) const {
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    const TTabSheet* p = pages_[i];
    if (!p->Visible() || !p->TabVisible()) {
      if (i == index) return {};
      continue;
    }
    int w = 12 + canvas.TextWidth(StripHotkey(p->Caption()));
    if (i == index) return {x, 2, x + w, 24};
    x += w;
  }
  return {};
}

void TPageControl::Paint(TCanvas& canvas) const {
  canvas.Font = Font();  // tabs are measured in the control's font, not the one the last control left
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  PaintBevel(canvas, {0, 22, Width(), Height()}, true);
  for (int i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i, canvas);
    if (r.IsEmpty()) continue;
    bool active = pages_[i] == active_;
    if (!active) r.Top += 2;
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(r);
    // The active tab's bevel reaches one pixel lower, and its top stays two pixels above the
    // others.
    PaintBevel(canvas, {r.Left, r.Top, r.Right, r.Bottom + (active ? 1 : 0)}, true);
    canvas.Font = Font();
    if (!pages_[i]->Enabled() || !EnabledInChain()) canvas.Font.Color = clGrayText;
    PaintAlignedText(canvas, r, StripHotkey(pages_[i]->Caption()), TAlignment::Center);
  }
}

}  // namespace ui
