#pragma once
#include "platform/ui/TControl.h"

namespace ui {

class TWinControl;

// A caption on the window; a disabled label shows greyed.
class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  TAlignment Alignment = TAlignment::LeftJustify;
  bool Transparent = true;
  TWinControl* FocusControl = nullptr;

  void Paint(TCanvas& canvas) const override;
};

}  // namespace ui
