/*
 * Turns colour values into plain RGB or into text, and clips rectangles. A colour is either a
 * direct RGB value or a system colour, marked by the clSystemColor flag, whose low byte picks an
 * entry of a fixed palette. Nothing here keeps state, so results depend on the arguments alone.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {

struct NamedColor {
  TColor color;
  const char* name;
};

// Searched from the top by ColorToString, so if two entries shared a value the earlier name would
// win.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clBtnHighlight, "clBtnHighlight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

}  // namespace

TColor ColorToRGB(TColor c) {
  // Without the flag the value is already RGB and only its top byte is dropped: 0x01345678 would
  // give 0x345678 if that top bit is not part of the flag.
  if ((c & clSystemColor) == 0) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 0: return RGB(200, 200, 200);
    case 1: return RGB(58, 110, 165);
    case 2: return RGB(0, 84, 166);
    case 3: return RGB(191, 205, 219);
    case 4: return RGB(240, 240, 240);
    case 5: return RGB(255, 255, 255);
    case 6: return RGB(100, 100, 100);
    case 7: return RGB(0, 0, 0);
    case 8: return RGB(0, 0, 0);
    case 9: return RGB(255, 255, 255);
    case 12: return RGB(171, 171, 171);
    case 13: return RGB(0, 120, 215);
    case 14: return RGB(255, 255, 255);
    case 15: return RGB(240, 240, 240);
    case 16: return RGB(160, 160, 160);
    case 17: return RGB(109, 109, 109);
    case 18: return RGB(0, 0, 0);
    case 20: return RGB(255, 255, 255);
    case 23: return RGB(0, 0, 0);
    case 24: return RGB(255, 255, 225);
    // Indexes with no entry (10, 11, 19, 21, 22 and those above 24) come out mid-grey instead of
    // failing.
    default: return RGB(128, 128, 128);
  }
}

std::string ColorToString(TColor c) {
  for (const auto& n : kNames)
    if (n.color == c) return n.name;
  // An unnamed 0x123456 becomes "$00123456": nine characters and the terminator, which fit the
  // buffer.
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
  // Rectangles that do not meet would come out inverted, so the far edge is pulled back to the
  // near one. (0, 0, 10, 10) with (20, 5, 30, 15) first gives Left 20 and Right 10, then ends as
  // (20, 5, 20, 10), which has no width.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

}  // namespace ui
