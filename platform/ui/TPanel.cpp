/*
 * Fills a panel, then draws its bevel and centred caption over the fill, and keeps aligned
 * children clear of the bevel.
 */
#include "platform/ui/TPanel.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"

namespace ui {

TPanel::TPanel(TComponent* owner, std::string name, TWinControl* parent) : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 185, 41);
  SetTabStop(false);
}

TRect TPanel::AlignArea() const {
  // One pixel a side for the bevel: a raised panel of 185 by 41 leaves {1, 1, 184, 40}.
  int b = bevelOuter_ == TBevel::None ? 0 : 1;
  return {b, b, Width() - b, Height() - b};
}

void TPanel::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  if (bevelOuter_ != TBevel::None) PaintBevel(canvas, ClientRect(), bevelOuter_ == TBevel::Raised);
  if (!Caption().empty()) {
    canvas.Font = Font();
    PaintAlignedText(canvas, ClientRect(), StripHotkey(Caption()), TAlignment::Center);
  }
}

}  // namespace ui
