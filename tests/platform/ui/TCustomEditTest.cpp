/*
 * Exercises masked, plain, date and rich edits by typing, pressing keys and clicking through a
 * robot, then reading back text, selection, caret and focus. The fixture shows a new form for each
 * test and counts the OnChange events of the masked edit. The robot addresses controls by name,
 * and its Type replaces the whole text while its Keys continues at the caret.
 */
#include "platform/ui/TCustomEdit.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TRichEdit.h"
#include "platform/ui/TRobot.h"

namespace ui {
namespace {

// Having several edits gives the focus somewhere to go when a test tries to leave medTeste.
class EditForm : public TForm {
 public:
  EditForm() : TForm(nullptr, "frmEdit") {}
  TMaskEdit& medTeste = Make<TMaskEdit>("medTeste", this);
  TEdit& edtOutro = Make<TEdit>("edtOutro", this);
  TDateEdit& depData = Make<TDateEdit>("depData", this);
  TRichEdit& rchTexto = Make<TRichEdit>("rchTexto", this);
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    // Only medTeste is counted; typing in the other edits leaves changes at 0.
    form.medTeste.OnChange = [this](TComponent&) { ++changes; };
  }
  TRobot robot;
  EditForm form;
  int changes = 0;
};

// The masks the windows use: what an untouched edit reads, and what typing gives.
TEST_F(EditTest, MasksOfTheWindows) {
  struct Case {
    const char* name;
    const char* mask;
    const char* untouched;  // Text() of an untouched edit
    const char* typed;      // typed after selecting everything
    const char* text;       // Text() afterwards
  };
  // After the first semicolon, 1 keeps the literals in Text and 0 leaves them out; the last part
  // is the blank character. Blanks count towards the length, so 123 in ten positions reads as 123
  // and seven spaces. Characters that do not fit are dropped: 9.99.999 has six digit positions, so
  // 1020301 gives 102030.
  const Case cases[] = {
      {"time", "99:99;1; ", "  :  ", "1234", "12:34"},
      {"time_partial", "99:99;1; ", "  :  ", "12", "12:  "},
      {"time_letters_refused", "99:99;1; ", "  :  ", "1a2", "12:  "},
      {"request_number", "9999999999;0; ", "          ", "123", "123       "},
      {"sub_lot", "999;0; ", "   ", "4567", "456"},
      {"one_letter", "l;0; ", " ", "7x", "x"},
      {"tree_code", "9.99.999;0; ", "      ", "1020301", "102030"},
      {"company_registration", "99.999.999/9999-99;0; ", "              ", "12345678000195", "12345678000195"},
      {"person_registration", "999.999.999-99;0; ", "           ", "12345678909", "12345678909"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask is removed before the text is cleared, so nothing typed in the previous case is
    // carried into the new mask.
    form.medTeste.SetEditMask("");
    form.medTeste.SetText("");
    form.medTeste.SetEditMask(c.mask);
    EXPECT_EQ(form.medTeste.Text(), c.untouched);
    ASSERT_TRUE(robot.Type("medTeste", c.typed));
    EXPECT_EQ(form.medTeste.Text(), c.text);
  }
  // This reads what the last case left behind, so person_registration must stay at the end of the
  // table.
  EXPECT_EQ(form.medTeste.EditText(), "123.456.789-09") << "the shown text keeps the literals";
}

TEST_F(EditTest, BackspaceAndDeleteBlankPositionsWithoutShiftingThem) {
  form.medTeste.SetEditMask("99:99;1; ");
  ASSERT_TRUE(robot.Type("medTeste", "1234"));
  // The caret is after the last digit, so Backspace blanks the 4. Delete after Home then blanks
  // the 1, while the 2, the colon and the 3 keep their places.
  robot.Press(VK_BACK);
  EXPECT_EQ(form.medTeste.Text(), "12:3 ");
  robot.Press(VK_HOME);
  robot.Press(VK_DELETE);
  EXPECT_EQ(form.medTeste.Text(), " 2:3 ");
}

TEST_F(EditTest, OnChangeFiresForEachChangeOfTheTextAndNotForTheSameText) {
  form.medTeste.SetText("abc");
  EXPECT_EQ(changes, 1);
  form.medTeste.SetText("abc");
  EXPECT_EQ(changes, 1);
  // The x replaces the whole of abc as one change and the y is a second, taking the count from 1
  // to 3.
  ASSERT_TRUE(robot.Type("medTeste", "xy"));
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(form.medTeste.Modified);
  robot.Press(VK_ESCAPE);  // takes back what was typed since entering
  EXPECT_EQ(form.medTeste.Text(), "abc");
  // Escape undoes both typed characters but counts as a single change.
  EXPECT_EQ(changes, 4);
  form.medTeste.SetEditMask("99:99;1; ");
  EXPECT_EQ(changes, 5) << "a new mask reshapes the text";
}

TEST_F(EditTest, ReadOnlyAndMaxLengthLimitTyping) {
  form.medTeste.MaxLength = 3;
  // Type succeeds even when characters are refused. Only a, b and c get in, each with one
  // OnChange; the refused keys and the z typed while read-only add none, so the count ends at 3.
  ASSERT_TRUE(robot.Type("medTeste", "abcdef"));
  EXPECT_EQ(form.medTeste.Text(), "abc");
  form.medTeste.SetReadOnly(true);
  ASSERT_TRUE(robot.Type("medTeste", "z"));
  EXPECT_EQ(form.medTeste.Text(), "abc");
  EXPECT_EQ(changes, 3);
}

TEST_F(EditTest, TypingReplacesTheSelectionAndKeepsUtf8Characters) {
  ASSERT_TRUE(robot.Type("edtOutro", "Inspeção"));
  EXPECT_EQ(form.edtOutro.Text(), "Inspeção");
  // Backspace removes the final o, and Keys then adds to what is left instead of replacing it.
  robot.Press(VK_BACK);
  robot.Keys("ões");
  EXPECT_EQ(form.edtOutro.Text(), "Inspeçãões");
  ASSERT_TRUE(robot.Type("edtOutro", "Ok"));
  EXPECT_EQ(form.edtOutro.Text(), "Ok");
}

TEST_F(EditTest, RequiredMaskPositionLeftBlankKeepsTheFocus) {
  // A 0 in the mask is a position that must be filled, while a 9 may stay blank.
  form.medTeste.SetEditMask("00:00;1;_");
  // One digit leaves three required positions blank, so the click on the other edit fails and the
  // robot keeps the message.
  ASSERT_TRUE(robot.Type("medTeste", "1"));
  EXPECT_FALSE(robot.Click("edtOutro"));
  EXPECT_EQ(robot.FocusedName(), "medTeste");
  EXPECT_EQ(robot.LastMessage(), "Valor informado inválido. Use Esc para desfazer as alterações.");
  // Keys carries on after the 1 and completes 12:34, which lets the focus leave.
  robot.Keys("234");
  EXPECT_TRUE(robot.Click("edtOutro"));
}

TEST_F(EditTest, DateEditReadsDayCounts) {
  EXPECT_EQ(form.depData.Text(), "  /  /    ");
  // Date() has three kinds of result: 0 for a blank edit, a negative number for text that is not a
  // date, such as 31 February below, and otherwise the day count.
  EXPECT_EQ(form.depData.Date(), 0);
  ASSERT_TRUE(robot.Type("depData", "05032026"));
  EXPECT_EQ(form.depData.Text(), "05/03/2026");
  EXPECT_EQ(form.depData.Date(), db::EncodeDate(2026, 3, 5));
  ASSERT_TRUE(robot.Type("depData", "31022026"));
  EXPECT_LT(form.depData.Date(), 0) << "not a date";
  ASSERT_TRUE(robot.PickDate("depData", db::EncodeDate(2025, 12, 24)));
  EXPECT_EQ(form.depData.Text(), "24/12/2025");
  form.depData.SetShowTime(true);
  // The time is the fraction of a day added to the day count, and is shown because SetShowTime is
  // on.
  form.depData.SetDate(db::EncodeDate(2026, 1, 2) + db::EncodeTime(14, 7));
  EXPECT_EQ(form.depData.Text(), "02/01/2026 14:07");
  form.depData.SetDate(0);
  EXPECT_TRUE(form.depData.IsBlank());
}

TEST_F(EditTest, RichEditTakesEnterAsANewLine) {
  ASSERT_TRUE(robot.Type("rchTexto", "linha 1"));
  robot.Press(VK_RETURN);
  robot.Keys("linha 2");
  EXPECT_EQ(form.rchTexto.Lines(), (std::vector<std::string>{"linha 1", "linha 2"}));
  form.rchTexto.SetReadOnly(true);
  // In a read-only edit Enter adds no line and does not move the focus either.
  robot.Press(VK_RETURN);
  EXPECT_EQ(robot.FocusedName(), "rchTexto");
  EXPECT_EQ(form.rchTexto.Lines().size(), 2u);
}

// Shift with the arrows, Home and End moves the caret and keeps the anchor; a plain arrow drops
// the selection at its side; Ctrl+A selects everything with the caret at the end.
TEST_F(EditTest, CaretAndSelectionFollowTheKeys) {
  // Holds one key and the state expected after it. selStart is the lower end of the selection
  // whichever way it was made, so caret is checked separately: it may be at either end.
  struct Step {
    TKey key;
    TShiftState shift;
    int selStart, selLength, caret;
  };
  struct Case {
    const char* name;
    int startCaret;
    std::vector<Step> steps;
  };
  // In ShiftRightCrossesTheAnchor the anchor is 3: Left selects 2 to 3, Right returns to an empty
  // selection at 3, and Right again selects 3 to 4. In PlainArrowDropsTheSelection the selection
  // is 3 to 5 with the caret at 3, and a plain Right goes to 5, the right side, not to 4.
  const Case cases[] = {
      {"ShiftLeftTwice", 4, {{VK_LEFT, ssShift, 3, 1, 3}, {VK_LEFT, ssShift, 2, 2, 2}}},
      {"ShiftRightThenBack",
       1,
       {{VK_RIGHT, ssShift, 1, 1, 2}, {VK_RIGHT, ssShift, 1, 2, 3}, {VK_LEFT, ssShift, 1, 1, 2}}},
      {"ShiftRightCrossesTheAnchor",
       3,
       {{VK_LEFT, ssShift, 2, 1, 2}, {VK_RIGHT, ssShift, 3, 0, 3}, {VK_RIGHT, ssShift, 3, 1, 4}}},
      {"ShiftHomeAndShiftEnd", 2, {{VK_HOME, ssShift, 0, 2, 0}, {VK_END, ssShift, 2, 4, 6}}},
      {"PlainArrowDropsTheSelection",
       5,
       {{VK_LEFT, ssShift, 4, 1, 4}, {VK_LEFT, ssShift, 3, 2, 3}, {VK_RIGHT, 0, 5, 0, 5}}},
      {"ClampedAtTheEnds",
       6,
       {{VK_RIGHT, ssShift, 6, 0, 6}, {VK_END, 0, 6, 0, 6}, {VK_HOME, 0, 0, 0, 0}, {VK_LEFT, ssShift, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Retyping the word gives each case the same six characters, and SetSel then places the caret
    // with nothing selected.
    ASSERT_TRUE(robot.Type("edtOutro", "Pedido"));
    form.edtOutro.SetSel(c.startCaret);
    for (const Step& s : c.steps) {
      ASSERT_TRUE(robot.Press(s.key, s.shift));
      EXPECT_EQ(form.edtOutro.SelStart(), s.selStart);
      EXPECT_EQ(form.edtOutro.SelLength(), s.selLength);
      EXPECT_EQ(form.edtOutro.CaretPos(), s.caret);
    }
  }
  ASSERT_TRUE(robot.Press(TKey('A'), ssCtrl));
  EXPECT_EQ(form.edtOutro.SelLength(), 6);
  EXPECT_EQ(form.edtOutro.CaretPos(), 6);
  ASSERT_TRUE(robot.Keys("X"));
  EXPECT_EQ(form.edtOutro.Text(), "X");
}

// A selection made from the right (caret at its start) is replaced by typing as any other.
TEST_F(EditTest, TypingReplacesASelectionMadeBackwards) {
  ASSERT_TRUE(robot.Type("edtOutro", "Pedido"));
  // The first argument is the anchor and the second the caret, so the selection covers positions 1
  // to 4. Typing a leaves P, a and do, with the caret after the a at 2.
  form.edtOutro.SelectRange(4, 1);
  EXPECT_EQ(form.edtOutro.SelText(), "edi");
  EXPECT_EQ(form.edtOutro.CaretPos(), 1);
  ASSERT_TRUE(robot.Keys("a"));
  EXPECT_EQ(form.edtOutro.Text(), "Pado");
  EXPECT_EQ(form.edtOutro.CaretPos(), 2);
}

}  // namespace
}  // namespace ui
