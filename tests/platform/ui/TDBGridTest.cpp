#include "platform/ui/TDBGrid.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/db/Errors.h"
#include "platform/ui/TRecordingCanvas.h"
#include "platform/ui/TRobot.h"

namespace ui {
namespace {

using demo::DemoForm;
using db::TDataSetState;
using Strings = std::vector<std::string>;

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    ASSERT_TRUE(robot.ChooseTab("tshGrade"));
    ASSERT_TRUE(robot.GridClick("dbgItens", 0, 0));
  }
  TDBGrid& grid() { return form.dbgItens; }
  db::TField& Field(const char* name) { return form.cdsItens.FieldByName(name); }
  TRobot robot;
  DemoForm form;
};

TEST_F(GridTest, ColumnsShowFieldsAndTitles) {
  EXPECT_EQ(grid().ColumnCount(), 4);
  EXPECT_EQ(grid().Column(0).TitleText(), "Código");
  EXPECT_EQ(grid().Column(1).TitleText(), "Nome") << "from the field's label";
  EXPECT_EQ(grid().CellText(1, 1), "Porca");
  EXPECT_EQ(grid().CellText(0, 2), "10");
  EXPECT_EQ(grid().ColumnIndexOf("qtde"), 2);
}

TEST_F(GridTest, MovingBetweenColumnsRunsColumnExitThenEnter) {
  Strings log;
  grid().OnColExit = [&](TComponent&) { log.push_back("exit " + grid().SelectedField()->FieldName); };
  grid().OnColEnter = [&](TComponent&) { log.push_back("enter " + grid().SelectedField()->FieldName); };
  ASSERT_TRUE(robot.GridColumn("dbgItens", "QTDE"));
  robot.Tab();
  robot.Press(VK_LEFT);
  EXPECT_EQ(log, (Strings{"exit CODIGO", "enter QTDE", "exit QTDE", "enter DATA", "exit DATA", "enter QTDE"}));
  EXPECT_EQ(grid().SelectedIndex(), 2);
}

TEST_F(GridTest, ColumnExitThatThrowsKeepsTheColumn) {
  grid().OnColExit = [&](TComponent&) {
    if (grid().SelectedField()->FieldName == "NOME" && Field("NOME").AsString().empty())
      throw db::Exception("Nome deve ser informado.");
  };
  ASSERT_TRUE(robot.GridColumn("dbgItens", "NOME"));
  robot.Press(VK_F2);
  robot.Press(VK_END);
  for (int i = 0; i < 8; ++i) robot.Press(VK_BACK);
  EXPECT_FALSE(robot.Tab());
  EXPECT_EQ(grid().SelectedIndex(), 1);
  EXPECT_EQ(robot.Messages(), Strings{"Nome deve ser informado."});
  EXPECT_FALSE(robot.GridClick("dbgItens", 0, 3));
  EXPECT_EQ(grid().SelectedIndex(), 1);
  robot.GridType("dbgItens", "Rebite");
  EXPECT_TRUE(robot.Tab());
  EXPECT_EQ(grid().SelectedIndex(), 2);
  EXPECT_EQ(Field("NOME").AsString(), "Rebite");
}

TEST_F(GridTest, TypingEditsTheRecordOnlyWhileEditingIsOn) {
  grid().Options &= ~dgEditing;
  robot.GridType("dbgItens", "9");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_FALSE(grid().EditorMode());
  EXPECT_EQ(Field("CODIGO").AsString(), "001");

  grid().Options |= dgEditing;
  robot.GridType("dbgItens", "9");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_TRUE(grid().EditorMode());
  EXPECT_EQ(grid().EditorText(), "9") << "the first character replaces the cell";
  grid().Column(0).ReadOnly = true;
  robot.Keys("8");
  EXPECT_EQ(grid().EditorText(), "9") << "a read-only column takes nothing";
}

TEST_F(GridTest, MovingToAnotherRowPostsThePendingEdit) {
  robot.GridType("dbgItens", "010");
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(grid().CellText(0, 0), "010");
  EXPECT_EQ(grid().Row(), 2);
}

TEST_F(GridTest, RefusedPostKeepsTheRowAndTheEdit) {
  form.cdsItens.BeforePost = [](db::TDataSet&) { throw db::Exception("Quantidade deve ser informada."); };
  robot.GridType("dbgItens", "010");
  EXPECT_FALSE(robot.Press(VK_DOWN));
  EXPECT_EQ(grid().Row(), 0);
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_EQ(Field("CODIGO").AsString(), "010");
  EXPECT_EQ(robot.LastMessage(), "Quantidade deve ser informada.");
}

TEST_F(GridTest, DeleteAsksAndAnswerNoKeepsTheRow) {
  robot.AnswerNo();
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
  ASSERT_EQ(robot.Dialogs().Shown().size(), 1u);
  EXPECT_EQ(robot.Dialogs().Shown()[0].text, "Excluir registro?");
  robot.AnswerYes();
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 2);
  EXPECT_EQ(grid().CellText(0, 0), "002");
  grid().Options &= ~dgConfirmDelete;
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 1);
  EXPECT_EQ(robot.Dialogs().Shown().size(), 2u);
}

TEST_F(GridTest, InsertEscapeAndDownAtTheEnd) {
  robot.GridInsert("dbgItens");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Insert);
  robot.GridEscape("dbgItens");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  robot.Press(VK_DOWN);
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Insert) << "down on the last row appends";
  robot.Press(VK_DOWN);
  EXPECT_EQ(form.cdsItens.DisplayRowCount(), 4) << "an untouched new row is not appended twice";
  robot.Press(VK_UP);
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
}

