/*
 * Draws a bitmap at its own size or stretched over the control, either whole or with one colour
 * taken as transparent.
 */
#include "platform/ui/TImage.h"

#include "platform/ui/TCanvas.h"
#include "platform/ui/TWinControl.h"

namespace ui {

TImage::TImage(TComponent* owner, std::string name, TWinControl* parent) : TControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 16, 16);
}

void TImage::Paint(TCanvas& canvas) const {
  if (picture_.Empty()) return;
  TRect dest = stretch_ ? ClientRect() : Bounds(0, 0, picture_.Width(), picture_.Height());
  if (transparent_) {
    // BrushCopy takes the parent's colour as its brush, to stand behind the transparent pixels.
    canvas.Brush.Color = Parent() ? Parent()->Color() : clBtnFace;
    canvas.BrushCopy(dest, picture_, {0, 0, picture_.Width(), picture_.Height()},
                     picture_.Pixel(0, picture_.Height() - 1));
  } else {
    canvas.StretchDraw(dest, picture_);
  }
}

}  // namespace ui
