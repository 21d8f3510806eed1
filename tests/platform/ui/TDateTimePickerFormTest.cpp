/*
 * Opens the modal date and time picker on a fixed moment and lets a script act as the person
 * inside it. The script is registered first and runs while the picker is open; the picker then
 * hands back the chosen moment, or nothing when it was cancelled. Input that is no valid date or
 * time is refused with a message, and the script carries on in the same open picker.
 */
#include "platform/ui/TDateTimePickerForm.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/db/DateTime.h"
#include "platform/ui/TRobot.h"

namespace ui {
namespace {

// A moment is a number of days with the time as its fraction, so date and time are simply added.
const double kOpened = db::EncodeDate(2025, 3, 10) + db::EncodeTime(14, 5);

class DateTimePicker : public ::testing::Test {
 protected:
  // Runs the picker opened on kOpened with the person's script.
  std::optional<double> Run(std::function<void(TRobot&)> script) {
    // Must come before Run, which returns only once the picker has closed.
    robot.WhenModal("frmSeletorDataHora", std::move(script));
    std::optional<double> chosen;
    robot.Act([&] { chosen = TDateTimePickerForm::Run("Data e Hora", kOpened); });
    robot.CheckAllUsed();
    return chosen;
  }
  TRobot robot;
};

TEST_F(DateTimePicker, EnterConfirmsTheMomentShownOrTyped) {
  EXPECT_EQ(Run([](TRobot& r) {
              EXPECT_EQ(r.TextOf("edtData"), "10/03/2025");
              EXPECT_EQ(r.TextOf("medHora"), "14:05");
              EXPECT_EQ(r.FocusedName(), "edtData");
              r.Press(VK_RETURN);
            }),
            kOpened);
  EXPECT_EQ(Run([](TRobot& r) {
              r.Type("edtData", "11032025");
              r.Type("medHora", "0930");
              r.Click("btnOK");
            }),
            db::EncodeDate(2025, 3, 11) + db::EncodeTime(9, 30));
}

TEST_F(DateTimePicker, EscapeAndCancelChooseNothing) {
  EXPECT_EQ(Run([](TRobot& r) { r.Press(VK_ESCAPE); }), std::nullopt);
  EXPECT_EQ(Run([](TRobot& r) {
              r.Type("medHora", "1111");
              r.Click("btnCancelar");
            }),
            std::nullopt);
}

// A wrong date or time is refused with a message and the focus on it; the picker stays open until
// the person mends it. A time left empty is midnight.
TEST_F(DateTimePicker, InvalidDatesAndTimesAreRefusedWithAMessage) {
  EXPECT_EQ(Run([](TRobot& r) {
              // Only digits are typed; the messages show the separators the edits put between
              // them.
              r.Type("edtData", "31022025");
              r.Press(VK_RETURN);
              EXPECT_EQ(r.LastMessage(), "'31/02/2025' não é uma data válida.");
              EXPECT_EQ(r.FocusedName(), "edtData");
              r.Type("edtData", "28022025");
              r.Type("medHora", "2460");
              r.Click("btnOK");
              EXPECT_EQ(r.LastMessage(), "'24:60' não é uma hora válida.");
              EXPECT_EQ(r.FocusedName(), "medHora");
              r.Type("medHora", "2359");
              r.Press(VK_RETURN);
            }),
            db::EncodeDate(2025, 2, 28) + db::EncodeTime(23, 59));
  EXPECT_EQ(Run([](TRobot& r) {
              // Emptying the time leaves the date alone as the result, since midnight adds zero to
              // it.
              r.Type("medHora", "");
              r.Press(ui::VK_BACK);
              r.Click("btnOK");
            }),
            db::EncodeDate(2025, 3, 10));
  // Both runs share the robot, and the two errors are the bad date and the bad time of the first
  // one; the empty time added none.
  EXPECT_EQ(robot.Errors().size(), 2u);
}

}  // namespace
}  // namespace ui
