#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "RelPedidoInspFixture.h"
#include "platform/db/SelectionText.h"
#include "platform/db/NumberFormat.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/TfrmReportPreview.h"
#include "platform/ui/BackgroundJobs.h"
#include "tests/platform/lib/PrivateCups.h"

namespace moduletest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, so two readings can be compared for an untouched file. A
// file that cannot be opened reads as an empty string, on which a search for expected text fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A gray picture read from a binary PGM file (what pdftoppm -gray writes).
struct Gray {
  // Pixels run row by row without padding, one byte each, so the pixel at x, y is at y * width +
  // x.
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};
// Expects a header without comment lines and a maximum value of at most 255, which means one byte
// per pixel. If the file cannot be opened the picture stays 0 by 0, and the caller's size checks
// catch that.
Gray ReadPgm(const std::string& path) {
  Gray g;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Left unread it would become
  // the first pixel and shift the whole picture by one.
  in.get();
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

// Mean difference of the gray levels of a preview page and a page picture of the PDF, compared
// in blocks of 8 by 8 pixels so that the two rasterisers' edge smoothing does not count (0 is
// identical, 255 opposite).
double MeanDifference(const ui::TBitmap& preview, const Gray& pdf) {
  // Only whole blocks present in both pictures count: a width of 100 gives 12 blocks and leaves
  // out the last 4 columns. Both pictures must measure at least 8 pixels each way, or the final
  // average has no blocks to divide by.
  constexpr int kBlock = 8;
  const int w = std::min(preview.Width(), pdf.width) / kBlock, h = std::min(preview.Height(), pdf.height) / kBlock;
  double total = 0;
  for (int by = 0; by < h; ++by)
    for (int bx = 0; bx < w; ++bx) {
      // The sums are subtracted per block, not per pixel, so a glyph edge that is darker in one
      // pixel and lighter in its neighbour cancels out within the block.
      long a = 0, b = 0;
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
          const ui::TColor c = preview.Pixel(x, y);
          // Turns the colour into a gray level comparable with the PGM bytes. Red sits in the
          // lowest byte, and the weights add up to 1000, so white stays 255 while pure red gives
          // 255 * 299 / 1000 = 76.
          a += ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
          b += pdf.pixels[static_cast<size_t>(y) * pdf.width + x];
        }
      // Dividing by the 64 pixels of a block brings the sum back to the 0 to 255 scale.
      total += std::abs(a - b) / double(kBlock * kBlock);
    }
  return total / (static_cast<double>(w) * h);
}

// Adds the route from an open dialog to a PDF on disk, and the database counts the expected totals
// are built from.
class Relatorios : public RelPedidoInspFixture {
 protected:
  // Previews the chosen report and saves it as PDF from the preview; `look` sees the preview first.
  std::string PreviewToPdf(ui::TRobot& r, const std::string& name,
                           std::function<void(ui::TRobot&, lib::TfrmReportPreview&)> look = {}) {
    const std::string path = File(name);
    // The preview is modal, so its handler must exist before sbtPreview is clicked. The handler
    // captures locals by reference, which relies on it running during that click. The file name is
    // likewise queued before sbtSalvarPdf asks for it.
    r.WhenModal("frmReportPreview", [&](ui::TRobot& p) {
      if (look) look(p, dynamic_cast<lib::TfrmReportPreview&>(p.Form()));
      p.AnswerText(path);
      p.Click("sbtSalvarPdf");
      EXPECT_EQ(p.LastMessage(), "Relatório salvo em " + path + ".");
      p.Click("sbtFechar");
    });
    r.Click("sbtPreview");
    return path;
  }

  // These clicks toggle, so the result is all five statuses only while the dialog still has its
  // defaults, with pending and in progress ticked and these three not. A second call would clear
  // them again.
  static void AllStatuses(ui::TRobot& r) {
    for (const char* box : {"chbOK", "chbNaoOK", "chbCancelado"}) r.Click(box);
  }

