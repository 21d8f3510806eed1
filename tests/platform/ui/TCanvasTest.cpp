#include "platform/ui/TCanvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DemoForm.h"
#include "platform/db/Utf8.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Png.h"
#include "platform/ui/TBitmapCanvas.h"
#include "platform/ui/TRobot.h"
#include "platform/ui/TRecordingCanvas.h"

namespace ui {
namespace {

std::uint32_t Be32(const std::string& s, size_t at) {
  return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}

// Reads back an RGB PNG made of stored deflate blocks, checking every CRC and the Adler sum.
TBitmap DecodeStoredPng(const std::string& png) {
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  size_t at = 8;
  int w = 0, h = 0;
  std::string z;
  while (at < png.size()) {
    std::uint32_t len = Be32(png, at);
    std::string type = png.substr(at + 4, 4);
    std::string data = png.substr(at + 8, len);
    EXPECT_EQ(Be32(png, at + 8 + len), Crc32(type + data)) << type;
    if (type == "IHDR") {
      w = static_cast<int>(Be32(data, 0));
      h = static_cast<int>(Be32(data, 4));
      EXPECT_EQ(data[8], 8);
      EXPECT_EQ(data[9], 2);
    } else if (type == "IDAT") {
      z += data;
    }
    at += 12 + len;
  }
  std::string raw;
  size_t p = 2;
  for (;;) {
    bool last = z[p] & 1;
    unsigned n = std::uint8_t(z[p + 1]) | (std::uint8_t(z[p + 2]) << 8);
    unsigned nn = std::uint8_t(z[p + 3]) | (std::uint8_t(z[p + 4]) << 8);
    EXPECT_EQ(n ^ 0xFFFF, nn);
    raw += z.substr(p + 5, n);
    p += 5 + n;
    if (last) break;
  }
  EXPECT_EQ(Be32(z, p), Adler32(raw));
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(raw[y * (1 + 3 * w)], 0);
    for (int x = 0; x < w; ++x) {
      size_t o = y * (1 + 3 * w) + 1 + 3 * x;
      b.SetPixel(x, y, RGB(std::uint8_t(raw[o]), std::uint8_t(raw[o + 1]), std::uint8_t(raw[o + 2])));
    }
  }
  return b;
}

TEST(Png, ChecksumsMatchKnownValues) {
  EXPECT_EQ(Crc32("IEND"), 0xAE426082u);
  EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
}

TEST(Png, PicturesRoundTripIncludingOnesLargerThanOneBlock) {
  for (int w : {1, 7, 200}) {
    SCOPED_TRACE(w);
    TBitmap b(w, 120, clWhite);
    for (int i = 0; i < w; ++i) b.SetPixel(i, i % 120, RGB(i % 256, 10, 200));
    EXPECT_EQ(DecodeStoredPng(EncodePng(b)), b);
  }
}

TEST(Png, WritesAFileAndReportsAPathItCannotWrite) {
  auto path = std::filesystem::temp_directory_path() / "mxt_ui_canvas_test.png";
  WritePng(TBitmap(3, 2, clRed), path.string());
  std::ifstream f(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(DecodeStoredPng(data).Pixel(2, 1), clRed);
  std::filesystem::remove(path);
  EXPECT_THROW(WritePng(TBitmap(1, 1), "/nonexistent-dir/x.png"), std::runtime_error);
}

TEST(BitmapCanvas, BrushCopyPaintsTheTransparentColourWithTheBrush) {
  TBitmap icon = TBitmap::From16Colors({"3A", "A3"});
  TBitmapCanvas canvas(4, 4, clBlack);
  canvas.Brush.Color = clInfoBk;
  canvas.BrushCopy({0, 0, 4, 4}, icon, {0, 0, 2, 2}, clOlive);
  EXPECT_EQ(canvas.Image().Pixel(0, 0), ColorToRGB(clInfoBk));
  EXPECT_EQ(canvas.Image().Pixel(3, 0), clLime);
  EXPECT_EQ(canvas.Image().Pixel(1, 3), clLime) << "stretched two to one";
  EXPECT_EQ(canvas.Image().Pixel(3, 3), ColorToRGB(clInfoBk));
}

TEST(BitmapCanvas, TextRectFillsAndClipsToItsRectangleInsideTheFrame) {
  TBitmapCanvas canvas(60, 20, clWhite);
  canvas.PushFrame({10, 0}, {10, 0, 40, 20}, "celula");
  canvas.Brush.Color = clYellow;
  canvas.Font.Color = clBlack;
  canvas.TextRect({0, 0, 20, 12}, 2, 0, "WWWWWWWWWW");
  canvas.PopFrame();
  const TBitmap& img = canvas.Image();
  EXPECT_EQ(img.Pixel(9, 5), clWhite) << "left of the frame";
  EXPECT_EQ(img.Pixel(10, 0), clYellow);
  EXPECT_EQ(img.Pixel(30, 5), clWhite) << "right of the clip rectangle";
  int ink = 0;
  for (int x = 10; x < 30; ++x)
    for (int y = 0; y < 12; ++y) ink += img.Pixel(x, y) == clBlack;
  EXPECT_GT(ink, 10);
}

TEST(BitmapCanvas, AccentedCapitalsAreDrawnDifferentlyFromTheirBase) {
  auto render = [](const char* text) {
    TBitmapCanvas c(8, 12, clWhite);
    c.Font.Color = clBlack;
    c.TextOut(0, 0, text);
    return c.Image();
  };
  EXPECT_NE(render("É"), render("E"));
  EXPECT_NE(render("ç"), render("c"));
  EXPECT_EQ(render("\x01"), render("?")) << "unknown characters show as '?'";
}

TEST(RenderForm, PaintsTheWindowWithCaptionMenuAndControls) {
  demo::DemoForm form;
  form.Show();
  TBitmap picture = RenderForm(form);
  EXPECT_EQ(picture.Width(), form.Width() + 2);
  EXPECT_EQ(picture.Height(), form.Height() + 22 + 19 + 2);
  EXPECT_EQ(picture.Pixel(3, 3), ColorToRGB(clActiveCaption));
  // The edit's client area is window-coloured at its place on the page.
  TPoint at{1 + form.pgcDemo.Left() + form.tshDados.Left() + form.grbDados.Left() + form.edtNome.Left() + 5,
            41 + form.pgcDemo.Top() + form.tshDados.Top() + form.grbDados.Top() + form.edtNome.Top() + 5};
  EXPECT_EQ(picture.Pixel(at.X, at.Y), ColorToRGB(clWindow));
}

// A focused combo box shows where the keyboard is: its text on the selection colour.
TEST(RenderForm, AFocusedComboShowsItsTextOnTheSelectionColour) {
  demo::DemoForm form;
  form.Show();
  form.cbbTipo.SetItemIndex(0);
  auto highlighted = [&] {
    TRecordingCanvas canvas;
    form.cbbTipo.Paint(canvas);
    bool filled = false, text = false;
    for (const TCanvasCall& c : canvas.Calls()) {
      filled |= c.op == "FillRect" && c.brush == clHighlight;
      text |= c.text == form.cbbTipo.Text() && c.font == clHighlightText;
    }
    return filled && text;
  };
  EXPECT_FALSE(highlighted());
  form.SetActiveControl(&form.cbbTipo);
  ASSERT_TRUE(form.cbbTipo.Focused());
  EXPECT_TRUE(highlighted());
}

// A canvas whose font is wider than the built-in one, as a real font on screen would be.
class WideFontCanvas : public TRecordingCanvas {
 public:
  int TextWidth(const std::string& text) const override { return 10 * db::utf8::Length(text); }
  int TextHeight(const std::string&) const override { return 16; }
};

TEST(TextMetrics, TabsAndCellsAreMeasuredByTheCanvasInCharacters) {
  demo::DemoForm form;
  form.tshDados.SetCaption("A&ção");
  TRecordingCanvas builtIn;
  WideFontCanvas wide;
  EXPECT_EQ(builtIn.TextWidth("Ação"), 24) << "four characters of six pixels, not six bytes";
  EXPECT_EQ(form.pgcDemo.TabRect(0, builtIn).Width(), 12 + 24);
  EXPECT_EQ(form.pgcDemo.TabRect(0, wide).Width(), 12 + 40);
  EXPECT_EQ(form.pgcDemo.TabRect(1, wide).Left, form.pgcDemo.TabRect(0, wide).Right);
  // A column without a width takes its field's display width in digits of the canvas's font.
  TColumn& code = form.dbgItens.Column(0);
  EXPECT_EQ(code.ShownWidth(builtIn), 10 * 6 + 6);
  EXPECT_EQ(code.ShownWidth(wide), 10 * 10 + 6);
  EXPECT_EQ(form.dbgItens.CellRect(0, 1, wide).Left, form.dbgItens.CellRect(0, 0, wide).Right + 1);
}

TEST(TextMetrics, AlignedTextIsCutToItsRectangleByTheCanvasMetrics) {
  struct Row {
    TRect rect;
    TAlignment alignment;
    std::string shown;  // what TextOut receives
    int x;              // where it starts
  };
  const Row rows[] = {
      {{0, 0, 30, 16}, TAlignment::LeftJustify, "Açú", 0},         // fits three characters of ten
      {{0, 0, 100, 16}, TAlignment::RightJustify, "AçúcarX", 29},  // all, ending one pixel inside
      {{0, 0, 45, 16}, TAlignment::Center, "úca", 8},              // cut on both sides
  };
  for (const Row& row : rows) {
    WideFontCanvas canvas;
    PaintAlignedText(canvas, row.rect, "AçúcarX", row.alignment);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].text, row.shown) << row.rect.Right;
    EXPECT_EQ(canvas.Calls()[0].x, row.x) << row.rect.Right;
  }
}