// Leaving an untouched new row drops it, so the clicked record ends one row higher: the click
// still reached it.
TEST_F(GridTest, ClickBelowAnUntouchedNewRowReachesTheClickedRecord) {
  robot.GridInsert("dbgItens");
  ASSERT_EQ(form.cdsItens.DisplayRowCount(), 4);
  EXPECT_TRUE(robot.GridClick("dbgItens", 2, 1));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(Field("NOME").AsString(), "Porca");
  EXPECT_EQ(grid().Row(), 1);
}

TEST_F(GridTest, TopRowFollowsTheCurrentRowAsTheGridScrolls) {
  grid().SetHeight(grid().DefaultRowHeight * 3 + 4);  // titles and two rows
  ASSERT_EQ(grid().VisibleRowCount(), 2);
  EXPECT_EQ(grid().TopRow(), 0);
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  EXPECT_EQ(grid().TopRow(), 1);
  TRecordingCanvas canvas;
  EXPECT_EQ(grid().CellRect(2, 0, canvas).Top, grid().CellRect(1, 0, canvas).Bottom + 1);
  robot.Press(VK_UP);
  EXPECT_EQ(grid().TopRow(), 1) << "row 1 is still shown";
  robot.Press(VK_UP);
  EXPECT_EQ(grid().TopRow(), 0);
  grid().SetHeight(300);
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  EXPECT_EQ(grid().TopRow(), 0) << "every row fits";
}

TEST_F(GridTest, EllipsisButtonRunsOnlyOnItsColumn) {
  int clicks = 0;
  grid().OnEditButtonClick = [&](TComponent&) { ++clicks; };
  EXPECT_FALSE(robot.GridEllipsis("dbgItens"));
  ASSERT_TRUE(robot.GridColumn("dbgItens", "DATA"));
  EXPECT_TRUE(robot.GridEllipsis("dbgItens"));
  robot.Press(VK_RETURN, ssCtrl);
  EXPECT_EQ(clicks, 2);
}

TEST_F(GridTest, MaskedColumnTypesThroughTheFieldsMask) {
  Field("DATA").EditMask = "!99/99/9999;1; ";
  ASSERT_TRUE(robot.GridColumn("dbgItens", "DATA"));
  robot.GridType("dbgItens", "01042026");
  EXPECT_EQ(grid().EditorText(), "01/04/2026");
  robot.Press(VK_RETURN);
  EXPECT_EQ(Field("DATA").AsDateTime(), db::EncodeDate(2026, 4, 1));
}

// The grid paints each cell itself first; OnDrawColumnCell then paints over it on the same canvas,
// reading the row being painted.
TEST_F(GridTest, OwnerDrawingRunsAfterTheGridsOwnPaintingOfEachCell) {
  Strings drawn;
  grid().OnDrawColumnCell = [&](TComponent&, const TRect& rect, int, TColumn& column, TGridDrawState state) {
    if (column.FieldName != "NOME") return;
    drawn.push_back(Field("NOME").AsString() + ((state & gdSelected) ? " selected" : ""));
    grid().Canvas()->FillRect(rect);
    grid().Canvas()->TextRect(rect, rect.Left + 3, rect.Top + 3, "*" + Field("NOME").AsString());
  };
  ASSERT_TRUE(robot.GridClick("dbgItens", 1, 1));
  TRecordingCanvas canvas;
  grid().Paint(canvas);
  EXPECT_EQ(drawn, (Strings{"Parafuso", "Porca selected", "Arruela"}));
  const auto& calls = canvas.Calls();
  TRect cell = grid().CellRect(1, 1, canvas);
  auto at = [&](const std::string& op, const std::string& text) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].op == op && calls[i].rect == cell && calls[i].text == text) return static_cast<int>(i);
    return -1;
  };
  int own = at("TextRect", "Porca");
  int fill = at("FillRect", "");
  int custom = at("TextRect", "*Porca");
  ASSERT_GE(own, 0) << canvas.Dump();
  EXPECT_LT(own, fill);
  EXPECT_EQ(fill + 1, custom);
  EXPECT_EQ(calls[own].brush, clHighlight);
  EXPECT_EQ(calls[custom].x, cell.Left + 3);
}

TEST_F(GridTest, StatusIconDrawnWithOliveAsTheBrush) {
  TBitmap icon = demo::QuestionIcon();
  grid().OnDrawColumnCell = [&](TComponent&, const TRect& rect, int, TColumn& column, TGridDrawState) {
    if (column.FieldName != "CODIGO") return;
    TCanvas& c = *grid().Canvas();
    c.FillRect(rect);
    c.BrushCopy(Bounds(rect.Left + 2, rect.Top, icon.Width(), rect.Height()), icon, {0, 0, 16, 16}, clOlive);
  };
  TRecordingCanvas canvas;
  grid().Paint(canvas);
  int copies = 0;
  for (const auto& call : canvas.Calls())
    if (call.op == "BrushCopy") {
      ++copies;
      EXPECT_EQ(call.transparent, clOlive);
      EXPECT_EQ(call.rect.Width(), 16);
      EXPECT_EQ(call.rect.Height(), grid().DefaultRowHeight);
    }
  EXPECT_EQ(copies, 3);
}

}  // namespace
}  // namespace ui