  // Reads the first field of the first row, so the statement has to return a row; an ungrouped
  // COUNT(*) does even when nothing matches.
  long Count(const std::string& sql, const db::VariantList& params = {}) {
    return static_cast<long>(host::dtmDBGeral().adcGeral().Query(sql, params)[0][0].AsInt());
  }
};

TEST_F(Relatorios, TheRequestListShowsItsCriteriaARequestAndItsSectorsCounts) {
  // The period's last day counts to its last minute, and not a moment of the day after (that one in
  // no sector, so the sector's figures below are the period's).
  const std::string model = host::dtmDBGeral()
                                .adcGeral()
                                .Query(
                                    "SELECT MIN(NRAUDITORIA) FROM AUDITORIA WHERE CDFILIAL = '0001'"
                                    " AND CDSETEXECAUD = '0008'")[0][0]
                                .AsString();
  for (const auto& [number, moment, sector] :
       {std::tuple{"0000099998", db::EncodeDate(2025, 12, 31) + db::EncodeTime(23, 59), db::Variant("0008")},
        std::tuple{"0000099999", db::EncodeDate(2026, 1, 1), db::Variant()}})
    host::dtmDBGeral().adcGeral().Execute(
        "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT,"
        " CDOPEINCAUDI, DSREFEAUDIT, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDFILIALNF, CDSETEXECAUD)"
        " SELECT CDFILIAL, ?, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, ?, CDOPEINCAUDI, DSREFEAUDIT, CDPRODUTO,"
        " NRLOTEESTQ, NRSUBLOTE, CDFILIALNF, ? FROM AUDITORIA WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?",
        {db::Variant(number), db::Variant(moment), sector, db::Variant(model)});
  std::string pdf;
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Period(r);
    AllStatuses(r);
    pdf = PreviewToPdf(r, "lista.pdf");
  });
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Pedidos de Inspeção por Setor"), std::string::npos);
  EXPECT_NE(text.find("Período: 01/01/2025 a 31/12/2025"), std::string::npos);
  EXPECT_NE(text.find("Setores: Todos"), std::string::npos);
  EXPECT_NE(text.find("Situações: Pendente, Em Andamento, Cancelado, Concluído OK, Concluído Não OK"),
            std::string::npos);
  EXPECT_NE(text.find("Página 1 de 1"), std::string::npos);
  // A known request with its sector, and that sector's figures.
  const auto known = host::dtmDBGeral().adcGeral().Query(
      "SELECT MIN(NRAUDITORIA) FROM AUDITORIA WHERE CDFILIAL = '0001' AND CDSETEXECAUD = '0008'");
  ASSERT_FALSE(known[0][0].IsNull());
  EXPECT_NE(text.find(known[0][0].AsString()), std::string::npos);
  EXPECT_NE(text.find("Setor 0008 - Laboratório Físico-Químico"), std::string::npos);
  EXPECT_NE(text.find("0000099998"), std::string::npos) << "the last minute of the period";
  EXPECT_EQ(text.find("0000099999"), std::string::npos) << "the first moment after it";
  const long inSector = Count("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001' AND CDSETEXECAUD = '0008'");
  const long okInSector =
      Count("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001' AND CDSETEXECAUD = '0008' AND IDSTATUSAUDI = '4'");
  EXPECT_NE(text.find("Total: " + std::to_string(inSector)), std::string::npos) << text;
  EXPECT_NE(text.find("Concluído OK: " + std::to_string(okInSector)), std::string::npos);
  // The grand total counts the period's requests only (the demo plant has older ones).
  EXPECT_NE(text.find("Total: " + std::to_string(Count("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001' AND "
                                                       "DTINCLAUDIT >= 45658 AND DTINCLAUDIT < 46023"))),
            std::string::npos);
  EXPECT_GT(Showavi::ShownCount(), 0);
}

