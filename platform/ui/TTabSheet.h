#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

class TPageControl;

// One page of a page control; its controls show only while it is the active page.
// A disabled page cannot be chosen by a person and disables what it holds.
class TTabSheet : public TWinControl {
 public:
  // Places the page last on `pageControl` (may be null).
  TTabSheet(TComponent* owner, std::string name = {}, TPageControl* pageControl = nullptr);

  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);

  bool Showing() const override;
  bool AcceptsFocus() const override { return false; }
  void Paint(TCanvas& canvas) const override;

 private:
  bool tabVisible_ = true;
};

}  // namespace ui
