#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TControl.h"

namespace ui {

class TWinControl;

// Holds a picture; hidden images serve as icon sources for owner-drawn cells.
class TImage : public TControl {
 public:
  TImage(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  TBitmap Picture;
  bool Transparent = false;  // the bottom-left pixel's colour is not drawn
  bool Stretch = false;
  void Paint(TCanvas& canvas) const override;
};

}  // namespace ui
