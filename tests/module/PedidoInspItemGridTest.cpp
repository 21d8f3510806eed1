/*
 * Checks what the item grid lets a person do and what it draws: which cells take typing, which
 * columns carry a button, the texts and icons painted, and when the focus may leave. Typing and
 * buttons are read from the grid's options and column styles after moving the current cell.
 * Drawing is checked by painting the grid onto a recording canvas and searching the recorded
 * calls. Requests, and stored changes to their items, are planted in the database before the items
 * are shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PedidoInspItemFixture.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TRecordingCanvas.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class ItemGrid : public PedidoInspItemFixture {
 protected:
  // The option belongs to the whole grid and is switched as the current cell moves, so the answer
  // holds only for the row and column the grid stands on now.
  bool Editable() { return (Window().dbgItem.Options() & ui::dgEditing) != 0; }
  ui::TColumnButtonStyle Button(const char* field) {
    ui::TDBGrid& grid = Window().dbgItem;
    return grid.Column(grid.ColumnIndexOf(field)).ButtonStyle();
  }
  // The texts painted on the item grid.
  Strings PaintedTexts() {
    // Every text drawn is kept, even one painted over later in the same cell, so a text found
    // absent was not drawn at all.
    ui::TRecordingCanvas canvas;
    ui::PaintControlTree(Window().dbgItem, canvas, {0, 0});
    Strings texts;
    for (const auto& call : canvas.Calls())
      if (call.op == "TextRect") texts.push_back(call.text);
    return texts;
  }
};

// Which cell takes typing, column by column, for each answer type and plan state.
TEST_F(ItemGrid, EachColumnIsEditableOnlyForTheAnswerTypesThatUseIt) {
  struct Row {
    const char* name;
    const char* lot;  // "" none
    double quantity;
    const char* tree;
    const char* editable;  // the columns that take typing, of those listed in kColumns
  };
  // The expected lists name the columns in this order, joined by one space.
  static const char* kColumns[] = {"IDOPCACEITIN", "IDTPRESPINSP", "CDARVINSPEC", "VRRESPINSAUD",
                                   "CDRESPINSPEC", "DSOBSINSAUDI", "Limite",      "CDOPERADOR"};
  // CDOPERADOR takes typing for every item here. A sampled item takes a count only when its plan
  // applies: a lot of 120 units is covered, while a lot of 5, below the plan's minimum of 8, or no
  // lot at all leaves DSOBSINSAUDI to be typed instead.
  static const Row kRows[] = {
      {"measured", "LTGRD1", 120, "0106001", "VRRESPINSAUD CDOPERADOR"},
      {"standard_answer", "LTGRD1", 120, "0106002", "CDRESPINSPEC CDOPERADOR"},
      {"sampled_with_plan", "LTGRD1", 120, "0106003", "VRRESPINSAUD CDOPERADOR"},
      {"sampled_lot_outside_the_plan", "LTGRD2", 5, "0106003", "DSOBSINSAUDI CDOPERADOR"},
      {"sampled_without_lot", "", 0, "0106003", "DSOBSINSAUDI CDOPERADOR"},
      {"sample_type_without_plan", "LTGRD1", 120, "0106004", "DSOBSINSAUDI CDOPERADOR"},
      {"informed", "LTGRD1", 120, "0106005", "DSOBSINSAUDI CDOPERADOR"},
  };
  std::map<std::string, std::string> requests;
  for (const Row& row : kRows) {
    if (requests.count(row.lot)) continue;
    Cacau c;
    c.lot = row.lot;
    c.quantity = row.quantity;
    requests[row.lot] = PlantCacau(c);
  }
  OpenList();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Pick(requests[row.lot]));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
    ASSERT_TRUE(Robot().Focus("dbgItem"));
    ASSERT_TRUE(ToItem(row.tree));
    std::string editable;
    for (const char* column : kColumns) {
      ASSERT_TRUE(Robot().GridColumn("dbgItem", column));
      if (Editable()) editable += (editable.empty() ? "" : " ") + std::string(column);
    }
    EXPECT_EQ(editable, row.editable);
    // Moving to the next row re-applies the rule to the column the person stands in.
    ASSERT_TRUE(Robot().GridColumn("dbgItem", "VRRESPINSAUD"));
    // No column is entered after this move, so only the row change can switch typing off. When the
    // grid already stands on 0106002, entering the column has given the same result.
    ASSERT_TRUE(ToItem("0106002"));
    EXPECT_FALSE(Editable()) << "a standard-answer item takes no result";
  }
}

TEST_F(ItemGrid, ButtonsAndTheDescriptionFollowTheItemAndItsState) {
  const std::string number = PlantCacau();
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106001"));
  EXPECT_EQ(Button("CDRESPINSPEC"), ui::TColumnButtonStyle::None) << "a measured answer is typed";
  ASSERT_TRUE(ToItem("0106002"));
  EXPECT_EQ(Button("CDRESPINSPEC"), ui::TColumnButtonStyle::Ellipsis);
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);
  EXPECT_TRUE(Robot().IsEnabled("dbrDesc"));

  ASSERT_TRUE(TypeItem("CDRESPINSPEC", "1"));
  EXPECT_EQ(Items().State(), db::TDataSetState::Edit);
  EXPECT_FALSE(Robot().IsEnabled("dbrDesc")) << "the description is read while browsing only";
  // After typing, the first Escape closes the cell editor and the next one cancels the item's
  // edit.
  Robot().GridEscape("dbgItem");
  Robot().GridEscape("dbgItem");
  EXPECT_TRUE(Robot().IsEnabled("dbrDesc"));

  // A new item picks its inspection among the last-level ones under the request inspection.
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_EQ(FocusedItemColumn(), "CDARVINSPEC");
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::Ellipsis);
  EXPECT_TRUE(Editable());
  // Choices count from 0, so 5 is the sixth inspection, 0106006. The list also offers inspections
  // the request already has, so the duplicate is refused only on leaving the column.
  Robot().AnswerPick(5);
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Robot().Dialogs().Shown().back().caption, "Inspeção");
  EXPECT_EQ(Window().Lookups->qryInspUltNv.RecordCount(), 6);
  EXPECT_EQ(Item("CDARVINSPEC"), "0106006");
  EXPECT_EQ(Item("IDTPRESPINSP"), "VALR");
  EXPECT_FALSE(Robot().Tab()) << "the chosen inspection is an item already";
  EXPECT_EQ(Robot().LastMessage(), "Inspeção já cadastrada.");
  // Nothing was typed into the cell this time, so a single Escape drops the new item.
  Robot().GridEscape("dbgItem");
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);

  // The operator lookup lists every operator and copies the chosen one.
  ASSERT_TRUE(Robot().GridColumn("dbgItem", "CDOPERADOR"));
  Robot().AnswerPick(1);
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Items().State(), db::TDataSetState::Edit);
  // The lookup still stands on the chosen record after the dialog closes, so its fields give the
  // expected values.
  EXPECT_EQ(Item("CDOPERADOR"), Window().Lookups->qryOperadorCDOPERADOR.AsString());
  EXPECT_EQ(Item("NMOPERADOR"), Window().Lookups->qryOperadorNMOPERADOR.AsString());
}

// Names stand in for codes, answer types for their codes.
TEST_F(ItemGrid, CellsShowNamesAndAnswerTypeTexts) {
  const std::string number = PlantCacau();
  Db().Execute(
      "UPDATE ITEMINSAUDIT SET CDRESPINSPEC = '00001', IDOPCACEITIN = 'S', CDOPERADOR = ? WHERE NRAUDITORIA = ?"
      " AND CDINSPECAO = (SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0106002')",
      {kOperator, number});
  ShowItems(number);
  const Strings texts = PaintedTexts();
  // Compares whole cell texts, not parts of them.
  auto shown = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
  EXPECT_TRUE(shown("Temperatura do palete (°C)"));
  EXPECT_TRUE(shown("Valor"));
  EXPECT_TRUE(shown("Texto Padrão"));
  EXPECT_TRUE(shown("Informado"));
  EXPECT_TRUE(
      shown(Value("SELECT NMRESPINSPEC FROM RESPOSINSPEC WHERE CDINSPECAO ="
                  " (SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0106002') AND CDRESPINSPEC = '00001'")));
  EXPECT_TRUE(shown(Value("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = ?", {kOperator})));
  EXPECT_FALSE(shown("0106001")) << "the tree code stays hidden behind the name";
}

// The acceptance column shows the item's picture, none for an unknown code; the other areas are
// left with Alt+Page only while no item is being edited.
TEST_F(ItemGrid, AcceptanceIconsAndAltPageFollowTheItems) {
  const std::string number = PlantCacau();
  Db().Execute(
      "UPDATE ITEMINSAUDIT SET IDOPCACEITIN = CASE CDINSPECAO WHEN (SELECT CDINSPECAO FROM INSPECAO WHERE"
      " CDARVINSPEC = '0106001') THEN 'S' WHEN (SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0106002')"
      " THEN 'N' ELSE 'P' END"
      " WHERE NRAUDITORIA = ?",
      {number});
  ShowItems(number);
  // A code the system never stores, as another program might leave it.
  ASSERT_TRUE(ToItem("0106003"));
  // The code is set in the client dataset only and never posted. It is painted while pending and
  // cancelled right after, because the Alt+Page checks below need a grid that is not being edited.
  Robot().Act([&] {
    Items().Edit();
    Items().FieldByName("IDOPCACEITIN").SetAsString("X");
  });
  ui::TRecordingCanvas canvas;
  ui::PaintControlTree(Window().dbgItem, canvas, {0, 0});
  Robot().Act([&] { Items().Cancel(); });
  // One entry per grid row, 0106001 to 0106006; the null one stands for the unknown code given to
  // 0106003.
  std::vector<const ui::TBitmap*> pictures = {
      &Window().imgOK.Picture(),       &Window().imgCancela.Picture(),  nullptr,
      &Window().imgPendente.Picture(), &Window().imgPendente.Picture(), &Window().imgPendente.Picture()};
  const auto& calls = canvas.Calls();
  const int column = Window().dbgItem.ColumnIndexOf("IDOPCACEITIN");
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    const ui::TRect cell = Window().dbgItem.CellRect(row, column, canvas);
    const ui::TCanvasCall* icon = nullptr;
    // An icon is recognised by its place, at the cell's top and 2 pixels from its left, so the
    // pointer stays null when none was drawn there.
    for (const auto& call : calls)
      if (call.op == "BrushCopy" && call.rect.Top == cell.Top && call.rect.Left == cell.Left + 2) icon = &call;
    if (!pictures[row]) {
      EXPECT_EQ(icon, nullptr) << "an unknown acceptance shows no picture";
      continue;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transparent, ui::clOlive);
    EXPECT_EQ(icon->rect.Bottom, cell.Bottom);
    EXPECT_EQ(icon->bitmap.Width(), pictures[row]->Width());
  }

  Robot().Press(ui::VK_NEXT, ui::ssAlt);
  EXPECT_EQ(Robot().FocusedName(), "dbrDesc");
  Robot().Press(ui::VK_PRIOR, ui::ssAlt);
  EXPECT_EQ(Robot().FocusedName(), "dbgItem");
  // 0106005 is an informed item, so its DSOBSINSAUDI accepts the typing that puts the row into
  // edit.
  ASSERT_TRUE(ToItem("0106005"));
  ASSERT_TRUE(TypeItem("DSOBSINSAUDI", "Em edição"));
  Robot().Press(ui::VK_NEXT, ui::ssAlt);
  EXPECT_EQ(Robot().FocusedName(), "dbgItem") << "an item being edited keeps the focus";
}

}  // namespace
}  // namespace moduletest
