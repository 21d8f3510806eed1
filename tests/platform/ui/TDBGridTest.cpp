#include "platform/ui/TDBGrid.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/db/Errors.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/TBitmapCanvas.h"
#include "platform/ui/TRecordingCanvas.h"
#include "platform/ui/TRobot.h"

namespace ui {
namespace {

using db::TDataSetState;
using demo::DemoForm;
using Strings = std::vector<std::string>;

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    // The grid sits on this tab, so the tab is chosen before the click. A failed ASSERT in SetUp
    // keeps GoogleTest from running the test body on a wrong starting cell.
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
  // CellText takes the row first and the column second, both from zero: (1, 1) is the second
  // record's NOME and (0, 2) the first record's QTDE.
  EXPECT_EQ(grid().CellText(1, 1), "Porca");
  EXPECT_EQ(grid().CellText(0, 2), "10");
  // The lookup ignores case: "qtde" finds the QTDE column.
  EXPECT_EQ(grid().ColumnIndexOf("qtde"), 2);
}

TEST_F(GridTest, MovingBetweenColumnsRunsColumnExitThenEnter) {
  Strings log;
  // Both handlers read SelectedField, so the log also proves when the selection moves: the exit
  // handler still sees the old column and the enter handler already sees the new one.
  grid().OnColExit = [&](TComponent&) { log.push_back("exit " + grid().SelectedField()->FieldName); };
  grid().OnColEnter = [&](TComponent&) { log.push_back("enter " + grid().SelectedField()->FieldName); };
  ASSERT_TRUE(robot.GridColumn("dbgItens", "QTDE"));
  robot.Tab();
  robot.Press(VK_LEFT);
  // The jump from column 0 to column 2 raises no events for NOME in between; Tab then goes on to
  // DATA and the left arrow comes back.
  EXPECT_EQ(log, (Strings{"exit CODIGO", "enter QTDE", "exit QTDE", "enter DATA", "exit DATA", "enter QTDE"}));
  EXPECT_EQ(grid().SelectedIndex(), 2);
}

// Tab walks the cells; Ctrl+Tab leaves the grid for the next control, keeping its column.
TEST_F(GridTest, CtrlTabLeavesTheGrid) {
  ASSERT_TRUE(robot.GridColumn("dbgItens", "QTDE"));
  robot.Press(VK_TAB, ssCtrl);
  EXPECT_NE(robot.FocusedName(), "dbgItens");
  EXPECT_EQ(grid().SelectedIndex(), 2);
  robot.ShiftTab();
  EXPECT_EQ(robot.FocusedName(), "dbgItens");
}

TEST_F(GridTest, ColumnExitThatThrowsKeepsTheColumn) {
  grid().OnColExit = [&](TComponent&) {
    // The field can be empty here only if the cell editor's text is written to it before OnColExit
    // runs. The check on the column name lets the other columns be left freely.
    if (grid().SelectedField()->FieldName == "NOME" && Field("NOME").AsString().empty())
      throw db::Exception("Nome deve ser informado.");
  };
  ASSERT_TRUE(robot.GridColumn("dbgItens", "NOME"));
  // F2 opens the editor on the existing text instead of replacing it, End puts the caret last, and
  // eight backspaces remove the eight letters of "Parafuso".
  robot.Press(VK_F2);
  robot.Press(VK_END);
  for (int i = 0; i < 8; ++i) robot.Press(VK_BACK);
  EXPECT_FALSE(robot.Tab());
  EXPECT_EQ(grid().SelectedIndex(), 1);
  EXPECT_EQ(robot.Messages(), Strings{"Nome deve ser informado."});
  // A click on another cell of the same row has to pass the same exit handler, so it is refused as
  // Tab was.
  EXPECT_FALSE(robot.GridClick("dbgItens", 0, 3));
  EXPECT_EQ(grid().SelectedIndex(), 1);
  robot.GridType("dbgItens", "Rebite");
  EXPECT_TRUE(robot.Tab());
  EXPECT_EQ(grid().SelectedIndex(), 2);
  EXPECT_EQ(Field("NOME").AsString(), "Rebite");
}

TEST_F(GridTest, TypingEditsTheRecordOnlyWhileEditingIsOn) {
  // The same key goes to the same cell before and after the option changes, so the option alone
  // accounts for the different outcome.
  grid().SetOption(dgEditing, false);
  robot.GridType("dbgItens", "9");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_FALSE(grid().EditorMode());
  EXPECT_EQ(Field("CODIGO").AsString(), "001");

  grid().SetOption(dgEditing, true);
  robot.GridType("dbgItens", "9");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_TRUE(grid().EditorMode());
  EXPECT_EQ(grid().EditorText(), "9") << "the first character replaces the cell";
  grid().Column(0).SetReadOnly(true);
  robot.Keys("8");
  EXPECT_EQ(grid().EditorText(), "9") << "a read-only column takes nothing";
}

TEST_F(GridTest, MovingToAnotherRowPostsThePendingEdit) {
  robot.GridType("dbgItens", "010");
  // The typed "010" is still in the cell editor at this point; the move has to write it to the
  // field and post the record before row 2 becomes current.
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(grid().CellText(0, 0), "010");
  EXPECT_EQ(grid().Row(), 2);
}

TEST_F(GridTest, RefusedPostKeepsTheRowAndTheEdit) {
  form.cdsItens.BeforePost = [](db::TDataSet&) { throw db::Exception("Quantidade deve ser informada."); };
  robot.GridType("dbgItens", "010");
  // The editor's text reaches the field before BeforePost throws, which is why the field holds
  // "010" while the dataset stays in Edit on row 0.
  EXPECT_FALSE(robot.Press(VK_DOWN));
  EXPECT_EQ(grid().Row(), 0);
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_EQ(Field("CODIGO").AsString(), "010");
  EXPECT_EQ(robot.LastMessage(), "Quantidade deve ser informada.");
}

TEST_F(GridTest, DeleteAsksAndAnswerNoKeepsTheRow) {
  // The answer is queued before the action that asks, because the question is answered while
  // GridDelete is still running.
  robot.AnswerNo();
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
  ASSERT_EQ(robot.Dialogs().Shown().size(), 1u);
  EXPECT_EQ(robot.Dialogs().Shown()[0].text, "Excluir registro?");
  robot.AnswerYes();
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 2);
  // The deleted record was the current one, 001, so 002 moves up into row 0.
  EXPECT_EQ(grid().CellText(0, 0), "002");
  grid().SetOption(dgConfirmDelete, false);
  robot.GridDelete("dbgItens");
  EXPECT_EQ(form.cdsItens.RecordCount(), 1);
  // Two questions for three deletions: with dgConfirmDelete off the last one went through without
  // asking.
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
  // DisplayRowCount includes the new row that has not been posted: three records plus one give 4,
  // and the second Down leaves it there.
  EXPECT_EQ(form.cdsItens.DisplayRowCount(), 4) << "an untouched new row is not appended twice";
  // Moving up from the untouched row discards it instead of posting an empty record, so the count
  // is back at 3.
  robot.Press(VK_UP);
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
}

