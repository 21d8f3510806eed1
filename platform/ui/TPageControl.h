#pragma once
#include <functional>
#include <vector>

#include "platform/ui/TWinControl.h"

namespace ui {

class TTabSheet;

// Tabbed pages. Code's page changes fire nothing; a person's choice runs OnChanging (which may
// refuse), switches, then OnChange.
class TPageControl : public TWinControl {
 public:
  TPageControl(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  const std::vector<TTabSheet*>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* ActivePage() const { return active_; }
  // Shows that page. When the focus was on a control of the old page it moves to the page control
  // first (its exit runs and may stop the change by throwing).
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  TNotifyEvent OnChange;
  std::function<void(TComponent& sender, bool& allowChange)> OnChanging;

  // A person clicks the tab of `page`: false when the page control is not usable, the tab is
  // hidden or disabled, the focus could not come to the page control, or OnChanging refused.
  bool PersonChooseTab(TTabSheet& page);
  bool PersonChooseTab(int index);

  TRect AlignArea() const override { return {2, 24, Width() - 2, Height() - 2}; }
  // The tab's rectangle on the strip, its caption measured on `canvas`; empty for a hidden tab.
  TRect TabRect(int index, const TCanvas& canvas) const;
  void Paint(TCanvas& canvas) const override;

 protected:
  void ChildAdded(TControl* c) override;
  void ChildRemoved(TControl* c) override;
  bool WantsKey(TKey key, TShiftState shift) const override;
  // Ctrl+Tab / Ctrl+Shift+Tab and the Left/Right arrows choose the next or previous usable tab.
  void KeyDownDefault(TKey& key, TShiftState shift) override;

 private:
  friend class TTabSheet;
  void ChooseNeighbour(bool forward);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

}  // namespace ui