TEST_F(Relatorios, TheResultsSheetShowsEachRequestsInspectionsAndItems) {
  // Picks an accepted item with a measured value from the data, so the request number and the
  // formatted value expected below belong together. The query ignores dates, so that request must
  // lie in the typed period to be on the sheet.
  const auto item = host::dtmDBGeral().adcGeral().Query(
      "SELECT IT.NRAUDITORIA, IT.VRRESPINSAUD FROM ITEMINSAUDIT IT WHERE IT.CDFILIAL = '0001' "
      "AND IT.VRRESPINSAUD > 1 AND IT.IDOPCACEITIN = 'S' ORDER BY IT.NRAUDITORIA");
  ASSERT_FALSE(item.empty());
  std::string pdf;
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Choose(r, "Resultados das Inspeções");
    Period(r);
    AllStatuses(r);
    pdf = PreviewToPdf(r, "resultados.pdf");
  });
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Resultados das Inspeções"), std::string::npos);
  EXPECT_NE(text.find("Pedido " + item[0][0].AsString()), std::string::npos);
  EXPECT_NE(text.find(db::FormatFloat("#,##0.00", item[0][1].AsFloat())), std::string::npos);
  EXPECT_NE(text.find("Aceito"), std::string::npos);
  EXPECT_NE(text.find("Inspeção 001"), std::string::npos);
  EXPECT_NE(text.find("Operador"), std::string::npos);
}

// Takes pictures of the first two preview pages, then has the saved PDF drawn by a separate
// program and compares the two.
TEST_F(Relatorios, PreviewPagesMatchThePdfPagesAndNavigateAndZoom) {
  std::vector<ui::TBitmap> pages;
  std::string pdf;
  std::string total;
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Choose(r, "Resultados das Inspeções");
    Period(r);
    AllStatuses(r);
    pdf = PreviewToPdf(r, "paginas.pdf", [&](ui::TRobot& p, lib::TfrmReportPreview& preview) {
      ASSERT_EQ(p.TextOf("lblPagina").rfind("Página 1 de ", 0), 0u);
      total = p.TextOf("lblPagina").substr(std::string("Página 1 de ").size());
      EXPECT_FALSE(p.IsEnabled("sbtAnterior"));
      // Both pictures are taken at the opening zoom, before the zoom is changed, because they are
      // compared with the PDF pages pixel for pixel later.
      pages.push_back(preview.imgPagina.Picture());
      p.Click("sbtProxima");
      EXPECT_EQ(preview.PageIndex(), 1);
      EXPECT_TRUE(p.TextOf("lblPagina").rfind("Página 2 de ", 0) == 0) << p.TextOf("lblPagina");
      pages.push_back(preview.imgPagina.Picture());
      p.Click("sbtUltima");
      EXPECT_EQ(p.TextOf("lblPagina"), "Página " + total + " de " + total);
      EXPECT_FALSE(p.IsEnabled("sbtProxima"));
      p.Press(ui::VK_PRIOR);
      // PageIndex counts from 0 and the label from 1. With 5 pages the last has index 4, Page Up
      // leads to 3, and 3 + 2 is the total again.
      EXPECT_EQ(preview.PageIndex() + 2, std::stoi(total)) << "Page Up turns back one page";
      p.Press(ui::VK_END);
      EXPECT_EQ(preview.PageIndex() + 1, std::stoi(total));
      p.Select("cbbZoom", "200%");
      EXPECT_NEAR(preview.imgPagina.Picture().Width(), 2 * pages[0].Width(), 2);
      p.Click("sbtPrimeira");
      EXPECT_EQ(preview.PageIndex(), 0);
      p.Select("cbbZoom", "100%");
    });
  });
  // At least three pages are needed for the second page to differ from the last, which the
  // navigation steps above take for granted.
  ASSERT_GT(std::stoi(total), 2);
  EXPECT_NE(PdfText(pdf).find("Página " + total + " de " + total), std::string::npos);
  ASSERT_EQ(pages.size(), 2u);
  // 96 dots per inch gives the PDF pages the preview's pixel size, as the checks below confirm to
  // within one pixel. pdftoppm pads page numbers to the digits of the document's page count, so
  // the names read next hold for reports of fewer than ten pages.
  ASSERT_EQ(std::system(("pdftoppm -r 96 -gray -f 1 -l 2 '" + pdf + "' '" + File("pdfpage") + "'").c_str()), 0);
  const Gray first = ReadPgm(File("pdfpage-1.pgm")), second = ReadPgm(File("pdfpage-2.pgm"));
  EXPECT_NEAR(first.width, pages[0].Width(), 1);
  EXPECT_NEAR(first.height, pages[0].Height(), 1);
  const double same = MeanDifference(pages[0], first);
  const double other = MeanDifference(pages[0], second);
  // poppler hints its glyphs, so even the same page differs a little from cairo's picture.
  EXPECT_LT(same, 5.0) << "the preview's first page is the PDF's first page";
  EXPECT_LT(MeanDifference(pages[1], second), 5.0);
  // Shows that the measure can tell pages apart, since two mostly white pages might both stay
  // under 5. If the matching page differs by 1.5, the other must differ by more than 4.5.
  EXPECT_GT(other, 3 * same) << "and not its second";
}

