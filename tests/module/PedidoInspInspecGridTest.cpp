#include <gtest/gtest.h>

#include <map>

#include "PedidoInspInspecFixture.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TRecordingCanvas.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

// The grid over a request with four inspections: concluded with every item accepted ('S'), concluded
// with one refused ('N'), open ('P') and concluded otherwise (blank situation).
class InspecGrid : public PedidoInspInspecFixture {
 protected:
  void SetUp() override {
    PedidoInspInspecFixture::SetUp();
    PlantedRequest r;
    r.inspections = {{'S', "SS"}, {'N', "SN"}, {'P', "SP"}, {' ', "SS"}};
    number_ = Plant(r);
    ShowInspections(number_);
  }
  ui::TDBGrid& Grid() { return Window().dbgInspecAudit; }
  bool Editing() { return (Grid().Options() & ui::dgEditing) != 0; }
  ui::TColumnButtonStyle Button(const char* field) { return Grid().Column(Grid().ColumnIndexOf(field)).ButtonStyle(); }
  std::vector<ui::TCanvasCall> Paint() {
    ui::TRecordingCanvas canvas;
    ui::PaintControlTree(Grid(), canvas, {0, 0});
    return canvas.Calls();
  }

  std::string number_;
};

TEST_F(InspecGrid, ColumnsInTheirOrderWithTitlesWidthsAndButtons) {
  struct Expected {
    const char* field;
    const char* title;
    int width;  // 0: the default
    bool readOnly;
    ui::TColumnButtonStyle button;
  } const columns[] = {
      {"IDINSPCONC", "Sit.", 20, true, ui::TColumnButtonStyle::None},
      {"CDARVINSPEC", "Inspeção", 190, false, ui::TColumnButtonStyle::None},
      {"DTINIRINSAUD", "Dt. Início", 0, false, ui::TColumnButtonStyle::Ellipsis},
      {"DTFINRINSAUD", "Dt. Conclusão", 0, false, ui::TColumnButtonStyle::Ellipsis},
      {"TEMPO", "Tempo Gasto", 68, false, ui::TColumnButtonStyle::None},
      {"NMOPERADOR", "Operador", 143, true, ui::TColumnButtonStyle::None},
      {"DSINSPECAUDI", "Descrição", 222, false, ui::TColumnButtonStyle::None},
  };
  ASSERT_EQ(Grid().ColumnCount(), static_cast<int>(std::size(columns)));
  for (int i = 0; i < Grid().ColumnCount(); ++i) {
    const ui::TColumn& c = Grid().Column(i);
    SCOPED_TRACE(columns[i].field);
    EXPECT_EQ(c.FieldName(), columns[i].field);
    EXPECT_EQ(c.TitleText(), columns[i].title);
    EXPECT_EQ(c.Width(), columns[i].width);
    EXPECT_EQ(c.ReadOnly(), columns[i].readOnly);
    EXPECT_EQ(c.ButtonStyle(), columns[i].button);
  }
  EXPECT_EQ(Grid().Column(4).Alignment(), ui::TAlignment::RightJustify);
  EXPECT_EQ(Grid().Height(), 134);
  EXPECT_EQ(Grid().Color(), ui::clInfoBk);
}

// Editing follows the column entered and the row's state; the inspection of a saved row never takes
// typing and its column has a button only while a row is inserted.
TEST_F(InspecGrid, TheColumnEntryRuleAndTheInspectionButtonFollowTheState) {
  struct Rule {
    const char* field;
    bool browsing;   // editing on, on a saved row
    bool inserting;  // editing on, on a new row
  } const rules[] = {
      {"IDINSPCONC", false, false}, {"CDARVINSPEC", false, true}, {"DTINIRINSAUD", true, true},
      {"DTFINRINSAUD", true, true}, {"TEMPO", false, false},      {"NMOPERADOR", true, true},
      {"DSINSPECAUDI", true, true},
  };
  for (const auto& r : rules) {
    SCOPED_TRACE(r.field);
    ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", r.field));
    EXPECT_EQ(Editing(), r.browsing);
  }
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "CDARVINSPEC"));
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 2));
  EXPECT_FALSE(Editing()) << "re-applied after a scroll";

  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::Ellipsis);
  for (const auto& r : rules) {
    SCOPED_TRACE(r.field);
    ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", r.field));
    EXPECT_EQ(Editing(), r.inserting);
  }
  ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);
  ASSERT_TRUE(TypeInto("DSINSPECAUDI", "Turno da tarde"));
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_EQ(Button("CDARVINSPEC"), ui::TColumnButtonStyle::None);
}

