#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TControl.h"

namespace ui {

class TWinControl;

// Holds a picture; hidden images serve as icon sources for owner-drawn cells.
class TImage : public TControl {
 public:
  TImage(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  const TBitmap& Picture() const { return picture_; }
  void SetPicture(TBitmap picture) { ChangeShown(picture_, std::move(picture)); }
  // Transparent: the bottom-left pixel's colour is not drawn.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { ChangeShown(transparent_, transparent); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { ChangeShown(stretch_, stretch); }
  void Paint(TCanvas& canvas) const override;

 private:
  TBitmap picture_;
  bool transparent_ = false;
  bool stretch_ = false;
};

}  // namespace ui
