/*
 * Checks how the item grid dbgItem presents the items of a request inspection: column setup, limit
 * texts, which columns accept typing, the answer button with its lookup, painting and deletion.
 * Tests plant rows in the demo database first and then open the window with ShowInspections, so
 * that the grid loads them. From there the robot moves, types and clicks as a person would, and
 * results are read from the grid, its dataset, a recording canvas or the stored rows. Items are
 * addressed by inspection code, which RowOf turns into a grid row.
 */
#include <gtest/gtest.h>

#include <map>

#include "PedidoInspItemsFixture.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TRecordingCanvas.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

// The two-argument At declared here would hide the inherited At(hour, minute) that PlantItems uses
// for its times, so the using declaration keeps both callable on this class.
class ItemsGrid : public PedidoInspItemsFixture {
 protected:
  ui::TDBGrid& Grid() { return Window().dbgItem; }
  // The answer belongs to the column selected at that moment, so move to a column before asking.
  bool Editing() { return (Grid().Options() & ui::dgEditing) != 0; }
  ui::TColumnButtonStyle Button(const char* field) { return Grid().Column(Grid().ColumnIndexOf(field)).ButtonStyle(); }
  // A field of the item of that inspection code, as its row holds it.
  std::string At(const std::string& code, const char* field) {
    std::string value;
    // The dataset stands on the wanted row just for the callback, so the text is copied out inside
    // it. The grid's current item need not be that one.
    Items().WithDisplayRow(RowOf(code), [&] { value = Items().FieldByName(field).AsString(); });
    return value;
  }
  using PedidoInspItemsFixture::At;
};

TEST_F(ItemsGrid, ColumnsInTheirOrderWithTitlesWidthsAndButtons) {
  ShowInspections(PlantAllItems());
  struct Expected {
    const char* field;
    const char* title;
    int width;
    bool readOnly;
  } const columns[] = {
      {"IDOPCACEITIN", "Sit.", 20, true},       {"IDTPRESPINSP", "Tipo Resposta", 0, false},
      {"CDARVINSPEC", "Inspeção", 142, false},  {"VRRESPINSAUD", "Resultado", 68, false},
      {"CDRESPINSPEC", "Resposta", 163, false}, {"DSOBSINSAUDI", "Informado", 137, false},
      {"Limite", "Limite", 70, false},          {"CDOPERADOR", "Operador", 112, false},
  };
  // Stops the test on a different count, because the loop below indexes the expected table by grid
  // position and would read past its end if the grid had more columns.
  ASSERT_EQ(Grid().ColumnCount(), static_cast<int>(std::size(columns)));
  for (int i = 0; i < Grid().ColumnCount(); ++i) {
    SCOPED_TRACE(columns[i].field);
    const ui::TColumn& c = Grid().Column(i);
    EXPECT_EQ(c.FieldName(), columns[i].field);
    EXPECT_EQ(c.TitleText(), columns[i].title);
    EXPECT_EQ(c.Width(), columns[i].width);
    EXPECT_EQ(c.ReadOnly(), columns[i].readOnly);
  }
  // Index 3 is VRRESPINSAUD, the measured result.
  EXPECT_EQ(Grid().Column(3).Title().Alignment, ui::TAlignment::RightJustify);
  EXPECT_EQ(Button("CDOPERADOR"), ui::TColumnButtonStyle::Ellipsis);
}

// The limit beside each item: its answer's range, or a sampled item's description or accepted number,
// 20 characters at most; nothing for a sampled item of a request without lot.
TEST_F(ItemsGrid, TheLimitTextOfEachKindOfItem) {
  // The fixture leaves 9906 without answers. This range is long on purpose: "Entre 123456,789 -
  // 987654,321" exceeds 20 characters and is cut after the first 9.
  Db().Exec(
      "INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,"
      " VRPONTRESINS) VALUES ('9906', '00001', 'Faixa longa', '=', 123456.789, 987654.321, 0)");
  const std::string withLot = PlantAllItems("LTLIM");
  const std::string withoutLot = PlantAllItems("");
  // Names no request, so the items of both requests get the answer. Item 9904 is left out and
  // therefore has no range to show, although its inspection has answers.
  Db().Exec("UPDATE ITEMINSAUDIT SET CDRESPINSPEC = '00001' WHERE CDINSPECAO IN ('9901', '9902', '9903', '9906')");
  const std::pair<const char*, const char*> withLotLimits[] = {
      {"9901", "Entre 10 - 20"},
      {"9902", "Maior que 20"},
      {"9903", "Menor que 5"},
      {"9906", "Entre 123456,789 - 9"},
      {"9904", ""},
      {"9908", ""},
      {"9909", "Q.N.C.A: 1"},
      {"9910", "Sem furos nem rasgos"},
  };
  ShowInspections(withLot);
  for (const auto& [code, limit] : withLotLimits) EXPECT_EQ(At(code, "Limite"), limit) << code;
  // Requests are picked on the tshPadrao tab, so the test goes back there before changing request.
  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  ASSERT_TRUE(Pick(withoutLot));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  EXPECT_EQ(At("9909", "Limite"), "");
  EXPECT_EQ(At("9910", "Limite"), "");
  // A measured item takes its limit from its answer and not from the lot, so it keeps the text
  // here.
  EXPECT_EQ(At("9901", "Limite"), "Entre 10 - 20");
}

