/*
 * Turns drawing calls into records that can be read back or printed as text. The drawing overrides
 * go through Add, which stores the operation with the current control name and colours, and then
 * fill in their own arguments. Dump joins the records in call order, formatted by ToString.
 */
#include "platform/ui/TRecordingCanvas.h"

namespace ui {

namespace {
std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}
}  // namespace

// Picks the arguments by op; an operation not named here, such as StretchDraw, prints just its
// rectangle. A 16 by 16 bitmap drawn at 5,7 with no control gives "Draw(5,7 16x16)".
std::string TCanvasCall::ToString() const {
  std::string s = op + "(";
  if (op == "TextOut") {
    s += std::to_string(x) + "," + std::to_string(y) + " '" + text + "'";
  } else if (op == "TextRect") {
    s += RectText(rect) + " @" + std::to_string(x) + "," + std::to_string(y) + " '" + text + "'";
  } else if (op == "Draw") {
    s += std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(bitmap.Width()) + "x" +
         std::to_string(bitmap.Height());
  } else if (op == "BrushCopy") {
    s += RectText(rect) + " from " + RectText(source) + " transparent=" + ColorToString(transparent);
  } else {
    s += RectText(rect);
  }
  s += ")";
  // Only the colours listed for an operation are printed, though the record holds all three.
  if (op == "FillRect" || op == "TextRect" || op == "BrushCopy") s += " brush=" + ColorToString(brush);
  if (op == "TextOut" || op == "TextRect") s += " font=" + ColorToString(font);
  if (op == "FrameRect" || op == "Line") s += " pen=" + ColorToString(pen);
  if (!control.empty()) s += " [" + control + "]";
  return s;
}

// Colours are copied now, so later changes to the canvas do not alter earlier records. The
// reference returned points into calls_, so use it before the next Add or Clear.
TCanvasCall& TRecordingCanvas::Add(const char* op) {
  TCanvasCall c;
  c.op = op;
  c.control = CurrentControl();
  c.brush = Brush.Color;
  c.font = Font.Color;
  c.pen = Pen.Color;
  calls_.push_back(std::move(c));
  return calls_.back();
}

void TRecordingCanvas::FillRect(const TRect& r) { Add("FillRect").rect = r; }
void TRecordingCanvas::FrameRect(const TRect& r) { Add("FrameRect").rect = r; }
// The rectangle holds the two end points as given, so Right may be less than Left.
void TRecordingCanvas::Line(int x1, int y1, int x2, int y2) { Add("Line").rect = {x1, y1, x2, y2}; }

void TRecordingCanvas::TextOut(int x, int y, const std::string& text) {
  auto& c = Add("TextOut");
  c.x = x;
  c.y = y;
  c.text = text;
}

void TRecordingCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  auto& c = Add("TextRect");
  c.rect = clip;
  c.x = x;
  c.y = y;
  c.text = text;
}

void TRecordingCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  auto& c = Add("Draw");
  c.x = x;
  c.y = y;
  c.bitmap = bitmap;
}

void TRecordingCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
  auto& c = Add("StretchDraw");
  c.rect = dest;
  c.bitmap = bitmap;
}

void TRecordingCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) {
  auto& c = Add("BrushCopy");
  c.rect = dest;
  c.source = source;
  c.transparent = transparent;
  c.bitmap = bitmap;
}

std::string TRecordingCanvas::Dump() const {
  std::string out;
  for (const auto& c : calls_) out += c.ToString() + "\n";
  return out;
}

}  // namespace ui
