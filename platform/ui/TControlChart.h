#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TWinControl.h"

namespace ui {

// An individuals and moving-range control chart: the values joined in time order over the shaded
// accepted range, the mean and control limits, the moving ranges below, marked points in red, and
// the value under the cursor (keyboard arrows, or a pointer through PointAt) shown beside it.
class TControlChart : public TWinControl {
 public:
  struct TSeries {
    std::vector<double> values;
    std::vector<double> moments;                 // day counts, shown as dates under the chart
    std::vector<std::string> labels;             // what names each point (a request number)
    std::vector<bool> marked;                    // out of control
    std::vector<double> ranges;                  // moving ranges, one fewer than the values
    double mean = 0, upper = 0, lower = 0;       // centre line and control limits of the values
    double rangeMean = 0, rangeUpper = 0;        // of the moving ranges
    std::optional<double> bandLower, bandUpper;  // accepted range; an open side runs to the edge
    std::string valueFormat = "#,##0.000";
  };

  TControlChart(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  void SetSeries(TSeries series);
  const TSeries& Series() const { return series_; }

  // The point under the cursor, -1 for none; setting it clamps to the points.
  int CursorIndex() const { return cursor_; }
  void SetCursorIndex(int index);
  // The point nearest to a pointer position in the control, -1 when off the plots.
  int PointAt(TPoint p) const;
  // "Pedido N, dd/mm/aaaa hh:nn: valor" of the point under the cursor; empty for none.
  std::string CursorText() const;

  void Paint(TCanvas& canvas) const override;
  // The chart as paper shows it: the same drawing without the cursor and its text.
  void PaintPrinted(TCanvas& canvas) const;

 protected:
  bool WantsKey(TKey key, TShiftState shift) const override;
  void KeyDownDefault(TKey& key, TShiftState shift) override;

 private:
  struct TScale {
    TRect area;
    double low = 0, high = 1;
    int Y(double v) const;
  };
  TRect ValuesArea() const;
  TRect RangesArea() const;
  int X(std::size_t i) const;
  TScale ValuesScale() const;
  TScale RangesScale() const;
  void PaintAxis(TCanvas& canvas, const TScale& s) const;
  // The dashed line of a limit at v and its label, whose middle is at labelY.
  void PaintLimit(TCanvas& canvas, const TScale& s, double v, TColor color, const std::string& name, int labelY) const;
  // The three limits of a plot, the labels kept a line apart where the limits lie close or equal.
  void PaintLimits(TCanvas& canvas, const TScale& s, double upper, double centre, std::optional<double> lower,
                   const char* centreName) const;
  void PaintChart(TCanvas& canvas) const;
  void PaintCursor(TCanvas& canvas, const TScale& s) const;

  TSeries series_;
  int cursor_ = -1;
};

}  // namespace ui
