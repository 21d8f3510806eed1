#include "platform/lib/CairoCanvas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace lib {
namespace {

// The words of a PDF with their boxes in points, as pdftotext reads them.
struct Word {
  std::string text;
  double xMin = 0, xMax = 0;
};
std::vector<Word> PdfWords(const std::string& path) {
  std::string out;
  if (FILE* p = popen(("pdftotext -bbox '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  std::vector<Word> words;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  for (std::sregex_iterator i(out.begin(), out.end(), word), end; i != end; ++i)
    words.push_back({(*i)[3], std::stod((*i)[1]), std::stod((*i)[2])});
  return words;
}

// The PDF canvas measures texts by the font it sets them in: a proportional face whose bold is
// wider, on the built-in font's line, and a text placed by its measure ends where it was measured
// to end in the written file (one unit is one point here: 200 units across 200 points).
TEST(CairoCanvas, TextsAreMeasuredByTheFontTheyAreSetIn) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cairo-canvas-" + std::to_string(getpid()) + ".pdf")).string();
  const std::string text = "Wagner", other = "illimitado";
  int width = 0, otherWidth = 0;
  WriteCanvasPdf(path, "medida", 220, 100, 10, 200, [&](ui::TCanvas& canvas) {
    EXPECT_GT(canvas.TextWidth("WWW"), 2 * canvas.TextWidth("iii")) << "not six units a character";
    EXPECT_EQ(canvas.TextHeight("Ação"), 12);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    const int plain = canvas.TextWidth("Pedido de Inspeção");
    canvas.Font.Style = ui::fsBold;
    EXPECT_GT(canvas.TextWidth("Pedido de Inspeção"), plain);
    canvas.Font.Style = 0;
    // Right-aligned at x = 150 by the measure; the other text starts right after its measured end.
    width = canvas.TextWidth(text);
    canvas.TextOut(150 - width, 20, text);
    otherWidth = canvas.TextWidth(other);
    canvas.TextOut(20, 50, other);
  });
  const std::vector<Word> words = PdfWords(path);
  std::filesystem::remove(path);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, text);
  EXPECT_NEAR(words[0].xMax, 10 + 150, 1.0);
  EXPECT_NEAR(words[0].xMax - words[0].xMin, width, 1.0);
  EXPECT_NEAR(words[1].xMin, 10 + 20, 1.0);
  EXPECT_NEAR(words[1].xMax - words[1].xMin, otherWidth, 1.0);
}

}  // namespace
}  // namespace lib
