/*
 * Checks how query rows become report pages, with group headers, footers and totals, and how
 * templates are filled in. The fixture builds an in-memory table, a definition grouped by sector
 * and a layout on a page with a chosen number of lines. The layout gets a function that makes a
 * fresh query, so rows can be read again for a single page. Expected counts follow from the 230
 * rows inserted in SetUp.
 */
#include "platform/lib/ReportLayout.h"

#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/lib/ReportQuery.h"

namespace lib {
namespace {

// A table of rows in three sectors and a definition grouped by sector over it.
class ReportLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = db::TSqlConnection::OpenSqlite(":memory:");
    conn_->Exec("CREATE TABLE PEDIDO (NRPEDIDO TEXT, CDSETOR TEXT, IDSIT TEXT, QTHORAS REAL)");
    // Sectors get 100, 100 and 30 rows. The status alternates, 2 for odd and 1 for even numbers,
    // so each sector splits in half, and half an hour per row makes 50, 50 and 15 hours.
    for (int i = 1; i <= 230; ++i)
      conn_->Execute("INSERT INTO PEDIDO VALUES (?, ?, ?, ?)",
                     {db::Variant(std::to_string(1000 + i)),
                      db::Variant(i <= 100   ? "0001"
                                  : i <= 200 ? "0002"
                                             : "0003"),
                      db::Variant(std::to_string(i % 2 + 1)), db::Variant(0.5)});
    // The test 'T' IN (:P_SETORES) makes the parameter value "T" select every sector; other values
    // are compared with CDSETOR.
    d_ = ParseReportDefinition(R"(codigo = T
lista = P_SETORES
rotulo = SIT | 1=Pendente; 2=Em Andamento
coluna = NRPEDIDO | Pedido | 20
coluna = IDSIT | Situação | 30 | | @SIT
grupo = CDSETOR | Setor {CDSETOR} | conta; conta_por IDSIT@SIT; soma QTHORAS
total = conta
sql padrao
SELECT NRPEDIDO, CDSETOR, IDSIT, QTHORAS FROM PEDIDO
WHERE 'T' IN (:P_SETORES) OR CDSETOR IN (:P_SETORES)
ORDER BY CDSETOR, NRPEDIDO
fim
)");
  }

  TReportLayout Layout(const std::string& setores, int lines = 40) {
    // Kept in the fixture because the function passed to the layout reads it whenever it makes a
    // query, which can be after this method has returned.
    params_ = {{"P_SETORES", db::Variant(setores)}};
    // The height is worked back from the wanted lines: both margins, header, footer and the lines
    // themselves. The extra 0.01 keeps rounding from costing the last line.
    TPageGeometry g = PageGeometry(d_, 0);
    // A paper just tall enough for `lines` lines.
    g.height = 2 * g.margin + g.headerHeight + g.footerHeight + lines * g.lineHeight + 0.01;
    return TReportLayout(d_, g, [this] { return std::make_unique<TReportQuery>(*conn_, d_, params_); });
  }

  std::unique_ptr<db::TSqlConnection> conn_;
  TReportDefinition d_;
  std::vector<TParam> params_;
};

// Flattens a page to one text per line so that pages can be compared: detail lines show their
// first two cells, other kinds their own text.
std::vector<std::string> Texts(const TReportPage& page) {
  std::vector<std::string> out;
  for (const auto& l : page.lines)
    out.push_back(l.kind == TReportLineKind::Detail ? l.cells[0] + " " + l.cells[1] : l.text);
  return out;
}

TEST_F(ReportLayoutTest, APageMadeAgainFromItsStartIsThePageOfTheWholeRun) {
  const TReportLayout layout = Layout("T");
  EXPECT_EQ(layout.RowCount(), 230);
  // 230 details, 3 headers, 3 footers and the report total on pages of 40 lines.
  EXPECT_EQ(layout.PageCount(), 6);
  std::vector<std::vector<std::string>> sequential;
  layout.ForEachPage([&](const TReportPage& p) { sequential.push_back(Texts(p)); });
  ASSERT_EQ(sequential.size(), 6u);
  // Going from the last page to the first means that a page cannot lean on the one before it
  // having just been made.
  for (int i = layout.PageCount() - 1; i >= 0; --i) EXPECT_EQ(Texts(layout.Page(i)), sequential[i]) << "page " << i;
  EXPECT_EQ(sequential[0][0], "Setor 0001");
  // Row 1 is odd, so its status is 2, shown by its label.
  EXPECT_EQ(sequential[0][1], "1001 Em Andamento");
  EXPECT_EQ(sequential.back().back(), "Total: 230");
}