// Leaving an untouched new row drops it, so the clicked record ends one row higher: the click
// still reached it.
TEST_F(GridTest, ClickBelowAnUntouchedNewRowReachesTheClickedRecord) {
  // The new row goes in above the current first row, so the display reads new row, Parafuso,
  // Porca, Arruela. Display row 2 is therefore Porca, which becomes row 1 once the new row is
  // dropped.
  robot.GridInsert("dbgItens");
  ASSERT_EQ(form.cdsItens.DisplayRowCount(), 4);
  EXPECT_TRUE(robot.GridClick("dbgItens", 2, 1));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(Field("NOME").AsString(), "Porca");
  EXPECT_EQ(grid().Row(), 1);
}

TEST_F(GridTest, TopRowFollowsTheCurrentRowAsTheGridScrolls) {
  grid().SetHeight(grid().DefaultRowHeight() * 3 + 4);  // titles and two rows
  ASSERT_EQ(grid().VisibleRowCount(), 2);
  EXPECT_EQ(grid().TopRow(), 0);
  ASSERT_TRUE(robot.GridRow("dbgItens", 2));
  // With two rows visible, row 2 can only be shown when the top row is 1; the view moves no
  // further than it must.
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
  // CODIGO is the current column and has no button, so the call answers false and the handler must
  // not count it.
  EXPECT_FALSE(robot.GridEllipsis("dbgItens"));
  TBitmapCanvas canvas(grid().Width(), grid().Height());
  EXPECT_TRUE(grid().EditButtonRect(canvas).IsEmpty());
  ASSERT_TRUE(robot.GridColumn("dbgItens", "DATA"));
  // The button is drawn at the right of the current cell, in the button face.
  const TRect button = grid().EditButtonRect(canvas);
  ASSERT_FALSE(button.IsEmpty());
  EXPECT_EQ(button.Right, grid().CellRect(grid().Row(), grid().SelectedIndex(), canvas).Right);
  grid().Paint(canvas);
  EXPECT_EQ(canvas.Image().Pixel(button.Left + 3, button.Top + 3), ColorToRGB(clBtnFace));
  EXPECT_TRUE(robot.GridEllipsis("dbgItens"));
  robot.Press(VK_RETURN, ssCtrl);
  // One click comes from GridEllipsis on the DATA column and one from Ctrl+Enter, which raises the
  // same event.
  EXPECT_EQ(clicks, 2);
}

