#pragma once
#include "platform/ui/TControl.h"

namespace ui {

class TWinControl;

// A bar between aligned controls; dragging it resizes the control it follows.
class TSplitter : public TControl {
 public:
  TSplitter(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  int MinSize = 30;
  // A person drags the bar by `delta` pixels (down or right positive); the neighbour keeps MinSize.
  bool PersonDrag(int delta);
  void Paint(TCanvas& canvas) const override;

 private:
  TControl* Neighbour() const;
};

}  // namespace ui
