#pragma once
#include <string>

#include "platform/ui/Graphics.h"

namespace ui {

class TBitmap;
class TCanvas;
class TControl;
class TForm;

// Shared looks of the built-in controls.
void PaintBevel(TCanvas& canvas, const TRect& r, bool raised);
void PaintSunkenBox(TCanvas& canvas, const TRect& r, TColor fill);
void PaintButtonFace(TCanvas& canvas, const TRect& r, const std::string& caption, const TBitmap& glyph, bool enabled,
                     bool down, bool focused);
// The thickness of scroll bars and the side of their arrow buttons.
constexpr int kScrollBar = 16;
// A scroll bar in `bar` with its arrows at both ends and its thumb at `thumb`.
void PaintScrollBar(TCanvas& canvas, const TRect& bar, const TRect& thumb, bool vertical);
// Where a text `textWidth` pixels wide begins when aligned in `r`.
int AlignedTextLeft(const TRect& r, int textWidth, TAlignment alignment);
// Text placed in `r` by alignment, vertically centred, cut to `r`; no background.
void PaintAlignedText(TCanvas& canvas, const TRect& r, const std::string& text, TAlignment alignment);

// Paints the control and everything inside it, each in its own frame, onto `canvas` with the
// control's top left at `origin`.
void PaintControlTree(const TControl& control, TCanvas& canvas, TPoint origin);
// A picture of a form as it stands: title bar with its caption, menu bar, then the client area.
TBitmap RenderForm(const TForm& form);

}  // namespace ui