// The caret is drawn, and a click is mapped to a character, by the canvas's widths and the
// edit's alignment, so a screen font places both between the characters it draws.
TEST(TextMetrics, EditCaretFollowsTheCanvasWidthsAndTheAlignment) {
  struct Row {
    TAlignment alignment;
    int start;     // x of position 0 on the wide canvas (edit 120 wide, text 40)
    int clickAt;   // a click's x
    int position;  // the character it lands before
  };
  const Row rows[] = {
      {TAlignment::LeftJustify, 3, 27, 2},  // 23 is nearer than 33
      {TAlignment::LeftJustify, 3, 29, 3},    {TAlignment::RightJustify, 76, 77, 0},
      {TAlignment::RightJustify, 76, 200, 4},  // past the end: after the last character
      {TAlignment::Center, 40, 0, 0},          // before the start: the first position
  };
  for (const Row& row : rows) {
    demo::DemoForm form;
    form.Show();
    form.edtNome.SetAlignment(row.alignment);
    form.edtNome.SetText("Ação");
    form.PersonFocus(form.edtNome);
    WideFontCanvas wide;
    EXPECT_EQ(form.edtNome.PositionX(0, wide), row.start);
    EXPECT_EQ(form.edtNome.PositionX(2, wide), row.start + 20);
    EXPECT_EQ(form.edtNome.PositionAt(row.clickAt, wide), row.position) << row.clickAt;
    form.edtNome.SetSel(row.position);
    form.edtNome.Paint(wide);
    ASSERT_EQ(wide.Calls().back().op, "Line");
    EXPECT_EQ(wide.Calls().back().rect.Left, row.start + 10 * row.position) << "the painted caret";
  }
  demo::DemoForm form;
  form.edtNome.SetText("Ação");
  EXPECT_EQ(form.edtNome.PositionX(2, TRecordingCanvas()), 3 + 12) << "the built-in font: six pixels a character";
}

