#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

enum class TBevel { None, Raised, Lowered };

// A plain container with an optional bevel and caption; it passes the focus to its children.
class TPanel : public TWinControl {
 public:
  TPanel(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  TBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevel bevel) { ChangeShown(bevelOuter_, bevel); }
  bool AcceptsFocus() const override { return false; }
  TRect AlignArea() const override;
  void Paint(TCanvas& canvas) const override;

 private:
  TBevel bevelOuter_ = TBevel::Raised;
};

}  // namespace ui
