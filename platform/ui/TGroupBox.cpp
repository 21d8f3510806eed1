/*
 * Draws the box in layers, background, frame, then caption, so that the caption lies over the
 * frame's top edge.
 */
#include "platform/ui/TGroupBox.h"

#include "platform/ui/TCanvas.h"

namespace ui {

TGroupBox::TGroupBox(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 185, 105);
  SetTabStop(false);
}

void TGroupBox::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  canvas.Pen.Color = clBtnShadow;
  canvas.FrameRect({0, 6, Width(), Height()});
  std::string caption = StripHotkey(Caption());
  if (!caption.empty()) {
    canvas.Font = Font();
    if (!EnabledInChain()) canvas.Font.Color = clGrayText;
    // The caption's rectangle leaves 2 pixels on either side of the text: 40 wide gives 8 to 52,
    // with text from 10 to 50.
    canvas.TextRect({8, 0, 12 + canvas.TextWidth(caption), 13}, 10, -1, caption);
  }
}

}  // namespace ui
