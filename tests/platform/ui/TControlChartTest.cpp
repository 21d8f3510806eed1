#include "platform/ui/TControlChart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/DateTime.h"
#include "platform/ui/TBitmapCanvas.h"
#include "platform/ui/TRecordingCanvas.h"
#include "platform/ui/TForm.h"

namespace ui {
namespace {

// Ten values with one marked, on a chart of 400 × 240.
class ControlChart : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetBounds(0, 0, 400, 240);
    TControlChart::TSeries s;
    for (int i = 0; i < 10; ++i) {
      // Values alternate between 5 and 6 except index 7, whose 9 lies above both the upper limit
      // of 8.5 and the band of 4 to 7. The ten values add up to 58, hence the mean of 5.8.
      s.values.push_back(i == 7 ? 9.0 : 5.0 + (i % 2));
      // Moments are day counts and the half is noon: 45607.5 reads as 11/11/2024 12:00.
      s.moments.push_back(45600 + i + 0.5);
      s.labels.push_back("000000000" + std::to_string(i));
      s.marked.push_back(i == 7);
      // A range needs a previous value, so ten values give nine ranges.
      if (i > 0) s.ranges.push_back(std::abs(s.values[i] - s.values[i - 1]));
    }
    s.mean = 5.8;
    s.upper = 8.5;
    s.lower = 3.1;
    s.rangeMean = 1.4;
    s.rangeUpper = 4.6;
    s.bandLower = 4;
    s.bandUpper = 7;
    chart.SetSeries(s);
  }
  TBitmap Painted() const {
    TBitmapCanvas canvas(chart.Width(), chart.Height());
    chart.Paint(canvas);
    return canvas.Image();
  }
  // Declared before chart, which is made by this form and has it as parent.
  TForm form{nullptr, "frm"};
  TControlChart& chart = form.Make<TControlChart>("cht", &form);
};

TEST_F(ControlChart, TheCursorWalksThePointsAndNamesTheOneUnderIt) {
  EXPECT_EQ(chart.CursorIndex(), -1);
  EXPECT_EQ(chart.CursorText(), "");
  chart.SetCursorIndex(99);
  EXPECT_EQ(chart.CursorIndex(), 9) << "clamped to the last point";
  chart.SetCursorIndex(7);
  EXPECT_EQ(chart.CursorText(), "Pedido 0000000007, 11/11/2024 12:00: 9,000");
  // A pointer over the plots takes the nearest point; off them, none.
  EXPECT_EQ(chart.PointAt({70, 50}), 0);
  EXPECT_EQ(chart.PointAt({327, 200}), 9);
  EXPECT_EQ(chart.PointAt({5, 50}), -1);
  EXPECT_EQ(chart.PointAt({200, 239}), -1);
  // An empty series also drops the cursor, which stood on point 7.
  chart.SetSeries({});
  EXPECT_EQ(chart.CursorIndex(), -1);
}

TEST_F(ControlChart, MarkedPointsAreRedOverTheShadedBand) {
  const TBitmap plain = Painted();
  const auto& px = plain.Pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), RGB(214, 240, 214)), 5000) << "the accepted band";
  const auto redBefore = std::count(px.begin(), px.end(), clRed);
  auto s = chart.Series();
  // Only the marks change, so any other red is painted both times and cancels out in the
  // subtraction.
  s.marked.assign(10, false);
  chart.SetSeries(s);
  const TBitmap again = Painted();
  const auto& unmarked = again.Pixels();
  EXPECT_EQ(redBefore - std::count(unmarked.begin(), unmarked.end(), clRed), 25) << "one 5 × 5 red point fewer";
}

// The dates under the plots never run into one another, whatever the font's widths: with twenty
// points on a canvas whose characters are wide, the first and the last are there, and every date
// drawn ends before the next begins.
TEST_F(ControlChart, DatesUnderThePlotsDoNotOverlap) {
  class WideCanvas : public TRecordingCanvas {
   public:
    // Each date of eight characters measures 64 pixels, so twenty would need 1280 on a chart 400
    // wide and some must be left out.
    int TextWidth(const std::string& text) const override { return 8 * static_cast<int>(text.size()); }
  };
  TControlChart::TSeries s = chart.Series();
  for (int i = 10; i < 20; ++i) {
    s.values.push_back(5.0);
    s.moments.push_back(45600 + i + 0.5);
    s.labels.push_back("00000000" + std::to_string(i));
    s.marked.push_back(false);
    s.ranges.push_back(0);
  }
  chart.SetSeries(s);
  WideCanvas canvas;
  chart.Paint(canvas);
  std::vector<std::pair<int, std::string>> dates;
  for (const auto& call : canvas.Calls())
    if (call.op == "TextOut" && call.text.size() == 8 && call.text[2] == '/') dates.push_back({call.x, call.text});
  ASSERT_GE(dates.size(), 2u);
  // Checked before the sort, so this also requires the first point's date to be drawn first and
  // the last point's date last.
  EXPECT_EQ(dates.front().second, db::FormatDateTime("dd/mm/yy", s.moments.front()));
  EXPECT_EQ(dates.back().second, db::FormatDateTime("dd/mm/yy", s.moments.back()));
  std::sort(dates.begin(), dates.end());
  for (size_t i = 1; i < dates.size(); ++i)
    EXPECT_LT(dates[i - 1].first + canvas.TextWidth(dates[i - 1].second), dates[i].first) << dates[i].second;
}

// A product of one value has its three limits on one line: their labels still stand a line apart.
TEST_F(ControlChart, LabelsOfEqualLimitsDoNotOverlap) {
  TControlChart::TSeries s = chart.Series();
  s.upper = s.mean = s.lower = 5.0;
  chart.SetSeries(s);
  TRecordingCanvas canvas;
  chart.Paint(canvas);
  std::vector<int> tops;
  for (const TCanvasCall& c : canvas.Calls())
    for (const char* name : {"LSC 5", "Média 5", "LIC 5"})
      if (c.op == "TextOut" && c.text.rfind(name, 0) == 0) tops.push_back(c.y);
  ASSERT_EQ(tops.size(), 3u);
  std::sort(tops.begin(), tops.end());
  const int line = canvas.TextHeight("0");
  EXPECT_GE(tops[1] - tops[0], line);
  EXPECT_GE(tops[2] - tops[1], line);
}

// The printed chart carries no cursor: neither its line nor its text.
TEST_F(ControlChart, ThePrintedChartHasNoCursor) {
  chart.SetCursorIndex(7);
  TRecordingCanvas screen, paper;
  chart.Paint(screen);
  chart.PaintPrinted(paper);
  auto cursorText = [](const TRecordingCanvas& c) {
    return std::count_if(c.Calls().begin(), c.Calls().end(),
                         [](const TCanvasCall& call) { return call.text.rfind("Pedido 0000000007", 0) == 0; });
  };
  EXPECT_EQ(cursorText(screen), 1);
  EXPECT_EQ(cursorText(paper), 0);
  EXPECT_LT(paper.Calls().size(), screen.Calls().size()) << "nor the line and box around the text";
}

}  // namespace
}  // namespace ui
