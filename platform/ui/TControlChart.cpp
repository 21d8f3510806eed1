#include "platform/ui/TControlChart.h"

#include <algorithm>
#include <cmath>

#include "platform/db/DateTime.h"
#include "platform/db/NumberFormat.h"
#include "platform/ui/TCanvas.h"

namespace ui {

namespace {

// The left margin takes the axis numbers, the right one the limit names, the gap the lower plot's
// title and the bottom one the dates.
constexpr int kLeftMargin = 64, kRightMargin = 72, kTopMargin = 8, kGap = 26, kBottomMargin = 22;
constexpr TColor kBand = RGB(214, 240, 214);
constexpr TColor kLine = clNavy;
constexpr TColor kLimit = clRed;
constexpr TColor kCentre = clGreen;
constexpr TColor kGrid = RGB(225, 225, 225);

void Dot(TCanvas& canvas, int x, int y, TColor color) {
  canvas.Brush.Color = color;
  // Right and bottom are exclusive, so this is a 5 by 5 square centred on the point.
  canvas.FillRect({x - 2, y - 2, x + 3, y + 3});
}

}  // namespace

TControlChart::TControlChart(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetColor(clWhite);
  SetBounds(0, 0, 640, 360);
}

void TControlChart::SetSeries(TSeries series) {
  series_ = std::move(series);
  // Keeps the cursor on a point when the series shrinks: index 8 becomes 4 with five values. An
  // unset cursor stays -1.
  cursor_ = series_.values.empty() ? -1 : std::min(cursor_, static_cast<int>(series_.values.size()) - 1);
  Invalidate();
}

void TControlChart::SetCursorIndex(int index) {
  const int last = static_cast<int>(series_.values.size()) - 1;
  // An empty series is handled first, because std::clamp needs its lower bound not to exceed the
  // upper.
  const int clamped = last < 0 ? -1 : std::clamp(index, 0, last);
  if (clamped == cursor_) return;
  cursor_ = clamped;
  Invalidate();
}

TRect TControlChart::ValuesArea() const {
  // Height left for both plots, split 7 to 3. At the default height of 360 it is 304: the values
  // take 212 pixels (8 to 220) and the ranges the remaining 92 (246 to 338).
  const int plots = Height() - kTopMargin - kGap - kBottomMargin;
  return {kLeftMargin, kTopMargin, Width() - kRightMargin, kTopMargin + plots * 7 / 10};
}

TRect TControlChart::RangesArea() const {
  const TRect v = ValuesArea();
  return {v.Left, v.Bottom + kGap, v.Right, Height() - kBottomMargin};
}

int TControlChart::X(std::size_t i) const {
  const TRect a = ValuesArea();
  const std::size_t n = series_.values.size();
  // A single point sits in the middle; this also avoids dividing by n - 1 = 0 below.
  if (n <= 1) return (a.Left + a.Right) / 2;
  // Points spread evenly with 6 pixels free at each side. At the default width the area runs from
  // 64 to 568, so five points fall at 70, 193, 316, 439 and 562.
  return a.Left + 6 +
         static_cast<int>(std::lround(static_cast<double>(i) * (a.Width() - 12) / static_cast<double>(n - 1)));
}

int TControlChart::TScale::Y(double v) const {
  // Needs high above low, which both scale builders ensure. Low maps to the last pixel row and
  // high to the first: for an area from 8 to 220, rows 219 and 8.
  const double t = (v - low) / (high - low);
  return area.Bottom - 1 - static_cast<int>(std::lround(t * (area.Height() - 1)));
}

TControlChart::TScale TControlChart::ValuesScale() const {
  TScale s{ValuesArea()};
  double low = series_.lower, high = series_.upper;
  // The scale grows beyond the limits to take in outlying values and the band's edges, so they
  // stay inside the plot.
  for (double v : series_.values) low = std::min(low, v), high = std::max(high, v);
  if (series_.bandLower) low = std::min(low, *series_.bandLower), high = std::max(high, *series_.bandLower);
  if (series_.bandUpper) low = std::min(low, *series_.bandUpper), high = std::max(high, *series_.bandUpper);
  // Adds 6% at each end: 10 to 20 becomes 9.4 to 20.6. When all are equal the padding keeps the
  // scale from collapsing: 50 gives 47.5 to 52.5, and 0 gives -1 to 1.
  const double pad = high > low ? (high - low) * 0.06 : std::max(std::fabs(high) * 0.05, 1.0);
  s.low = low - pad;
  s.high = high + pad;
  return s;
}

TControlChart::TScale TControlChart::RangesScale() const {
  TScale s{RangesArea()};
  double high = series_.rangeUpper;
  for (double r : series_.ranges) high = std::max(high, r);
  s.low = 0;
  // Ranges are measured from zero with 10% headroom; when all are zero the top becomes 1, so Y
  // does not divide by zero.
  s.high = high > 0 ? high * 1.1 : 1;
  return s;
}

int TControlChart::PointAt(TPoint p) const {
  const TRect v = ValuesArea(), r = RangesArea();
  // Both plots and the gap between them count as hits, since a point has the same x in each.
  if (series_.values.empty() || p.X < v.Left || p.X >= v.Right || p.Y < v.Top || p.Y >= r.Bottom) return -1;
  int best = 0;
  for (std::size_t i = 1; i < series_.values.size(); ++i)
    if (std::abs(X(i) - p.X) < std::abs(X(static_cast<std::size_t>(best)) - p.X)) best = static_cast<int>(i);
  return best;
}

std::string TControlChart::CursorText() const {
  if (cursor_ < 0) return {};
  const auto i = static_cast<std::size_t>(cursor_);
  // Labels and moments may be shorter than the values: a missing label falls back to the position
  // counted from 1, a missing moment is left out.
  std::string text = "Pedido " + (i < series_.labels.size() ? series_.labels[i] : std::to_string(i + 1));
  if (i < series_.moments.size()) text += ", " + db::FormatDateTime("dd/mm/yyyy hh:nn", series_.moments[i]);
  return text + ": " + db::FormatFloat(series_.valueFormat, series_.values[i]);
}

bool TControlChart::WantsKey(TKey key, TShiftState shift) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || TWinControl::WantsKey(key, shift);
}