// Printing through a private CUPS scheduler under the Portuguese locale, whose words the print
// system's tools translate; the job's outcome comes back once the dialog is idle again.
class Impressao : public Relatorios {
 protected:
  void SetUp() override {
    Relatorios::SetUp();
    if (!testcups::CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
    oldLang_ = std::getenv("LANG") ? std::getenv("LANG") : "";
    setenv("LANG", "pt_BR.UTF-8", 1);
  }
  void TearDown() override {
    setenv("LANG", oldLang_.c_str(), 1);
    unsetenv("CUPS_SERVER");
    Relatorios::TearDown();
  }
  // Clicks Imprimir with the period filled; the job runs in the background meanwhile.
  void PrintOn(const testcups::PrivateCups& cups, const std::function<void(ui::TRobot&)>& answers = {}) {
    ASSERT_TRUE(cups.Running());
    setenv("CUPS_SERVER", cups.Server().c_str(), 1);
    InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
      Period(r);
      if (answers) answers(r);
      r.Click("sbtPrint");
      EXPECT_EQ(ui::UnfinishedJobs(), 1);
      EXPECT_EQ(Showavi::CurrentKind(), 3) << "the wait animation shows while the job is under way";
      ui::FinishAllJobs();
      EXPECT_FALSE(Showavi::Showing());
    });
  }
  std::string oldLang_;
};

TEST_F(Impressao, TheReportGoesToTheDefaultQueue) {
  testcups::PrivateCups cups(File("cups"), {{"Qualidade"}});
  PrintOn(cups);
  EXPECT_EQ(Robot().LastMessage(), "Relatório enviado para a impressora Qualidade.");
  EXPECT_NE(PdfText(cups.SpoolFile(1)).find("Período: 01/01/2025 a 31/12/2025"), std::string::npos);
}

TEST_F(Impressao, WithoutAPrinterThePdfIsOffered) {
  testcups::PrivateCups cups(File("cups"), {});
  const std::string path = File("impresso.pdf");
  PrintOn(cups, [&](ui::TRobot& r) {
    r.AnswerYes();
    r.AnswerText(path);
  });
  const auto messages = Robot().Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2],
            "Nenhuma impressora padrão está configurada neste computador (CUPS). Deseja salvar o relatório em PDF?");
  EXPECT_EQ(messages.back(), "Relatório salvo em " + path + ".");
  EXPECT_NE(PdfText(path).find("Pedidos de Inspeção por Setor"), std::string::npos);
}

