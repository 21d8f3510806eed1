#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "PedidoInspItemFixture.h"
#include "inspection/TfrmTendencia.h"
#include "platform/db/NumberFormat.h"
#include "platform/ui/BackgroundJobs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Png.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TScreen.h"
#include "tests/platform/lib/PrivateCups.h"

namespace moduletest {
namespace {

// The demo plant's trend: sixty thickness checks (0202003, accepted 5,5 to 6,5 mm) of the biscuit
// 3010020002 in the last months of 2024, steady and then drifting up.
class Tendencia : public PedidoInspItemFixture {
 protected:
  // Shows the items of the newest request of the series with the focus on its thickness item.
  void ShowThicknessItem() {
    const std::string number = Value(
        "SELECT MAX(A.NRAUDITORIA) FROM AUDITORIA A JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO "
        "WHERE A.CDFILIAL = '0001' AND P.CDARVPROD = '3010020002'");
    Enter([](ui::TRobot& r) {
      for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
      ConfirmPeriod(r, "01/10/2024", "31/12/2024");
    });
    ASSERT_TRUE(Pick(number));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
    ASSERT_TRUE(Robot().Focus("dbgItem"));
    ASSERT_TRUE(ToItem("0202003"));
  }
  // The last n thickness values of the series, oldest first, as the database holds them.
  std::vector<double> Stored(int n) {
    std::vector<double> values;
    for (const auto& row : Db().Query(
             "SELECT V FROM (SELECT I.VRRESPINSAUD AS V, IA.DTINIRINSAUD AS M FROM ITEMINSAUDIT I "
             "JOIN INSPECAUDIT IA ON IA.CDFILIAL = I.CDFILIAL AND IA.NRAUDITORIA = I.NRAUDITORIA AND "
             "IA.NRINSPECAUDI = I.NRINSPECAUDI JOIN AUDITORIA A ON A.CDFILIAL = I.CDFILIAL AND A.NRAUDITORIA = "
             "I.NRAUDITORIA JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO JOIN INSPECAO N ON N.CDINSPECAO = "
             "I.CDINSPECAO WHERE P.CDARVPROD = '3010020002' AND N.CDARVINSPEC = '0202003' ORDER BY M DESC LIMIT ?) "
             "ORDER BY M",
             {n}))
      values.push_back(row[0].AsFloat());
    return values;
  }
  static TfrmTendencia& Shown() {
    auto* form = dynamic_cast<TfrmTendencia*>(ui::Screen().ActiveForm());
    EXPECT_NE(form, nullptr);
    return *form;
  }
  static std::string PdfText(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
  }
};

TEST_F(Tendencia, CtrlTOnAMeasuredItemShowsTheDriftAndPrintsItsFigures) {
  ShowThicknessItem();
  const std::string pdf = Server().Folder().File("tendencia.pdf");
  std::vector<std::string> lines;
  Robot().WhenModal("frmTendencia", [&](ui::TRobot& r) {
    TfrmTendencia& f = Shown();
    EXPECT_EQ(r.TextOf("edtProduto"), "3010020002");
    EXPECT_EQ(r.TextOf("edtInspecao"), "0202003");
    EXPECT_EQ(r.TextOf("edtQuantidade"), "50");
    EXPECT_EQ(f.NomeInspecao(), "Espessura (mm)");
    // The chart holds the last 50 of the stored values, the limits as computed from them.
    const std::vector<double> stored = Stored(50);
    ASSERT_EQ(f.Carta().valores, stored);
    const tendencia::Carta expected = tendencia::CalculaCarta(stored);
    EXPECT_EQ(f.Carta().foraLimite, expected.foraLimite);
    EXPECT_EQ(f.Faixa().inferior, 5.5);
    EXPECT_EQ(f.Faixa().superior, 6.5);
    // The drift: the newest values lie beyond the upper limit and form a run above the mean.
    const auto& marks = f.chtTendencia.Series().marked;
    ASSERT_EQ(marks.size(), 50u);
    EXPECT_TRUE(std::any_of(f.Carta().foraLimite.end() - 10, f.Carta().foraLimite.end(), [](bool b) { return b; }));
    EXPECT_TRUE(f.Carta().sequencia.back());
    EXPECT_TRUE(marks.back());
    EXPECT_FALSE(f.Carta().sequencia.front());
    EXPECT_EQ(r.TextOf("lblVeredito"), "Processo não capaz");
    EXPECT_LT(*f.Capacidade().cpk, 1.33);
    EXPECT_EQ(r.TextOf("lblFaixa"), "Faixa aceita: 5,500 a 6,500");
    // The keyboard cursor starts on the newest point and walks back with the arrows.
    const std::string newest = f.chtTendencia.CursorText();
    EXPECT_NE(newest.find(db::FormatFloat("#,##0.000", stored.back())), std::string::npos) << newest;
    ASSERT_TRUE(r.Focus("chtTendencia"));
    r.Press(ui::VK_HOME);
    EXPECT_EQ(f.chtTendencia.CursorIndex(), 0);
    r.Press(ui::VK_RIGHT);
    EXPECT_EQ(f.chtTendencia.CursorIndex(), 1);
    // The window's picture shows the accepted band and red marks; MXT_SCREENSHOT names a file to keep it in.
    const ui::TBitmap shot = ui::RenderForm(f);
    const auto& pixels = shot.Pixels();
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), ui::RGB(214, 240, 214)), 10000);
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), ui::clRed), 50);
    if (const char* keep = std::getenv("MXT_SCREENSHOT")) ui::WritePng(shot, keep);
    // Twenty results: the same arithmetic over fewer values.
    r.Type("edtQuantidade", "20");
    r.Click("btnAtualizar");
    EXPECT_EQ(f.Carta().valores, Stored(20));
    lines = f.LinhasCapacidade();
    // Print with no print service there: the report pack offers the PDF.
    setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(testcups::FreePort())).c_str(), 1);
    r.AnswerYes();
    r.AnswerText(pdf);
    r.Click("btnImprimir");
    ui::FinishAllJobs();
    unsetenv("CUPS_SERVER");
    r.Click("btnFechar");
  });
  ASSERT_TRUE(Robot().Press('T', ui::ssCtrl));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Tendência do Resultado"), std::string::npos) << text;
  EXPECT_NE(text.find("Espessura (mm)"), std::string::npos);
  ASSERT_EQ(lines.size(), 6u);
  for (const std::string& line : lines)
    for (const char* figure : {"Média: ", "LSC: ", "Cp: ", "Cpk: ", "Fora da faixa: "}) {
      const auto at = line.find(figure);
      if (at == std::string::npos) continue;
      // Each figure with its value as the window shows it.
      const std::string shown = line.substr(at, line.find(' ', at + std::string(figure).size()) - at);
      EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
  EXPECT_NE(text.find("Processo não capaz"), std::string::npos);
}