void TControlChart::KeyDownDefault(TKey& key, TShiftState) {
  const int last = static_cast<int>(series_.values.size()) - 1;
  // Without a cursor, Left starts at the last point and Right at the first. At the ends
  // SetCursorIndex clamps, so the cursor does not wrap.
  if (key == VK_LEFT) SetCursorIndex(cursor_ < 0 ? last : cursor_ - 1);
  else if (key == VK_RIGHT) SetCursorIndex(cursor_ < 0 ? 0 : cursor_ + 1);
  else if (key == VK_HOME) SetCursorIndex(0);
  else if (key == VK_END) SetCursorIndex(last);
  else return;
  // Reached just for the four keys handled above; any other key returns unchanged.
  key = 0;
}

void TControlChart::PaintAxis(TCanvas& canvas, const TScale& s) const {
  canvas.Font.Color = clBlack;
  constexpr int kTicks = 4;
  for (int t = 0; t <= kTicks; ++t) {
    // Five grid lines at quarters of the scale: 9.4 to 20.6 gives 9.4, 12.2, 15, 17.8 and 20.6.
    const double v = s.low + (s.high - s.low) * t / kTicks;
    const int y = s.Y(v);
    canvas.Pen.Color = kGrid;
    canvas.Line(s.area.Left, y, s.area.Right - 1, y);
    const std::string text = db::FormatFloat(series_.valueFormat, v);
    // Right-aligned, so the numbers end 4 pixels before the plot whatever their length.
    canvas.TextOut(s.area.Left - 4 - canvas.TextWidth(text), y - canvas.TextHeight(text) / 2, text);
  }
  canvas.Pen.Color = clGray;
  canvas.FrameRect(s.area);
}

void TControlChart::PaintLimit(TCanvas& canvas, const TScale& s, double v, TColor color, const std::string& name,
                               int labelY) const {
  const int y = s.Y(v);
  canvas.Pen.Color = color;
  for (int x = s.area.Left; x < s.area.Right; x += 6) canvas.Line(x, y, std::min(x + 3, s.area.Right - 1), y);
  canvas.Font.Color = color;
  const std::string text = name + " " + db::FormatFloat(series_.valueFormat, v);
  canvas.TextOut(s.area.Right + 4, labelY - canvas.TextHeight(text) / 2, text);
}

void TControlChart::PaintLimits(TCanvas& canvas, const TScale& s, double upper, double centre,
                                std::optional<double> lower, const char* centreName) const {
  const int line = canvas.TextHeight("0");
  const int middle = s.Y(centre);
  PaintLimit(canvas, s, centre, kCentre, centreName, middle);
  PaintLimit(canvas, s, upper, kLimit, "LSC", std::min(s.Y(upper), middle - line));
  if (lower) PaintLimit(canvas, s, *lower, kLimit, "LIC", std::max(s.Y(*lower), middle + line));
}