// The edit and the preview share one dialog session, so a saved definition has to take effect
// without reopening it.
TEST_F(Relatorios, AChangedColumnCaptionAppearsInTheNextPdf) {
  std::string pdf;
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Period(r);
    r.WhenModal("frmReportEditor", [](ui::TRobot& e) {
      EXPECT_EQ(e.TextOf("edtTitulo"), "Pedidos de Inspeção por Setor");
      // Row and column count from 0: column 1 is the caption, the second part of the stored line
      // "NRAUDITORIA | Número do pedido | 22".
      e.GridClick("dbgColunas", 0, 1);
      e.GridType("dbgColunas", "Número do pedido");
      e.Click("sbtSalvar");
    });
    r.Click("sbtReportEdit");
    pdf = PreviewToPdf(r, "editado.pdf");
  });
  EXPECT_NE(PdfText(pdf).find("Número do pedido"), std::string::npos);
  EXPECT_NE(ReadFile(reports_ + "/MXT044-01.rel").find("coluna = NRAUDITORIA | Número do pedido | 22"),
            std::string::npos);
}

TEST_F(Relatorios, TheTitlePageSetupAndGroupingEditedAppearInTheNextPdf) {
  std::string pdf;
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp& d) {
    Period(r);
    r.WhenModal("frmReportEditor", [](ui::TRobot& e) {
      e.Type("edtTitulo", "Pedidos por setor executante");
      e.Select("cbbOrientacao", "Paisagem");
      e.GridClick("dbgGrupos", 0, 1);
      // The name in braces is replaced by that field's value for each group, so sector 0008 is
      // headed "Executante Laboratório Físico-Químico". The stored file keeps the braces.
      e.GridType("dbgGrupos", "Executante {NMSETOR}");
      e.GridColumn("dbgGrupos", "TOTAIS");
      e.GridType("dbgGrupos", "conta");
      e.Click("sbtSalvar");
    });
    r.Click("sbtReportEdit");
    EXPECT_EQ(d.cbbReportNames.Text(), "Pedidos por setor executante") << "the list follows the new title";
    pdf = PreviewToPdf(r, "agrupado.pdf");
  });
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Pedidos por setor executante"), std::string::npos);
  EXPECT_NE(text.find("Executante Laboratório Físico-Químico"), std::string::npos);
  // The former group heading must be gone, not merely joined by the new one.
  EXPECT_EQ(text.find("Setor 0008"), std::string::npos);
  const std::string stored = ReadFile(reports_ + "/MXT044-01.rel");
  EXPECT_NE(stored.find("pagina = A4 paisagem"), std::string::npos);
  EXPECT_NE(stored.find("grupo = CDSETEXECAUD | Executante {NMSETOR} | conta\n"), std::string::npos);
}

TEST_F(Relatorios, TheEditorRefusesAColumnWithoutWidthAndKeepsTheStoredDefinition) {
  const std::string before = ReadFile(reports_ + "/MXT044-01.rel");
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Period(r);
    r.WhenModal("frmReportEditor", [](ui::TRobot& e) {
      // Row 1, column 2 is the width of the second column; the message counts from 1 and therefore
      // says "Coluna 2".
      e.GridClick("dbgColunas", 1, 2);
      e.GridType("dbgColunas", "0");
      e.Click("sbtSalvar");
      EXPECT_EQ(e.LastMessage(), "Coluna 2: a largura deve ser maior que zero.");
      EXPECT_EQ(e.Form().Name(), "frmReportEditor");
      e.Click("sbtCancelar");
    });
    r.Click("sbtReportEdit");
  });
  EXPECT_EQ(ReadFile(reports_ + "/MXT044-01.rel"), before);
}