TEST_F(GridTest, MaskedColumnTypesThroughTheFieldsMask) {
  // The mask is set on the field and not on the grid. The 1 in its second part keeps the slashes
  // in the text, so eight typed digits read "01/04/2026", taken day first as 1 April.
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
    if (column.FieldName() != "NOME") return;
    drawn.push_back(Field("NOME").AsString() + ((state & gdSelected) ? " selected" : ""));
    grid().Canvas()->FillRect(rect);
    grid().Canvas()->TextRect(rect, rect.Left + 3, rect.Top + 3, "*" + Field("NOME").AsString());
  };
  ASSERT_TRUE(robot.GridClick("dbgItens", 1, 1));
  TRecordingCanvas canvas;
  grid().Paint(canvas);
  // While painting, the dataset answers for the row being drawn, so Field gives three different
  // names although the current record stays Porca; only that row carries gdSelected.
  EXPECT_EQ(drawn, (Strings{"Parafuso", "Porca selected", "Arruela"}));
  const auto& calls = canvas.Calls();
  TRect cell = grid().CellRect(1, 1, canvas);
  // Gives the index of the first call that matches the operation, the exact cell rectangle and the
  // text, or -1 when there is none.
  auto at = [&](const std::string& op, const std::string& text) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].op == op && calls[i].rect == cell && calls[i].text == text) return static_cast<int>(i);
    return -1;
  };
  int own = at("TextRect", "Porca");
  int fill = at("FillRect", "");
  int custom = at("TextRect", "*Porca");
  // Checking own alone is enough: a missing fill would be -1 and fail the order check below, and a
  // missing custom text could not equal fill + 1. As at finds the first match, the order check
  // also means the grid issued no FillRect on this exact rectangle before its own text.
  ASSERT_GE(own, 0) << canvas.Dump();
  EXPECT_LT(own, fill);
  EXPECT_EQ(fill + 1, custom);
  EXPECT_EQ(calls[own].brush, clHighlight);
  EXPECT_EQ(calls[custom].x, cell.Left + 3);
}

TEST_F(GridTest, StatusIconDrawnWithOliveAsTheBrush) {
  TBitmap icon = demo::QuestionIcon();
  grid().OnDrawColumnCell = [&](TComponent&, const TRect& rect, int, TColumn& column, TGridDrawState) {
    if (column.FieldName() != "CODIGO") return;
    TCanvas& c = *grid().Canvas();
    c.FillRect(rect);
    // The 16 by 16 icon is stretched to the row's height. BrushCopy puts the canvas brush in place
    // of the colour named last, so the olive parts take on the cell's background.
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
      EXPECT_EQ(call.rect.Height(), grid().DefaultRowHeight());
    }
  // One copy for each of the three records, since the handler leaves the other columns alone.
  EXPECT_EQ(copies, 3);
}

