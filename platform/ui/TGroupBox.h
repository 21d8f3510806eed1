#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

// A framed, captioned container; it passes the focus to its children.
class TGroupBox : public TWinControl {
 public:
  TGroupBox(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  bool AcceptsFocus() const override { return false; }
  TRect AlignArea() const override { return {2, 15, Width() - 2, Height() - 2}; }
  void Paint(TCanvas& canvas) const override;
};

}  // namespace ui
