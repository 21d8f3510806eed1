/*
 * Holds the text measuring and the frame stack behind a canvas; the drawing itself is left to
 * derived classes.
 */
#include "platform/ui/TCanvas.h"

#include <climits>

#include "platform/db/Utf8.h"
#include "platform/ui/BitmapFont.h"

namespace ui {

int TCanvas::TextWidth(const std::string& text) const { return font::TextWidth(text); }
int TCanvas::TextHeight(const std::string&) const { return font::kLineHeight; }

int TCanvas::CharsThatFit(const std::string& text, int width) const {
  // Widths grow with each character, so the longest prefix that fits is found by halving.
  int lo = 0, hi = db::utf8::Length(text);
  while (lo < hi) {
    // Rounds up so that lo = mid always advances: with lo 3 and hi 4, mid is 4, while rounding
    // down would give 3 forever.
    int mid = (lo + hi + 1) / 2;
    if (TextWidth(db::utf8::Sub(text, 0, mid)) <= width) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

void TCanvas::PushFrame(TPoint origin, TRect clip, const std::string& control) {
  // Clips nest: a child's visible area cannot reach beyond its parent's.
  if (!frames_.empty()) clip = clip.Intersect(frames_.back().clip);
  frames_.push_back({origin, clip, control});
}

void TCanvas::PopFrame() {
  if (!frames_.empty()) frames_.pop_back();
}

TRect TCanvas::SurfaceClip() const {
  // Halved limits keep Right - Left within int.
  return frames_.empty() ? TRect{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2} : frames_.back().clip;
}

}  // namespace ui
