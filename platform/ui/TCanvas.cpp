#include "platform/ui/TCanvas.h"

#include <climits>

#include "platform/ui/BitmapFont.h"

namespace ui {

int TCanvas::TextWidth(const std::string& text) const { return font::TextWidth(text); }
int TCanvas::TextHeight(const std::string&) const { return font::kLineHeight; }

void TCanvas::PushFrame(TPoint origin, TRect clip, const std::string& control) {
  if (!frames_.empty()) clip = clip.Intersect(frames_.back().clip);
  frames_.push_back({origin, clip, control});
}

void TCanvas::PopFrame() {
  if (!frames_.empty()) frames_.pop_back();
}

TRect TCanvas::SurfaceClip() const {
  return frames_.empty() ? TRect{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2} : frames_.back().clip;
}

}  // namespace ui
