/*
 * Checks an unbound date editor with a fixed day, month and year mask. GetDate turns the text into
 * a day number, 0 for blank or -1 for anything that is no usable date. CheckValidDate builds on
 * that: blank and good dates pass, while a bad one takes the focus and throws, and when called
 * from OnExit that keeps the user in the editor. The robot types and tabs as a user would, so the
 * order of focus, typing and leaving matters.
 */
#include "platform/lib/TDateEditPlus.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/lib/Errors.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TRobot.h"

namespace lib {
namespace {

// A period as the filter and report windows hold it: leaving a date editor checks its date.
class PeriodForm : public ui::TForm {
 public:
  PeriodForm() : ui::TForm(nullptr, "frmPeriodo") {
    // An exception thrown here stops the focus change, which is how a bad date holds the user in
    // the editor.
    depIni.OnExit = [this](ui::TComponent&) { depIni.CheckValidDate(); };
    depIni.SetValidDateColor(ui::clBlue);
  }
  TDateEditPlus& depIni = Make<TDateEditPlus>("depIni", this);
  ui::TEdit& edtOutro = Make<ui::TEdit>("edtOutro", this);
};

class DateEditPlusTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  ui::TRobot robot;
  PeriodForm form;
};

struct TypedCase {
  const char* name;
  const char* typed;  // digits typed into the empty mask
  const char* raw;    // the text as shown
  // Days before day zero have negative numbers, which would clash with -1 as the mark for bad
  // text. So 01/01/1800, a real calendar date, is refused as well.
  double value;       // GetDate
  bool leaves;        // CheckValidDate on exit lets the focus go
};

const double kMarco5 = db::EncodeDate(2026, 3, 5);

// Columns: case, typed, shown text, value, leaves.
const TypedCase kTyped[] = {
    {"full_date", "05032026", "05/03/2026", kMarco5, true},
    {"two_digit_year", "050326", "05/03/26  ", kMarco5, true},
    {"nothing_typed", "", "  /  /    ", 0, true},
    {"impossible_day", "31022026", "31/02/2026", -1, false},
    {"month_thirteen", "01132026", "01/13/2026", -1, false},
    {"year_missing", "0503", "05/03/    ", -1, false},
    {"before_day_zero", "01011800", "01/01/1800", -1, false},
};

TEST_F(DateEditPlusTest, TypedTextGivesItsValueAndOnlyDatesOrBlankLeave) {
  for (const TypedCase& c : kTyped) {
    SCOPED_TRACE(c.name);
    // The cases share one form, so the dialogs and text left by the case before must go first.
    robot.Dialogs().ClearShown();
    form.depIni.SetText("");
    // The blank case has nothing to type and only takes the focus, so that leaving still runs the
    // exit check.
    ASSERT_TRUE(*c.typed ? robot.Type("depIni", c.typed) : robot.Focus("depIni"));
    EXPECT_EQ(form.depIni.RawText(), c.raw);
    EXPECT_DOUBLE_EQ(form.depIni.GetDate(), c.value);
    EXPECT_EQ(form.depIni.IsBlank(), c.value == 0);
    robot.Tab();
    EXPECT_EQ(robot.FocusedName(), c.leaves ? "edtOutro" : "depIni");
    if (c.leaves) EXPECT_TRUE(robot.Messages().empty());
    else EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"'" + std::string(c.raw) + "' não é uma data válida."}));
    // Blue is for real dates only. The blank case follows two good dates, so it also proves that
    // the colour goes back.
    EXPECT_EQ(form.depIni.Font().Color, c.value > 0 ? ui::clBlue : ui::clWindowText);
  }
}

TEST_F(DateEditPlusTest, CheckValidDateFromElsewhereTakesTheFocusAndThrows) {
  ASSERT_TRUE(robot.Focus("edtOutro"));
  // SetText takes the impossible day without complaint; only the check below refuses it.
  form.depIni.SetText("32/01/2026");
  try {
    form.depIni.CheckValidDate();
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'32/01/2026' não é uma data válida.");
  }
  EXPECT_EQ(robot.FocusedName(), "depIni");
}

TEST_F(DateEditPlusTest, SetDateShowsTheDateAndZeroOrBelowShowsTheEmptyMask) {
  int changes = 0;
  form.depIni.OnChange = [&](ui::TComponent&) { ++changes; };
  // 0.75 of a day is 18:00, and the editor drops it.
  form.depIni.SetDate(kMarco5 + 0.75);
  EXPECT_EQ(form.depIni.Text(), "05/03/2026") << "date only";
  EXPECT_DOUBLE_EQ(form.depIni.GetDate(), kMarco5);
  EXPECT_EQ(form.depIni.DayName(), "Quinta-feira");
  form.depIni.SetDate(kMarco5);
  EXPECT_EQ(changes, 1) << "the same text fires no change";
  form.depIni.SetDate(0);
  EXPECT_TRUE(form.depIni.IsBlank());
  EXPECT_EQ(form.depIni.DayName(), "");
  form.depIni.SetDate(kMarco5);
  // Any value of 0 or less empties the editor, so -1 set here reads back as 0, not as the mark for
  // bad text.
  form.depIni.SetDate(-1);
  EXPECT_DOUBLE_EQ(form.depIni.GetDate(), 0);
  // The four changes are the first date, the blank, the date again and the blank again; the
  // repeated date in between fired none.
  EXPECT_EQ(changes, 4);
}

TEST_F(DateEditPlusTest, WeekDayNamesRunFromSunday) {
  const char* expected[] = {"Domingo",      "Segunda-feira", "Terça-feira", "Quarta-feira",
                            "Quinta-feira", "Sexta-feira",   "Sábado"};
  for (int i = 0; i < 7; ++i) {
    // Offsets 0 to 6 run from 01/03 to 07/03, one full week.
    form.depIni.SetDate(db::EncodeDate(2026, 3, 1) + i);  // 01/03/2026 was a Sunday
    EXPECT_EQ(form.depIni.DayName(), expected[i]);
  }
}

}  // namespace
}  // namespace lib