// The scroll position follows the current row: a page down moves both by a page, the last page
// stops at the end, paging up comes back; the current row is always among the rows shown.
TEST_F(GridTest, ScrollPositionKeepsTheCurrentRowInView) {
  db::DataPacket many = demo::ItemsPacket();
  // Keeps one record and repeats it up to 40. The rows are identical, so the checks below go by
  // row numbers and not by content.
  many.rows.resize(1);
  for (int i = 1; i < 40; ++i) many.rows.push_back(many.rows.front());
  form.cdsItens.SetData(many);
  form.cdsItens.First();
  ASSERT_TRUE(robot.Focus("dbgItens"));
  const int page = grid().VisibleRowCount();
  // A page above 2 keeps a page step distinct from a row step, and one below 40 makes sure some
  // rows are hidden.
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 40);
  EXPECT_EQ(grid().TopRow(), 0);
  struct Step {
    TKey key;
    int row;
  };
  // These first three targets are not clamped, so they hold while 2 * page + 1 is at most 39, that
  // is, for a page of up to 19 rows.
  std::vector<Step> steps = {{VK_NEXT, page}, {VK_NEXT, 2 * page}, {VK_DOWN, 2 * page + 1}};
  // The assignment inside the braces is what advances the loop. With a page of 10 the rows
  // expected going down are 10, 20, 21, 31 and 39, and going up 29, 19, 9 and 0.
  for (int row = 2 * page + 1; row < 39;) steps.push_back({VK_NEXT, row = std::min(39, row + page)});
  steps.push_back({VK_PRIOR, 39 - page});
  for (int row = 39 - page; row > 0;) steps.push_back({VK_PRIOR, row = std::max(0, row - page)});
  for (Step s : steps) {
    ASSERT_TRUE(robot.Press(s.key));
    EXPECT_EQ(grid().Row(), s.row);
    EXPECT_LE(grid().TopRow(), grid().Row());
    EXPECT_LT(grid().Row(), grid().TopRow() + page);
    EXPECT_LE(grid().TopRow(), 40 - page) << "never past the last page";
  }
  EXPECT_EQ(grid().TopRow(), 0);
}

// Dragging a title's edge resizes its column, with a floor; the cells after it move along.
TEST_F(GridTest, PersonResizesAColumnByItsTitleEdge) {
  const TRecordingCanvas canvas;
  const int nextLeft = grid().CellRect(0, 1, canvas).Left;
  const int width = grid().Column(0).ShownWidth(canvas);
  ASSERT_TRUE(grid().PersonResizeColumn(0, width + 30));
  EXPECT_EQ(grid().Column(0).ShownWidth(canvas), width + 30);
  EXPECT_EQ(grid().CellRect(0, 1, canvas).Left, nextLeft + 30);
  // Asking for 2 pixels is accepted but stops at the floor of 8. The refusals that follow, for a
  // column index past the last one and for the option switched off, answer false and leave that
  // width alone.
  ASSERT_TRUE(grid().PersonResizeColumn(0, 2));
  EXPECT_EQ(grid().Column(0).ShownWidth(canvas), 8);
  EXPECT_FALSE(grid().PersonResizeColumn(9, 50));
  grid().SetOption(dgColumnResize, false);
  EXPECT_FALSE(grid().PersonResizeColumn(0, 50));
  EXPECT_EQ(grid().Column(0).ShownWidth(canvas), 8);
}

