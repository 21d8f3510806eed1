#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TControl.h"

namespace ui {

// A toolbar button: never takes the focus, so the focused control's exit does not run on its click.
class TSpeedButton : public TControl {
 public:
  TSpeedButton(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  const TBitmap& Glyph() const { return glyph_; }
  void SetGlyph(TBitmap glyph);
  bool Flat = false;
  // Buttons of one group index (not 0) on one parent stay down one at a time.
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Default = false;  // Enter on the form clicks it, as on a push button
  bool Cancel = false;   // Escape on the form clicks it
  bool Down() const { return down_; }
  void SetDown(bool v);  // no event

  // Grouped buttons go down (or up when AllowAllUp), then OnClick.
  bool PersonClick() override;
  void Paint(TCanvas& canvas) const override;

 private:
  bool down_ = false;
  TBitmap glyph_;
};

}  // namespace ui
