/*
 * Edits and paints text of several lines, held as one string with '\n' between them; Lines splits
 * it anew for each paint.
 */
#include "platform/ui/TRichEdit.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"

namespace ui {

TRichEdit::TRichEdit(TComponent* owner, std::string name, TWinControl* parent)
    : TCustomEdit(owner, std::move(name), parent) {
  SetBounds(0, 0, 185, 89);
  AutoSelect = false;
}

std::vector<std::string> TRichEdit::Lines() const {
  std::vector<std::string> out;
  std::string t = Text();
  size_t pos = 0;
  for (;;) {
    size_t nl = t.find('\n', pos);
    out.push_back(t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  // The loop yields one empty line for empty text, which is dropped here; "a\n" still gives "a"
  // and an empty line.
  if (t.empty()) out.clear();
  return out;
}

bool TRichEdit::WantsKey(TKey key, TShiftState shift) const { return key == VK_RETURN && WantReturns && !ReadOnly(); }

void TRichEdit::KeyPressDefault(char32_t& key) {
  // Enter arrives as '\r' but is stored as '\n', the separator Lines looks for; the base class
  // never sees it.
  if (key == U'\r') {
    if (WantReturns && !ReadOnly()) TypeChar(U'\n');
    return;
  }
  TCustomEdit::KeyPressDefault(key);
}

void TRichEdit::Paint(TCanvas& canvas) const {
  PaintSunkenBox(canvas, ClientRect(), EnabledInChain() ? Color() : clBtnFace);
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  canvas.Brush.Color = EnabledInChain() ? Color() : clBtnFace;
  int y = 2;
  for (const std::string& line : Lines()) {
    canvas.TextRect({2, y, Width() - 2, y + canvas.TextHeight(line)}, 3, y, line);
    y += canvas.TextHeight(line);
    // A line that only partly fits is still drawn.
    if (y > Height()) break;
  }
}

}  // namespace ui