// The scroll bar shows only while rows are hidden: its arrows move a row, its track a page, and
// dragging its thumb to the end shows the last page, the current row keeping its place on screen.
TEST_F(GridTest, ScrollBarMovesByRowPageAndThumb) {
  EXPECT_TRUE(grid().ScrollBarRect().IsEmpty()) << "three rows fit";
  EXPECT_FALSE(grid().PersonScrollBarClick(10));
  db::DataPacket many = demo::ItemsPacket();
  many.rows.resize(1);
  for (int i = 1; i < 40; ++i) many.rows.push_back(many.rows.front());
  form.cdsItens.SetData(many);
  form.cdsItens.First();
  const TRect bar = grid().ScrollBarRect();
  ASSERT_FALSE(bar.IsEmpty());
  EXPECT_EQ(bar.Right, grid().Width());
  const int page = grid().VisibleRowCount();
  // The arrow at either end of the bar takes 16 pixels, so the thumb travels between bar.Top + 16
  // and bar.Bottom - 16.
  EXPECT_EQ(grid().ScrollThumbRect().Top, bar.Top + 16) << "the thumb starts at the top";

  ASSERT_TRUE(grid().PersonScrollBarClick(bar.Bottom - 4));  // down arrow
  EXPECT_EQ(grid().Row(), 1);
  // The thumb moves with the rows, so its rectangle is asked for again before clicks placed
  // relative to it.
  ASSERT_TRUE(grid().PersonScrollBarClick(grid().ScrollThumbRect().Bottom + 2));  // track below the thumb
  EXPECT_EQ(grid().Row(), 1 + page);
  ASSERT_TRUE(grid().PersonScrollBarClick(bar.Top + 4));  // up arrow
  EXPECT_EQ(grid().Row(), page);
  // The click is taken, hence true, but a press on the thumb without a drag moves nothing.
  ASSERT_TRUE(grid().PersonScrollBarClick(grid().ScrollThumbRect().Top + 1));  // the thumb: nothing
  EXPECT_EQ(grid().Row(), page);

  const int shownAt = grid().Row() - grid().TopRow();
  ASSERT_TRUE(grid().PersonScrollThumbTo(bar.Bottom));
  // The highest top row is the one that still fills the page. With 40 rows and a page of 10 that
  // is 30, and a current row three below the old top lands on 33.
  EXPECT_EQ(grid().TopRow(), 40 - page);
  EXPECT_EQ(grid().Row() - grid().TopRow(), shownAt);
  EXPECT_EQ(grid().ScrollThumbRect().Bottom, bar.Bottom - 16) << "the thumb ends at the bottom";
  ASSERT_TRUE(grid().PersonScrollThumbTo(bar.Top));
  EXPECT_EQ(grid().TopRow(), 0);
}

// While a person types into a cell, the cell shows the editor's caret after the typed text, and a
// text wider than the cell scrolls so the caret stays inside it (six pixels a character here).
TEST_F(GridTest, TheCellEditorShowsItsCaretInsideTheCell) {
  grid().Column(1).SetWidth(60);
  ASSERT_TRUE(robot.GridClick("dbgItens", 0, 1));
  ASSERT_TRUE(robot.GridType("dbgItens", "Parafuso sextavado"));
  ASSERT_TRUE(grid().EditorMode());
  TRecordingCanvas canvas;
  canvas.CaretShown = true;
  grid().Paint(canvas);
  std::vector<TCanvasCall> carets, texts;
  for (const TCanvasCall& call : canvas.Calls()) {
    // The caret is recorded as a vertical line in the text colour, with equal left and right
    // edges.
    if (call.op == "Line" && call.pen == clWindowText && call.rect.Left == call.rect.Right) carets.push_back(call);
    // The tail "avado" is found both in the scrolled text and in the full one, so the same filter
    // serves either width.
    if (call.op == "TextOut" && call.text.find("avado") != std::string::npos) texts.push_back(call);
  }
  ASSERT_EQ(carets.size(), 1u);
  // Three pixels of margin and eight characters of six pixels give 51. The text has 18 characters,
  // of which only the last eight, "extavado", are shown.
  EXPECT_EQ(carets[0].rect.Left, 3 + 8 * 6) << "after the eight characters shown, inside the 60-pixel cell";
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "extavado");

  // The full text needs 3 + 18 * 6 = 111 pixels, which fits in 120, so the editor has to undo its
  // earlier scroll.
  ASSERT_TRUE(grid().PersonResizeColumn(1, 120));
  // The canvas keeps adding calls across paints; it is cleared so that the scan below sees one
  // paint only.
  canvas.Clear();
  grid().Paint(canvas);
  texts.clear();
  for (const TCanvasCall& call : canvas.Calls())
    if (call.op == "TextOut" && call.text.find("avado") != std::string::npos) texts.push_back(call);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Parafuso sextavado") << "a wider cell shows the whole text again";

  form.PersonFocus(form.dbrDesc);
  canvas.Clear();
  grid().Paint(canvas);
  for (const TCanvasCall& call : canvas.Calls())
    EXPECT_FALSE(call.op == "Line" && call.pen == clWindowText && call.rect.Left == call.rect.Right)
        << "no caret once the grid has lost the focus";
}