TEST_F(Tendencia, AWrongCountOrAnItemNotMeasuredIsRefusedWithAClearText) {
  ShowThicknessItem();
  Robot().WhenModal("frmTendencia", [&](ui::TRobot& r) {
    TfrmTendencia& f = Shown();
    const std::vector<double> before = f.Carta().valores;
    r.Type("edtQuantidade", "1001");
    r.Click("btnAtualizar");
    EXPECT_EQ(r.LastMessage(), "Informe quantos resultados mostrar, de 1 a 1000.");
    EXPECT_EQ(f.Carta().valores, before) << "the chart stays as it was";
    r.Type("edtQuantidade", "50");
    r.Type("edtInspecao", "0202002");
    r.Click("btnAtualizar");
    EXPECT_EQ(r.LastMessage(), "A inspeção 0202002 não é do tipo Valor: não há resultados medidos para a tendência.");
    r.Click("btnFechar");
  });
  ASSERT_TRUE(Robot().Press('T', ui::ssCtrl));
  // On a standard-answer item the window does not open.
  ASSERT_TRUE(ToItem("0202002"));
  Robot().Press('T', ui::ssCtrl);
  EXPECT_EQ(Robot().LastMessage(),
            "A tendência do resultado é mostrada para um item do tipo Valor: escolha um na aba de itens de inspeção.");
}

}  // namespace
}  // namespace moduletest