// A text wider than its edit scrolls while the edit has the focus: the caret stays inside the box
// as it moves, the painted text starts at the first shown character, clicks land on the characters
// drawn there, and an erase at the end brings hidden characters back rather than leave a gap.
TEST(TextMetrics, AnEditScrollsItsTextToKeepTheCaretInView) {
  demo::DemoForm form;
  form.Show();
  TRobot robot;
  ASSERT_TRUE(robot.Focus("edtNome"));  // 120 wide: 114 pixels of text, eleven wide characters
  ASSERT_TRUE(robot.Keys("ABCDEFGHIJKLMNOPQRST"));
  WideFontCanvas wide;
  wide.CaretShown = true;
  auto paint = [&] {
    wide.Clear();
    form.edtNome.Paint(wide);
  };
  auto shownText = [&] {
    for (const auto& call : wide.Calls())
      if (call.op == "TextOut") return call.text;
    return std::string();
  };
  paint();
  EXPECT_EQ(form.edtNome.FirstShown(wide), 9);
  EXPECT_EQ(shownText(), "JKLMNOPQRST");
  EXPECT_EQ(form.edtNome.PositionX(20, wide), 3 + 110);
  EXPECT_EQ(wide.Calls().back().rect.Left, 3 + 110) << "the painted caret, inside the box";
  EXPECT_EQ(form.edtNome.PositionAt(3 + 50, wide), 14) << "a click lands on the character drawn there";

  ASSERT_TRUE(robot.Press(VK_LEFT));
  paint();
  EXPECT_EQ(form.edtNome.FirstShown(wide), 9) << "a caret inside the box moves nothing";
  ASSERT_TRUE(robot.Press(VK_HOME));
  paint();
  EXPECT_EQ(form.edtNome.FirstShown(wide), 0);
  EXPECT_EQ(shownText(), "ABCDEFGHIJK");
  EXPECT_EQ(wide.Calls().back().rect.Left, 3);

  ASSERT_TRUE(robot.Press(VK_END));
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(robot.Press(VK_BACK));
  paint();
  EXPECT_EQ(form.edtNome.FirstShown(wide), 1) << "no blank room at the right";
  EXPECT_EQ(shownText(), "BCDEFGHIJKL");

  ASSERT_TRUE(robot.Focus("medHora"));
  EXPECT_EQ(form.edtNome.FirstShown(wide), 0) << "an edit without the focus shows its text from the start";
}

TEST(RecordingCanvas, KeepsEveryCallWithTheColoursInForce) {
  TRecordingCanvas c;
  c.PushFrame({0, 0}, {0, 0, 10, 10}, "dbgItens");
  c.Brush.Color = clInfoBk;
  c.FillRect({1, 2, 3, 4});
  c.Font.Color = clRed;
  c.TextRect({1, 2, 3, 4}, 5, 6, "abc");
  EXPECT_EQ(c.Dump(),
            "FillRect(1,2,3,4) brush=clInfoBk [dbgItens]\n"
            "TextRect(1,2,3,4 @5,6 'abc') brush=clInfoBk font=clRed [dbgItens]\n");
}

}  // namespace
}  // namespace ui