// Which column takes typing for each answer type and plan state (1 on, 0 off), in the order
// Sit., Tipo, Inspeção, Resultado, Resposta, Informado, Limite, Operador.
TEST_F(ItemsGrid, TheColumnEntryRuleFollowsTheAnswerTypeAndThePlan) {
  const std::pair<const char*, const char*> rules[] = {
      {"9901", "00010001"},  // measured value: its result
      {"9907", "00001001"},  // standard answer: its answer
      {"9908", "00000101"},  // informed without sample type: its text
      {"9909", "00010001"},  // sampled with a plan: the count
      {"9910", "00000101"},  // sampled without a plan: the text
  };
  ShowInspections(PlantAllItems());
  for (const auto& [code, expected] : rules) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(GoToItem(code));
    std::string got;
    // Builds one digit per column from left to right. For 9901 the fourth and eighth are 1, which
    // means Resultado and Operador take typing.
    for (int col = 0; col < Grid().ColumnCount(); ++col) {
      ASSERT_TRUE(Robot().GridColumn("dbgItem", Grid().Column(col).FieldName()));
      got += Editing() ? '1' : '0';
    }
    EXPECT_EQ(got, expected);
  }
  // The column is chosen before the insert because Editing() reports on the selected one. On
  // existing items this same column was 0 in every rule above.
  ASSERT_TRUE(Robot().GridColumn("dbgItem", "CDARVINSPEC"));
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_TRUE(Editing()) << "a new item's inspection takes typing";
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::Ellipsis);
  EXPECT_FALSE(Robot().IsEnabled("dbrDesc")) << "the description waits while an item is edited";
  // Abandons the new item, which takes the inspection button away and enables the description
  // again.
  ASSERT_TRUE(Robot().GridEscape("dbgItem"));
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);
  EXPECT_TRUE(Robot().IsEnabled("dbrDesc"));
}

// The answer button follows the row: none on a measured item, one on the others of an open request
// (doing nothing on an informed one), none at all on a cancelled request.
TEST_F(ItemsGrid, TheAnswerButtonAndItsLookupWithScoreTexts) {
  // A fourth answer whose score, 3, lies outside the 0 to 2 of the others, to show that such a
  // score gets an empty text.
  Db().Exec(
      "INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, VRPONTRESINS) VALUES"
      " ('9907', '00004', 'Fora de escala', 3)");
  const std::string number = PlantAllItems();
  ShowInspections(number);
  ASSERT_TRUE(GoToItem("9901"));
  EXPECT_EQ(Button("CDRESPINSPEC"), ui::TColumnButtonStyle::None);
  ASSERT_TRUE(GoToItem("9908"));
  EXPECT_EQ(Button("CDRESPINSPEC"), ui::TColumnButtonStyle::Ellipsis);
  // GridEllipsis names no column, so the answer column is selected first. The later GoToItem
  // changes the row and the lookup on 9907 relies on this column still being selected.
  ASSERT_TRUE(Robot().GridColumn("dbgItem", "CDRESPINSPEC"));
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::PickList), 0) << "an informed item has no answers to pick";

  ASSERT_TRUE(GoToItem("9907"));
  // The reply is queued before the click that opens the list. Index 2 counts from zero, so it
  // picks 00003 "Escura", whose score of 2 makes the item refused.
  Robot().AnswerPick(2);
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Robot().Dialogs().Shown().back().caption, "Resposta");
  EXPECT_EQ(Item("CDRESPINSPEC"), "00003");
  EXPECT_EQ(Item("NMRESPINSPEC"), "Escura");
  EXPECT_EQ(Item("IDOPCACEITIN"), "N");
  lib::TADOIBQuery& answers = Window().Lookups->qryResposta;
  Strings scores;
  // DisplayText gives the worded score rather than the number: 0, 1, 2 and 3 come out as
  // "Correto", "Aceitável", "Errado" and nothing.
  for (answers.First(); !answers.Eof(); answers.Next())
    scores.push_back(answers.FieldByName("VRPONTRESINS").DisplayText());
  EXPECT_EQ(scores, (Strings{"Correto", "Aceitável", "Errado", ""}));
  ASSERT_TRUE(Save());
  EXPECT_EQ(StoredItem(number, "9907", "CDRESPINSPEC"), "00003");

  // Planted by hand because PlantItems cannot set a request status. The inspection is left open
  // ('P') and the item is again 9907, which had a button above, so the request's status is what
  // differs.
  PlantedRequest cancelled;
  cancelled.status = '3';
  const std::string other = Plant(cancelled);
  Db().Execute(
      "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC) VALUES ('0001', ?, '001', "
      "'9900', 'P')",
      {other});
  Db().Execute(
      "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN) VALUES ('0001', ?, "
      "'001', '9907', 'P')",
      {other});
  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  // The window was opened before this request was planted, so the button is clicked before Pick
  // looks for it.
  ASSERT_TRUE(Robot().Click("sbtVerificar"));
  ASSERT_TRUE(Pick(other));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  ASSERT_TRUE(GoToItem("9907"));
  EXPECT_EQ(Button("CDRESPINSPEC"), ui::TColumnButtonStyle::None);
  Robot().Press(ui::VK_INSERT);
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse) << "a cancelled request takes no new item";
  EXPECT_EQ(Robot().Errors(), Strings{});
}