// Leaving a new row's inspection column checks the code without requiring one; a wrong code keeps
// the person in the column.
TEST_F(InspecGrid, LeavingTheInspectionColumnChecksTheCode) {
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_TRUE(Robot().GridColumn("dbgInspecAudit", "DTINIRINSAUD")) << "a blank code passes";
  EXPECT_TRUE(Robot().Messages().empty());
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "CDARVINSPEC"));
  ASSERT_TRUE(Robot().GridType("dbgInspecAudit", "0302"));
  EXPECT_FALSE(Robot().GridColumn("dbgInspecAudit", "DTINIRINSAUD"));
  EXPECT_EQ(Robot().LastMessage(), "Inspeção não cadastrada ou inativa.");
  EXPECT_EQ(FocusedColumn(), "CDARVINSPEC");
  // Picked from the list instead, the code passes.
  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().GridEllipsis("dbgInspecAudit"));
  EXPECT_TRUE(Robot().GridColumn("dbgInspecAudit", "DTINIRINSAUD"));
  EXPECT_EQ(Field("CDINSPECAO"), Window().Lookups->qryInspecaoCDINSPECAO.AsString());
  EXPECT_FALSE(Field("NMINSPECAO").empty());
}

TEST_F(InspecGrid, LeavingAFilledConclusionShowsTheConcludingOperatorAtOnce) {
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 2));
  ASSERT_TRUE(Pick("DTFINRINSAUD", At(12, 0)));
  EXPECT_EQ(Field("NMOPERADOR"), "");
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "DSINSPECAUDI"));
  EXPECT_EQ(Field("CDOPECONCINS"), kOperator);
  EXPECT_EQ(Field("NMOPERADOR"), Zelmora::NomeOperador());
}

// The picker: mode "O" on the current moment for the conclusion, the start on today at 00:00; a
// closed picker changes nothing but leaves the row in edit.
TEST_F(InspecGrid, TheDateTimePickerModuleAnswersThroughItsCell) {
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 2));
  ASSERT_TRUE(Pick("DTINIRINSAUD", 0));
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_NEAR(Inspections().FieldByName("DTINIRINSAUD").AsDateTime(), At(9, 0), 1e-9) << "unchanged";
  const ui::TDialogRecord opened = Robot().Dialogs().Shown().back();
  EXPECT_EQ(opened.kind, ui::TDialogKind::DateTime);
  EXPECT_EQ(opened.text, "");
  EXPECT_EQ(opened.initial, std::floor(server::kDemoAnchorDay)) << "the start opens on today, its time to be typed";

  ASSERT_TRUE(Pick("DTFINRINSAUD", At(10, 30)));
  EXPECT_EQ(Robot().Dialogs().Shown().back().text, "O");
  EXPECT_NEAR(Robot().Dialogs().Shown().back().initial, server::kDemoAnchorDay, 1e-9) << "the server's current moment";
  EXPECT_NEAR(Inspections().FieldByName("DTFINRINSAUD").AsDateTime(), At(10, 30), 1e-9);
}

// A digit in the conclusion column opens the picker for an operator holding "CINS" (the row goes
// into edit); a letter does nothing special, and without the right a digit is only typed.
TEST_F(InspecGrid, ADigitInTheConclusionColumnOpensThePicker) {
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 2));
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "DTFINRINSAUD"));
  Robot().AnswerDateTime(At(14, 0));
  Robot().Press(static_cast<ui::TKey>('5'));
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::DateTime), 1);
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_NEAR(Inspections().FieldByName("DTFINRINSAUD").AsDateTime(), At(14, 0), 1e-9);
  EXPECT_FALSE(Grid().EditorMode()) << "the digit went to the picker, not into the cell";
  Robot().AnswerCancel();
  Robot().Press(ui::VK_NUMPAD0 + 7);
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::DateTime), 2) << "the numeric keypad too";
  Robot().Press(static_cast<ui::TKey>('A'));
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::DateTime), 2);
  ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
  ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
  ASSERT_EQ(State(), db::TDataSetState::Browse);

  LoginAs("000000000005");
  Robot().Press(static_cast<ui::TKey>('5'));
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::DateTime), 2) << "no picker without the right";
  EXPECT_TRUE(Grid().EditorMode());
}