// Two shipped reports are listed, so the copy becomes the third and takes the code MXT044-03.
// Comparing the whole original file shows that only the copy received the new title.
TEST_F(Relatorios, SaveAsStoresACopyUnderANewCodeAndLeavesTheOriginal) {
  const std::string before = ReadFile(reports_ + "/MXT044-01.rel");
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp& d) {
    Period(r);
    r.AnswerCancel();
    r.Click("sbtSalvarComo");
    EXPECT_EQ(d.cbbReportNames.Items().size(), 2u) << "a cancelled title stores nothing";
    r.AnswerText("Pedidos do laboratório");
    r.Click("sbtSalvarComo");
    const auto& prompt = r.Dialogs().Shown().back();
    EXPECT_EQ(prompt.caption, "Título do relatório");
    EXPECT_EQ(prompt.text, "Informe o título do relatório:");
    EXPECT_EQ(d.cbbReportNames.Items().size(), 3u);
    EXPECT_EQ(d.cbbReportNames.Text(), "Pedidos do laboratório");
  });
  EXPECT_EQ(ReadFile(reports_ + "/MXT044-01.rel"), before);
  const std::string copy = ReadFile(reports_ + "/MXT044-03.rel");
  EXPECT_NE(copy.find("titulo = Pedidos do laboratório"), std::string::npos);
  EXPECT_NE(copy.find("codigo = MXT044-03"), std::string::npos);
}

// Each text would widen the sector filter or add a statement if it were joined into the SQL.
// Treated as data it matches no sector, so the total is 0 and the number of requests stays the
// same.
TEST_F(Relatorios, ASectorListCarryingSqlChangesNothingAndReturnsNothing) {
  const long requests = Count("SELECT COUNT(*) FROM AUDITORIA");
  const std::string tampered[] = {"'0008') OR ('1'='1", db::FormatSelection({"0008' OR '1'='1"}),
                                  "'0008'); DELETE FROM AUDITORIA; --"};
  for (const auto& selection : tampered) {
    SCOPED_TRACE(selection);
    std::string pdf;
    InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
      Period(r);
      AllStatuses(r);
      r.Click("rbtListaSetor");
      // Set directly, because the selection window offers no such values. It also satisfies the
      // check that refuses a sector list without sectors.
      Cli_MXT04402::stSetor = selection;
      pdf = PreviewToPdf(r, "sql.pdf");
    });
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Total: 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Setor 0008"), std::string::npos);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AUDITORIA"), requests);
}

TEST_F(Relatorios, AMissingDefinitionIsReportedWithItsCodeAndFolder) {
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Period(r);
    // Removed only once the dialog is open, so the report is still in the list and the preview is
    // what finds the file gone.
    fs::remove(reports_ + "/MXT044-01.rel");
    r.Click("sbtPreview");
    EXPECT_EQ(r.LastMessage(),
              "O arquivo contendo a definição do relatório de código 'MXT044-01' não foi encontrado "
              "no diretório '" +
                  reports_ + "'.");
    EXPECT_EQ(r.Form().Name(), "frmRelPedidoInsp");
  });
}

TEST_F(Relatorios, ADefinitionSpoiltByHandIsListedAndShowsItsFault) {
  // Written before the dialog opens, because the list has to pick it up. The unknown key is on the
  // fourth line, the number the message must give.
  std::ofstream(reports_ + "/MXT044-09.rel")
      << "codigo = MXT044-09\nfamilia = MXT044\ntitulo = Estragado\ncor = azul\n";
  InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp& d) {
    ASSERT_EQ(d.cbbReportNames.Items().size(), 3u);
    EXPECT_EQ(d.cbbReportNames.Items()[2], "MXT044-09 (definição inválida)");
    Choose(r, "MXT044-09 (definição inválida)");
    Period(r);
    r.Click("sbtPreview");
    EXPECT_EQ(r.LastMessage(), "Definição de relatório inválida, linha 4: chave desconhecida 'cor'.");
    EXPECT_EQ(r.Form().Name(), "frmRelPedidoInsp");
  });
}

}  // namespace
}  // namespace moduletest
