#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>

#include <gmock/gmock.h>

#include "GuiFixture.h"
#include "platform/db/DateTime.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/TDialogService.h"

namespace guitest {
namespace {

class DialogsTest : public GuiFixture {};

// The date-time picker comes up as a window of the screen; the person types the moment and
// confirms with Enter; a bad hour is refused with a message box and the picker stays open.
TEST_F(DialogsTest, DateTimePickerIsTypedAndConfirmedOnScreen) {
  bool refused = false;
  WhenModal("frmSeletorDataHora", [&] {
    ui::TForm& picker = *ui::Screen().ActiveForm();
    Click(*dynamic_cast<ui::TControl*>(picker.FindComponent("edtData")));
    Key(picker, Qt::Key_A, Qt::ControlModifier);
    Keys(picker, "05/03/2026");
    Click(*dynamic_cast<ui::TControl*>(picker.FindComponent("medHora")));
    Key(picker, Qt::Key_A, Qt::ControlModifier);
    Keys(picker, "2507");
    WhenDialog([&](QWidget& box) {
      refused = true;
      QTest::keyClick(&box, Qt::Key_Return);
    });
    Key(picker, Qt::Key_Return);
    ASSERT_TRUE(picker.Visible());
    Click(*dynamic_cast<ui::TControl*>(picker.FindComponent("medHora")));
    Key(picker, Qt::Key_A, Qt::ControlModifier);
    Keys(picker, "1430");
    Key(picker, Qt::Key_Return);
  });
  std::optional<double> moment;
  Screen().Act([&] { moment = ui::Dialogs().PickDateTime("Início", 0); });
  EXPECT_TRUE(refused);
  ASSERT_TRUE(moment);
  EXPECT_DOUBLE_EQ(*moment, db::EncodeDate(2026, 3, 5) + db::EncodeTime(14, 30));
}

// Qt's own dialogs speak Portuguese: the "save as" prompt's buttons are "OK" and "Cancelar", and
// Escape cancels it.
TEST_F(DialogsTest, QtsOwnDialogTextsAreInPortuguese) {
  std::vector<std::string> buttons;
  WhenDialog([&](QWidget& dialog) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) buttons.push_back(b->text().toStdString());
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  std::optional<std::string> typed;
  Screen().Act([&] { typed = ui::Dialogs().PromptText("Salvar como PDF", "Arquivo:", "relatorio.pdf"); });
  EXPECT_FALSE(typed);
  EXPECT_THAT(buttons, ::testing::UnorderedElementsAre("OK", "Cancelar"));
}

}  // namespace
}  // namespace guitest