TEST_F(InspecGrid, AltPageKeysCycleThroughTheTabsThreeAreas) {
  ASSERT_TRUE(Robot().Focus("dbgInspecAudit"));
  Strings down, up;
  for (int i = 0; i < 3; ++i) {
    Robot().Press(ui::VK_NEXT, ui::ssAlt);
    down.push_back(Robot().FocusedName());
  }
  for (int i = 0; i < 3; ++i) {
    Robot().Press(ui::VK_PRIOR, ui::ssAlt);
    up.push_back(Robot().FocusedName());
  }
  EXPECT_EQ(down, (Strings{"dbgItem", "dbrDesc", "dbgInspecAudit"}));
  EXPECT_EQ(up, (Strings{"dbrDesc", "dbgItem", "dbgInspecAudit"}));

  ASSERT_TRUE(TypeInto("DSINSPECAUDI", "Em edição"));
  Robot().Press(ui::VK_NEXT, ui::ssAlt);
  EXPECT_EQ(Robot().FocusedName(), "dbgInspecAudit") << "ignored while the row is edited";
}

// Situations as icons (2 pixels from the cell's left, olive transparent; none for a blank one), and
// the inspection's name in place of its tree code.
TEST_F(InspecGrid, PaintingShowsSituationIconsAndInspectionNames) {
  std::vector<ui::TBitmap> icons;
  std::map<int, ui::TCanvasCall> lastText;  // the last text drawn into each row's inspection cell
  const ui::TRecordingCanvas measure;       // cells are placed by the text sizes of the painting canvas
  const ui::TRect first = Grid().CellRect(0, 1, measure);
  for (const auto& call : Paint()) {
    if (call.op == "BrushCopy") {
      icons.push_back(call.bitmap);
      EXPECT_EQ(call.transparent, ui::clOlive);
      EXPECT_EQ(call.rect.Left, Grid().CellRect(0, 0, measure).Left + 2);
    }
    if (call.op == "TextRect" && call.rect.Left == first.Left) lastText[call.rect.Top] = call;
  }
  EXPECT_EQ(icons, (std::vector<ui::TBitmap>{Window().imgOK.Picture(), Window().imgCancela.Picture(),
                                             Window().imgPendente.Picture()}));
  ASSERT_EQ(lastText.count(first.Top), 1u);
  const ui::TCanvasCall& name = lastText[first.Top];
  EXPECT_EQ(name.text, Field("NMINSPECAO"));
  EXPECT_EQ(name.x, first.Left + 3);
  EXPECT_EQ(name.y, first.Top + 3);

  // A new row being typed shows its tree code, once its name is known too.
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().GridEllipsis("dbgInspecAudit"));
  ASSERT_TRUE(Robot().GridType("dbgInspecAudit", Field("CDARVINSPEC")));
  ASSERT_TRUE(Grid().EditorMode());
  const ui::TRect current = Grid().CellRect(Grid().Row(), 1, measure);
  bool codeShown = false;
  for (const auto& call : Paint())
    if (call.op == "TextRect" && call.rect.Top == current.Top && call.rect.Left == current.Left)
      codeShown = codeShown || call.text == Inspections().FieldByName("CDARVINSPEC").DisplayText();
  EXPECT_TRUE(codeShown);
}

TEST_F(InspecGrid, TheWindowsDeleteButtonDeletesTheFocusedGridsInspection) {
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 1));
  Robot().AnswerNo();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Inspections().RecordCount(), 4) << "not confirmed";
  Robot().AnswerYes();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Inspections().RecordCount(), 3);
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(NRINSPECAUDI) FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {number_}),
            "001,003,004");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ? AND NRINSPECAUDI = '002'", {number_}), "0");
}

}  // namespace
}  // namespace moduletest
