#include "platform/ui/Painting.h"

#include <algorithm>

#include "platform/ui/TBitmap.h"
#include "platform/ui/TBitmapCanvas.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TTabSheet.h"
#include "platform/db/Utf8.h"

namespace ui {

void PaintBevel(TCanvas& canvas, const TRect& r, bool raised) {
  if (r.IsEmpty()) return;
  canvas.Pen.Color = raised ? clBtnHighlight : clBtnShadow;
  canvas.Line(r.Left, r.Top, r.Right - 1, r.Top);
  canvas.Line(r.Left, r.Top, r.Left, r.Bottom - 1);
  // Drawn second, so the bottom-left and top-right corners, which both pairs of lines touch, take
  // this colour.
  canvas.Pen.Color = raised ? clBtnShadow : clBtnHighlight;
  canvas.Line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
  canvas.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
}

void PaintSunkenBox(TCanvas& canvas, const TRect& r, TColor fill) {
  canvas.Brush.Color = fill;
  canvas.FillRect(r);
  PaintBevel(canvas, r, false);
}

void PaintScrollBar(TCanvas& canvas, const TRect& bar, const TRect& thumb, bool vertical) {
  canvas.Brush.Color = clScrollBar;
  canvas.FillRect(bar);
  const TRect first = vertical ? TRect{bar.Left, bar.Top, bar.Right, bar.Top + kScrollBar}
                               : TRect{bar.Left, bar.Top, bar.Left + kScrollBar, bar.Bottom};
  const TRect last = vertical ? TRect{bar.Left, bar.Bottom - kScrollBar, bar.Right, bar.Bottom}
                              : TRect{bar.Right - kScrollBar, bar.Top, bar.Right, bar.Bottom};
  PaintButtonFace(canvas, first, vertical ? "^" : "<", TBitmap(), true, false, false);
  PaintButtonFace(canvas, last, vertical ? "v" : ">", TBitmap(), true, false, false);
  PaintButtonFace(canvas, thumb, "", TBitmap(), true, false, false);
}

// In a rectangle from 0 to 100, a 30-pixel text starts at 69 when right-justified, keeping one
// pixel free, and at 35 when centred. A text wider than the rectangle can start left of it;
// PaintAlignedText cuts that part.
int AlignedTextLeft(const TRect& r, int textWidth, TAlignment alignment) {
  return alignment == TAlignment::RightJustify ? r.Right - textWidth - 1
         : alignment == TAlignment::Center     ? r.Left + (r.Width() - textWidth) / 2
                                               : r.Left;
}

void PaintAlignedText(TCanvas& canvas, const TRect& r, const std::string& text, TAlignment alignment) {
  int h = canvas.TextHeight(text);
  int x = AlignedTextLeft(r, canvas.TextWidth(text), alignment);
  int y = r.Top + (r.Height() - h) / 2;
  // Only the characters inside the rectangle are drawn, so nothing spills past it.
  std::string shown = text;
  // If each character were 6 pixels wide and the text began 12 pixels too far left, one character
  // fits in 11 pixels, plus one makes two hidden, and x lands exactly on r.Left. Without the - 1 a
  // third, fully visible character would be lost.
  if (x < r.Left) {
    // Characters that begin left of the rectangle are left out.
    int hidden = std::min(canvas.CharsThatFit(shown, r.Left - x - 1) + 1, db::utf8::Length(shown));
    x += canvas.TextWidth(db::utf8::Sub(shown, 0, hidden));
    shown = db::utf8::Sub(shown, hidden);
  }
  shown = db::utf8::Sub(shown, 0, canvas.CharsThatFit(shown, r.Right - x));
  canvas.TextOut(x, y, shown);
}

void PaintButtonFace(TCanvas& canvas, const TRect& r, const std::string& caption, const TBitmap& glyph, bool enabled,
                     bool down, bool focused) {
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(r);
  PaintBevel(canvas, r, !down);
  std::string text = StripHotkey(caption);
  int gw = glyph.Empty() ? 0 : glyph.Width();
  int tw = text.empty() ? 0 : canvas.TextWidth(text);
  // The gap counts only when both parts exist. A 16-pixel glyph and a 40-pixel text total 60, so
  // on a button 100 wide starting at 0 the glyph begins at 20 and the text at 40.
  int total = gw + (gw && tw ? 4 : 0) + tw;
  int x = r.Left + (r.Width() - total) / 2 + (down ? 1 : 0);
  if (gw) {
    int y = r.Top + (r.Height() - glyph.Height()) / 2 + (down ? 1 : 0);
    // The glyph's bottom-left pixel names its transparent colour. BrushCopy paints such pixels in
    // the brush colour, so Brush has to be clBtnFace still.
    canvas.BrushCopy(Bounds(x, y, gw, glyph.Height()), glyph, {0, 0, gw, glyph.Height()},
                     glyph.Pixel(0, glyph.Height() - 1));
    x += gw + 4;
  }
  if (tw) {
    canvas.Font.Color = enabled ? clBtnText : clGrayText;
    canvas.Font.Style = 0;
    canvas.TextOut(x, r.Top + (r.Height() - canvas.TextHeight(text)) / 2 + (down ? 1 : 0), text);
  }
  if (focused) {
    canvas.Pen.Color = clGray;
    canvas.FrameRect({r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3});
  }
}

void PaintControlTree(const TControl& control, TCanvas& canvas, TPoint origin) {
  if (!control.Visible()) return;
  TRect clip = Bounds(origin.X, origin.Y, control.Width(), control.Height());
  // Every PushFrame needs its PopFrame, or later siblings would be drawn in this control's frame.
  // The control paints before its children so that they end up on top.
  canvas.PushFrame(origin, clip, control.Name());
  control.Paint(canvas);
  if (auto* w = dynamic_cast<const TWinControl*>(&control)) {
    for (const TControl* child : w->Controls()) {
      if (!child->Visible()) continue;
      if (auto* sheet = dynamic_cast<const TTabSheet*>(child);
          sheet && (!sheet->PageControl() || sheet->PageControl()->ActivePage() != sheet))
        continue;  // a page that is not shown
      // Child positions are relative to the parent, while `origin` is in surface coordinates,
      // hence the sum.
      PaintControlTree(*child, canvas, {origin.X + child->Left(), origin.Y + child->Top()});
    }
  }
  canvas.PopFrame();
}

TBitmap RenderForm(const TForm& form) {
  constexpr int kTitle = 22;
  int menuHeight = form.Menu ? 19 : 0;
  // Room for a one-pixel frame on each side: a 300 x 200 form with a menu gives a 302 x 243
  // picture, its client area starting at (1, 41).
  TBitmapCanvas canvas(form.Width() + 2, form.Height() + kTitle + menuHeight + 2, clBtnFace);
  canvas.Pen.Color = clWindowFrame;
  canvas.FrameRect({0, 0, form.Width() + 2, form.Height() + kTitle + menuHeight + 2});
  canvas.Brush.Color = clActiveCaption;
  canvas.FillRect({1, 1, form.Width() + 1, kTitle});
  canvas.Font.Color = clCaptionText;
  canvas.Font.Style = fsBold;
  canvas.TextOut(6, 5, form.Caption());
  // Back to normal weight, or the menu captions would come out bold.
  canvas.Font.Style = 0;
  if (form.Menu) {
    canvas.Brush.Color = clMenu;
    canvas.FillRect({1, kTitle, form.Width() + 1, kTitle + menuHeight});
    int x = 8;
    for (const TMenuItem* item : form.Menu->Items().Items()) {
      if (!item->Visible()) continue;
      std::string text = StripHotkey(item->Caption());
      canvas.Font.Color = item->Enabled() ? clMenuText : clGrayText;
      canvas.TextOut(x, kTitle + 4, text);
      x += canvas.TextWidth(text) + 14;
    }
  }
  // The form is painted even when hidden, so a picture can be taken before it is shown.
  TRect clip = Bounds(1, kTitle + menuHeight, form.Width(), form.Height());
  canvas.PushFrame({1, kTitle + menuHeight}, clip, form.Name());
  form.Paint(canvas);
  // The children still go through the visibility test; only the form itself is exempt from it.
  for (const TControl* child : form.Controls())
    PaintControlTree(*child, canvas, {1 + child->Left(), kTitle + menuHeight + child->Top()});
  canvas.PopFrame();
  return canvas.Image();
}

}  // namespace ui