TEST_F(GridTest, AClickInsideTheCellEditorPlacesItsCaret) {
  grid().Column(1).SetWidth(120);
  ASSERT_TRUE(robot.GridClick("dbgItens", 0, 1));
  ASSERT_TRUE(robot.GridType("dbgItens", "Parafuso"));
  TRecordingCanvas canvas;
  const TRect cell = grid().CellRect(grid().Row(), 1, canvas);
  const int middle = cell.Top + cell.Height() / 2;
  ASSERT_TRUE(grid().PersonClickEditor({cell.Left + 3 + 4 * 6, middle}, canvas));
  ASSERT_TRUE(robot.GridType("dbgItens", "X"));
  EXPECT_EQ(grid().EditorText(), "ParaXfuso") << "typed where the click put the caret";
  ASSERT_TRUE(grid().PersonClickEditor({cell.Left + 3 + 9 * 6, middle}, canvas, true));
  ASSERT_TRUE(robot.GridType("dbgItens", "o"));
  EXPECT_EQ(grid().EditorText(), "ParaXo") << "a shift-click selected up to the end";
  EXPECT_FALSE(grid().PersonClickEditor({cell.Right + 10, middle}, canvas)) << "outside the editor's cell";
}

// Columns wider than the grid bring a bar along its bottom: the arrows and the track scroll whole
// columns and leave the current cell, a move to a column out of view scrolls it in, and the rows
// end above the bar.
TEST_F(GridTest, HorizontalBarScrollsColumnsIntoView) {
  const TRecordingCanvas canvas;
  EXPECT_TRUE(grid().HorzScrollBarRect().IsEmpty()) << "the columns fit";
  EXPECT_FALSE(grid().PersonHorzScrollBarClick(10));
  EXPECT_FALSE(grid().PersonScrollColumns(1));
  // The left edge of the first column is kept for later: after scrolling, the leftmost column
  // shown must start exactly there.
  const int rows = grid().VisibleRowCount(), first = grid().CellRect(0, 0, canvas).Left;
  for (int c = 0; c < grid().ColumnCount(); ++c) grid().Column(c).SetWidth(200);
  const TRect bar = grid().HorzScrollBarRect();
  ASSERT_FALSE(bar.IsEmpty());
  EXPECT_EQ(bar.Bottom, grid().Height());
  EXPECT_EQ(grid().VisibleRowCount(), rows - 1) << "a row's place goes to the bar";
  EXPECT_EQ(grid().HorzScrollThumbRect().Left, bar.Left + 16);

  ASSERT_TRUE(grid().PersonHorzScrollBarClick(bar.Right - 4));  // right arrow
  EXPECT_EQ(grid().LeftCol(), 1);
  EXPECT_EQ(grid().CellRect(0, 1, canvas).Left, first);
  EXPECT_EQ(grid().SelectedIndex(), 0) << "scrolling leaves the current cell";
  // Hit testing has to use the same column scroll as painting, or a click at this point would
  // still select column 0.
  EXPECT_EQ(GridHitAt(grid(), {first + 5, 30}, canvas).col, 1) << "the point falls on the column shown there";
  EXPECT_EQ(GridHitAt(grid(), {first + 5, bar.Top + 2}, canvas).part, TGridPart::HorzScrollBar);

  ASSERT_TRUE(grid().PersonHorzScrollBarClick(grid().HorzScrollThumbRect().Right + 2));  // track at the right
  // How far the columns scroll depends on the grid's width, so the value is read once here and the
  // later checks compare against it.
  const int last = grid().LeftCol();
  EXPECT_GT(last, 1);
  EXPECT_LE(grid().CellRect(0, 3, canvas).Right, grid().Width()) << "the last column in view";
  EXPECT_EQ(grid().HorzScrollThumbRect().Right, bar.Right - 16);
  ASSERT_TRUE(grid().PersonHorzScrollBarClick(bar.Right - 4));
  EXPECT_EQ(grid().LeftCol(), last) << "nothing further to show";

  ASSERT_TRUE(grid().PersonHorzScrollThumbTo(bar.Left));
  EXPECT_EQ(grid().LeftCol(), 0);
  // Column 0 is still the current one, so giving it a button makes the button visible until the
  // column is scrolled out.
  grid().Column(0).SetButtonStyle(TColumnButtonStyle::Ellipsis);
  ASSERT_FALSE(grid().EditButtonRect(canvas).IsEmpty());
  // Nine columns is more than there are; the move is clamped at the last scroll position, and
  // minus nine at 0.
  ASSERT_TRUE(grid().PersonScrollColumns(9));  // a sideways wheel
  EXPECT_EQ(grid().LeftCol(), last);
  EXPECT_TRUE(grid().EditButtonRect(canvas).IsEmpty()) << "no button over the indicator for a column scrolled out";
  ASSERT_TRUE(grid().PersonScrollColumns(-9));
  EXPECT_EQ(grid().LeftCol(), 0);
  ASSERT_TRUE(robot.Press(VK_END));
  EXPECT_EQ(grid().SelectedIndex(), 3);
  EXPECT_EQ(grid().LeftCol(), last) << "the current column scrolled into view";
  ASSERT_TRUE(robot.Press(VK_HOME));
  EXPECT_EQ(grid().LeftCol(), 0);

  ASSERT_TRUE(grid().PersonScrollColumns(9));
  // Narrowing the columns while scrolled to the right must also reset LeftCol, since without a bar
  // there would be no arrow or track to bring the first columns back.
  for (int c = 0; c < grid().ColumnCount(); ++c) grid().Column(c).SetWidth(60);
  EXPECT_TRUE(grid().HorzScrollBarRect().IsEmpty());
  EXPECT_EQ(grid().LeftCol(), 0) << "columns that fit again show from the first";
}

