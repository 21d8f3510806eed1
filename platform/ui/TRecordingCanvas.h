#pragma once
#include <string>
#include <vector>

#include "platform/ui/TBitmap.h"
#include "platform/ui/TCanvas.h"

namespace ui {

// One drawing call as a recording canvas saw it, in the painted control's coordinates.
struct TCanvasCall {
  std::string op;       // FillRect, FrameRect, Line, TextOut, TextRect, Draw, StretchDraw, BrushCopy
  std::string control;  // name of the control being painted ("" outside the painter)
  TRect rect;           // fill/frame/clip/destination rectangle; Line: x1,y1,x2,y2
  TRect source;         // BrushCopy: the part of the bitmap
  int x = 0, y = 0;     // text position; Draw position
  std::string text;
  TColor brush = clNone, font = clNone, pen = clNone;
  TColor transparent = clNone;  // BrushCopy
  TBitmap bitmap;               // Draw, StretchDraw, BrushCopy: a copy of the picture
  // "TextRect(10,20,60,38 @13,23 'abc') brush=clInfoBk font=clWindowText"
  std::string ToString() const;
};

// A canvas that draws nothing and keeps every call, for tests.
class TRecordingCanvas : public TCanvas {
 public:
  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const TRect& clip, int x, int y, const std::string& text) override;
  void Draw(int x, int y, const TBitmap& bitmap) override;
  void StretchDraw(const TRect& dest, const TBitmap& bitmap) override;
  void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent) override;

  const std::vector<TCanvasCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // Every call's ToString, one a line.
  std::string Dump() const;

 private:
  TCanvasCall& Add(const char* op);
  std::vector<TCanvasCall> calls_;
};

}  // namespace ui
