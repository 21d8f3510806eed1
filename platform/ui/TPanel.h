#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

enum class TBevel { None, Raised, Lowered };

// A plain container with an optional bevel and caption; it passes the focus to its children.
class TPanel : public TWinControl {
 public:
  TPanel(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  TBevel BevelOuter = TBevel::Raised;
  bool AcceptsFocus() const override { return false; }
  TRect AlignArea() const override;
  void Paint(TCanvas& canvas) const override;
};

}  // namespace ui