void TControlChart::PaintCursor(TCanvas& canvas, const TScale& s) const {
  if (cursor_ < 0) return;
  const auto i = static_cast<std::size_t>(cursor_);
  const int x = X(i), y = s.Y(series_.values[i]);
  canvas.Pen.Color = clGray;
  // Runs down through the lower plot as well, tying the value to its moving range.
  canvas.Line(x, s.area.Top, x, RangesArea().Bottom - 1);
  const std::string text = CursorText();
  const int w = canvas.TextWidth(text) + 8, h = canvas.TextHeight(text) + 4;
  int left = x + 8;
  // Near the right edge the box moves to the left of the cursor line.
  if (left + w > s.area.Right) left = x - 8 - w;
  // The box sits 6 pixels above the point, but is pushed down when that would cross the top of the
  // plot.
  const int top = std::clamp(y - h - 6, s.area.Top + 1, s.area.Bottom - h - 1);
  canvas.Brush.Color = clInfoBk;
  canvas.FillRect(Bounds(left, top, w, h));
  canvas.Pen.Color = clBlack;
  canvas.FrameRect(Bounds(left, top, w, h));
  canvas.Font.Color = clBlack;
  canvas.TextOut(left + 4, top + 2, text);
}

void TControlChart::Paint(TCanvas& canvas) const {
  PaintChart(canvas);
  if (!series_.values.empty()) PaintCursor(canvas, ValuesScale());
}

void TControlChart::PaintPrinted(TCanvas& canvas) const { PaintChart(canvas); }

void TControlChart::PaintChart(TCanvas& canvas) const {
  canvas.Brush.Color = Color();
  canvas.FillRect(ClientRect());
  const TScale values = ValuesScale(), ranges = RangesScale();
  if (series_.values.empty()) {
    canvas.Font.Color = clGray;
    const std::string text = "Sem resultados para mostrar.";
    canvas.TextOut((Width() - canvas.TextWidth(text)) / 2, Height() / 2, text);
    return;
  }
  if (series_.bandLower || series_.bandUpper) {
    const int top = series_.bandUpper ? std::max(values.Y(*series_.bandUpper), values.area.Top) : values.area.Top;
    const int bottom =
        series_.bandLower ? std::min(values.Y(*series_.bandLower) + 1, values.area.Bottom) : values.area.Bottom;
    canvas.Brush.Color = kBand;
    canvas.FillRect({values.area.Left, top, values.area.Right, bottom});
  }
  PaintAxis(canvas, values);
  PaintAxis(canvas, ranges);
  PaintLimits(canvas, values, series_.upper, series_.mean, series_.lower, "Média");
  PaintLimits(canvas, ranges, series_.rangeUpper, series_.rangeMean, std::nullopt, "AM");

  const std::size_t n = series_.values.size();
  canvas.Pen.Color = kLine;
  for (std::size_t i = 1; i < n; ++i)
    canvas.Line(X(i - 1), values.Y(series_.values[i - 1]), X(i), values.Y(series_.values[i]));
  for (std::size_t i = 1; i < n && i - 1 < series_.ranges.size(); ++i) {
    if (i > 1) canvas.Line(X(i - 1), ranges.Y(series_.ranges[i - 2]), X(i), ranges.Y(series_.ranges[i - 1]));
    Dot(canvas, X(i), ranges.Y(series_.ranges[i - 1]), kLine);
  }
  for (std::size_t i = 0; i < n; ++i)
    Dot(canvas, X(i), values.Y(series_.values[i]), i < series_.marked.size() && series_.marked[i] ? kLimit : kLine);

  // Dates under the moving ranges: the first, the last and a few between, as many as fit.
  canvas.Font.Color = clBlack;
  if (!series_.moments.empty()) {
    const std::string last = db::FormatDateTime("dd/mm/yy", series_.moments[n - 1]);
    const int lastLeft = X(n - 1) - canvas.TextWidth(last) / 2;
    // Every sixth or so, and never closer than a date's width and a gap.
    const int spacing = n > 1 ? std::max(1, X(1) - X(0)) : 1;
    const int step = std::max({1, static_cast<int>(n) / 6, (canvas.TextWidth(last) + 4 + spacing) / spacing});
    for (std::size_t i = 0; i + 1 < n; i += static_cast<std::size_t>(step)) {
      const std::string text = db::FormatDateTime("dd/mm/yy", series_.moments[i]);
      const int w = canvas.TextWidth(text), left = X(i) - w / 2;
      if (i != 0 && left + w + 4 > lastLeft) continue;  // would run into the last date
      canvas.TextOut(left, ranges.area.Bottom + 4, text);
    }
    canvas.TextOut(lastLeft, ranges.area.Bottom + 4, last);
  }
  canvas.Font.Color = clBlack;
  canvas.TextOut(values.area.Left, values.area.Bottom + 6, "Amplitude móvel");
}

}  // namespace ui