// Ctrl+Home and Ctrl+End go to the first and the last record and keep the column.
TEST_F(GridTest, CtrlHomeAndCtrlEndGoToTheFirstAndLastRecord) {
  ASSERT_TRUE(robot.GridClick("dbgItens", 1, 1));
  // Without Ctrl, Home and End move between columns, so the unchanged SelectedIndex is part of
  // what is checked.
  ASSERT_TRUE(robot.Press(VK_END, ssCtrl));
  EXPECT_EQ(grid().Row(), 2);
  EXPECT_EQ(grid().SelectedIndex(), 1);
  ASSERT_TRUE(robot.Press(VK_HOME, ssCtrl));
  EXPECT_EQ(grid().Row(), 0);
  EXPECT_EQ(grid().SelectedIndex(), 1);
}

// A double-click reaches OnDblClick; a control that is not enabled takes none.
TEST_F(GridTest, DoubleClickFiresOnDblClick) {
  int heard = 0;
  grid().OnDblClick = [&](TComponent&) { ++heard; };
  ASSERT_TRUE(robot.GridClick("dbgItens", 1, 0));
  EXPECT_TRUE(grid().PersonDoubleClick());
  EXPECT_EQ(heard, 1);
  grid().SetEnabled(false);
  // A disabled grid answers false, and the count staying at 1 shows that the handler was not
  // called.
  EXPECT_FALSE(grid().PersonDoubleClick());
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace ui
