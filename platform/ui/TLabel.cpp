/*
 * Paints a caption over an optional background fill, greyed when the label or a parent is
 * disabled.
 */
#include "platform/ui/TLabel.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"

namespace ui {

TLabel::TLabel(TComponent* owner, std::string name, TWinControl* parent) : TControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 60, 13);
}

void TLabel::Paint(TCanvas& canvas) const {
  if (!transparent_) {
    canvas.Brush.Color = Color();
    canvas.FillRect(ClientRect());
  }
  // Copied first, so the grey below leaves the label's own font alone.
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  PaintAlignedText(canvas, ClientRect(), StripHotkey(Caption()), alignment_);
}

}  // namespace ui
