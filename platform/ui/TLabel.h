#pragma once
#include "platform/ui/TControl.h"

namespace ui {

class TWinControl;

// A caption on the window; a disabled label shows greyed.
class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment) { ChangeShown(alignment_, alignment); }
  // Transparent: the parent shows through; otherwise the label's colour is filled first.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { ChangeShown(transparent_, transparent); }
  TWinControl* FocusControl = nullptr;

  void Paint(TCanvas& canvas) const override;

 private:
  TAlignment alignment_ = TAlignment::LeftJustify;
  bool transparent_ = true;
};

}  // namespace ui
