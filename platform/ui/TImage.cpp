#include "platform/ui/TImage.h"

#include "platform/ui/TCanvas.h"
#include "platform/ui/TWinControl.h"

namespace ui {

TImage::TImage(TComponent* owner, std::string name, TWinControl* parent) : TControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 16, 16);
}

void TImage::Paint(TCanvas& canvas) const {
  if (Picture.Empty()) return;
  TRect dest = Stretch ? ClientRect() : Bounds(0, 0, Picture.Width(), Picture.Height());
  if (Transparent) {
    canvas.Brush.Color = Parent() ? Parent()->Color() : clBtnFace;
    canvas.BrushCopy(dest, Picture, {0, 0, Picture.Width(), Picture.Height()}, Picture.Pixel(0, Picture.Height() - 1));
  } else {
    canvas.StretchDraw(dest, Picture);
  }
}

}  // namespace ui