TEST_F(ReportLayoutTest, GroupTotalsCountTheWholeGroupAcrossPages) {
  const TReportLayout layout = Layout("T");
  std::vector<std::string> footers;
  layout.ForEachPage([&](const TReportPage& p) {
    for (const auto& l : p.lines)
      if (l.kind == TReportLineKind::GroupFooter) footers.push_back(l.text);
  });
  // Groups of 100 rows do not fit on a page of 40 lines, so the counts must carry over page breaks
  // and start again at each new sector.
  EXPECT_EQ(footers, (std::vector<std::string>{"Total: 100   Em Andamento: 50   Pendente: 50   QTHORAS: 50,00",
                                               "Total: 100   Em Andamento: 50   Pendente: 50   QTHORAS: 50,00",
                                               "Total: 30   Em Andamento: 15   Pendente: 15   QTHORAS: 15,00"}));
}

TEST_F(ReportLayoutTest, AGroupHeaderDoesNotStayAloneAtTheFootOfAPage) {
  const TReportLayout layout = Layout("T", 40);
  for (int i = 0; i < layout.PageCount(); ++i) {
    const auto page = layout.Page(i);
    EXPECT_NE(page.lines.back().kind, TReportLineKind::GroupHeader) << "page " << i;
  }
}

TEST_F(ReportLayoutTest, AListParameterBindsEachCodeAndAnythingElseAsOneValue) {
  // Each quoted code is bound as its own value: 100 rows of 0002 plus 30 of 0003.
  EXPECT_EQ(Layout("'0002','0003'").RowCount(), 130);
  EXPECT_EQ(Layout("'0003'").RowCount(), 30);
  EXPECT_EQ(Layout("'0001' OR 1=1").RowCount(), 0) << "a text that is no selection matches nothing";
  // Pasted into the query, this text would make the condition true for all rows. Bound as one
  // value, it equals no sector.
  EXPECT_EQ(Layout("'0001') OR ('T' = 'T").RowCount(), 0);
  const TReportLayout empty = Layout("'9999'");
  EXPECT_EQ(empty.PageCount(), 1) << "an empty report still has its page";
  // Without rows there is no group header or footer, just the report total.
  EXPECT_EQ(Texts(empty.Page(0)), std::vector<std::string>{"Total: 0"});
}

TEST_F(ReportLayoutTest, AQueryThatWouldChangeTheDatabaseDoesNotRun) {
  d_.queries[db::TDialect::Default] = "DELETE FROM PEDIDO WHERE CDSETOR IN (:P_SETORES)";
  // Building the layout is already enough to raise the error, before a page is asked for.
  EXPECT_THROW(Layout("T"), db::EDatabaseError);
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) FROM PEDIDO")[0][0].AsInt(), 230);
}

TEST(ReportTemplate, PlaceholdersTakeLabelsAndPictures) {
  TReportDefinition d;
  d.labels["SIT"] = {{"1", "Pendente"}, {"2", "Em Andamento"}};
  auto lookup = [](const std::string& name) -> std::optional<db::Variant> {
    // Each code ends with an underscore; the codes are labelled one by one and joined with commas.
    if (name == "SITS") return db::Variant("1_2_");
    // 45726 is the day count of 10 March 2025, and the half is noon. Without a picture the
    // placeholder shows the date alone.
    if (name == "DIA") return db::Variant::FromDateTime(45726.5);
    if (name == "VALOR") return db::Variant(1234.5);
    return std::nullopt;
  };
  EXPECT_EQ(ExpandTemplate("{SITS@SIT}", d, lookup), "Pendente, Em Andamento");
  EXPECT_EQ(ExpandTemplate("{DIA} {DIA:dd/mm/yyyy hh:nn}", d, lookup), "10/03/2025 10/03/2025 12:00");
  // In the picture the comma groups thousands and the point marks decimals, while the result uses
  // them the Brazilian way round.
  EXPECT_EQ(ExpandTemplate("R$ {VALOR:#,##0.00}", d, lookup), "R$ 1.234,50");
  // A name the lookup does not know stays in the text as written, braces included.
  EXPECT_EQ(ExpandTemplate("{OUTRO} fica", d, lookup), "{OUTRO} fica");
}

}  // namespace
}  // namespace lib