// Names in place of codes, acceptance icons 2 pixels from the left with olive transparent, and the
// answer types by their texts.
TEST_F(ItemsGrid, PaintingShowsNamesIconsAndAnswerTypes) {
  // One item for each acceptance, so each of the three icons is drawn once.
  const std::string number = PlantItems("", 'P', {{"9901", 'S'}, {"9907", 'N'}, {"9908", 'P'}});
  Db().Execute(
      "UPDATE ITEMINSAUDIT SET CDRESPINSPEC = '00001', CDOPERADOR = ? WHERE NRAUDITORIA = ? AND CDINSPECAO = '9901'",
      {kOperator, number});
  ShowInspections(number);
  ui::TRecordingCanvas canvas;
  ui::PaintControlTree(Grid(), canvas, {0, 0});
  // Text drawn later at the same corner replaces the earlier one, leaving what a person would
  // finally see in the cell.
  std::map<std::pair<int, int>, std::string> texts;  // (row top, column left): the last text drawn there
  std::vector<ui::TBitmap> icons;
  for (const auto& call : canvas.Calls()) {
    if (call.op == "TextRect") texts[{call.rect.Top, call.rect.Left}] = call.text;
    if (call.op == "BrushCopy") {
      icons.push_back(call.bitmap);
      EXPECT_EQ(call.transparent, ui::clOlive);
      EXPECT_EQ(call.rect.Left, Grid().CellRect(0, 0, canvas).Left + 2);
    }
  }
  auto cell = [&](const char* code, const char* field) {
    const ui::TRect r = Grid().CellRect(RowOf(code), Grid().ColumnIndexOf(field), canvas);
    // A cell where no text was drawn yields an empty string, so a missing drawing fails the
    // comparison.
    return texts[{r.Top, r.Left}];
  };
  EXPECT_EQ(cell("9901", "CDARVINSPEC"), "Faixa de 10 a 20");
  EXPECT_EQ(cell("9901", "CDRESPINSPEC"), "Dentro da faixa");
  EXPECT_EQ(cell("9901", "CDOPERADOR"), At("9901", "NMOPERADOR"));
  // Without this, the comparison above would also pass if both the name and the painted text were
  // empty.
  EXPECT_FALSE(At("9901", "NMOPERADOR").empty());
  EXPECT_EQ(cell("9901", "IDTPRESPINSP"), "Valor");
  EXPECT_EQ(cell("9907", "IDTPRESPINSP"), "Texto Padrão");
  EXPECT_EQ(cell("9908", "IDTPRESPINSP"), "Informado");
  // Icons are compared in drawing order, which follows the rows: S, N, then P.
  EXPECT_EQ(icons, (std::vector<ui::TBitmap>{Window().imgOK.Picture(), Window().imgCancela.Picture(),
                                             Window().imgPendente.Picture()}));
}

TEST_F(ItemsGrid, TheWindowsDeleteButtonDeletesTheFocusedGridsItem) {
  const std::string number = PlantAllItems();
  ShowInspections(number);
  ASSERT_TRUE(GoToItem("9908"));
  // The confirmation is answered in advance, since the question comes up during the click.
  Robot().AnswerYes();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(RowOf("9908"), -1);
  // The item was planted with acceptance 'P', so an empty result means the row is gone and not
  // merely blank.
  EXPECT_EQ(StoredItem(number, "9908", "IDOPCACEITIN"), "") << "deleted on the server";
  EXPECT_EQ(Inspections().RecordCount(), 1) << "the request inspection stays";
}

}  // namespace
}  // namespace moduletest
