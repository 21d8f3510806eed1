/*
 * Plain value types for colours, geometry and drawing settings, shared by the painting, bitmap and
 * hit-test code. Colours keep red in the lowest byte; a value with the high bit set is only an
 * index and has to go through ColorToRGB before its channels mean anything. Rectangles are half
 * open, so two that share an edge share no pixel and the last column inside is Right - 1.
 */
#pragma once
#include <cstdint>
#include <string>

namespace ui {

// A colour as 0x00BBGGRR, or a system colour (high bit set, low byte the system index).
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF;
// Lies outside the 24-bit range and lacks the system bit, so it equals no plain or system colour.
// TBitmap::Pixel returns it for points outside the picture.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1, clActiveCaption = clSystemColor | 2,
                 clInactiveCaption = clSystemColor | 3, clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                 clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clAppWorkSpace = clSystemColor | 12,
                 clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                 clBtnHighlight = clSystemColor | 20, clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24;

// The plain 0x00BBGGRR value of a colour (system colours resolved to the built-in theme).
TColor ColorToRGB(TColor c);
// The colour's name ("clInfoBk", "clOlive") or its hexadecimal value ("$00A0B0C0").
std::string ColorToString(TColor c);
// Needs a resolved colour: clBtnFace is 0x8000000F, so its red would read as 15, the system index.
constexpr std::uint8_t GetRValue(TColor c) { return c & 0xFF; }
constexpr std::uint8_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }
// RGB(255, 128, 0) gives 0x000080FF.
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left/top inclusive, right/bottom exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Inverted rectangles count as empty too. Width and Height can then be zero or negative, so test
  // this before dividing by them.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  TRect Intersect(const TRect& o) const;
  bool operator==(const TRect&) const = default;
};
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// Takes a size where Rect takes the far edges: Bounds(10, 5, 20, 8) is {10, 5, 30, 13}.
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

enum class TAlignment { LeftJustify, RightJustify, Center };

// Single bits, so they combine in TFont::Style: bold italic is 3.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct TFont {
  TColor Color = clWindowText;
  unsigned Style = 0;  // TFontStyle bits
  bool operator==(const TFont&) const = default;
};
struct TBrush {
  TColor Color = clWindow;
};
struct TPen {
  TColor Color = clBlack;
};

}  // namespace ui
