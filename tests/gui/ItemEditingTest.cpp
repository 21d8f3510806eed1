#include <QAbstractButton>
#include <QMessageBox>

#include <gmock/gmock.h>

#include "GuiFixture.h"
#include "tests/module/PedidoInspItemsFixture.h"

namespace guitest {
namespace {

// The items tab of a planted request with every kind of item, on the screen.
class ItemEditingTest : public GuiFixtureOn<moduletest::PedidoInspItemsFixture> {
 protected:
  void SetUp() override {
    GuiFixtureOn::SetUp();
    spy_.Wrap(Server().Server().Operations(), "SetGeraTarefas");
  }
  // Enters the module, picks the request and shows its items tab by a click on the tab.
  void ShowItemsOnScreen(const std::string& number) {
    EnterOnScreen();
    ASSERT_GE(ClickRow(number, 1), 0);
    ChooseTab(2);
    ASSERT_EQ(Robot().ActivePageName("pgcPadrao"), "tshItemAna");
  }
  // Clicks the cell of an item's column and types into it, without leaving it.
  void TypeInCell(const std::string& code, const char* field, const QString& text) {
    ClickCell(Window().dbgItem, RowOf(code), field);
    ASSERT_EQ(ItemColumn(), field);
    Keys(Window(), text);
  }
  // The message of the next message box, answered with Enter.
  void AnswerNextBox(std::string& text) {
    WhenDialog([&text](QWidget& box) {
      if (auto* m = qobject_cast<QMessageBox*>(&box)) text = m->text().toStdString();
      QTest::keyClick(&box, Qt::Key_Return);
    });
  }
  int TaskRuns() const {
    int n = 0;
    for (const auto& c : spy_.Calls()) n += c.operation == "SetGeraTarefas";
    return n;
  }
};

// A command that reads the list again, given while a result is still being typed in its cell,
// saves that result with its checks first and comes back to the same request; a result the
// checks refuse keeps the command from running and stays in its cell to be corrected.
TEST_F(ItemEditingTest, ACommandThatReloadsSavesTheTypedResultFirstOrWaits) {
  Plant(moduletest::PlantedRequest());  // another request in the list, where the typing must not go
  const std::string number = PlantAllItems();
  ShowItemsOnScreen(number);
  TfrmPedidoInsp& w = Window();

  // Each row: how the command is given, the measured item typed into, a result outside its answers
  // and one inside.
  struct Command {
    const char* name;
    std::function<void()> give;
    const char* item;
    const char* refused;
    const char* accepted;
  } const commands[] = {
      {"Ctrl+A", [&] { Key(w, Qt::Key_A, Qt::ControlModifier); }, "9901", "25", "15"},
      {"botão Gerar Tarefas", [&] { Click(Control(w, "sbtGeraTarefa")); }, "9902", "5", "25"},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    const int runs = TaskRuns();

    // Refused by the checks: nothing runs, the text stays typed where it was.
    TypeInCell(command.item, "VRRESPINSAUD", command.refused);
    std::string message;
    AnswerNextBox(message);
    command.give();
    EXPECT_EQ(message, "Não há resposta cadastrada para a inspeção de acordo com o valor informado.");
    EXPECT_EQ(TaskRuns(), runs);
    EXPECT_EQ(Current("NRAUDITORIA"), number);
    EXPECT_EQ(Items().State(), db::TDataSetState::Edit);
    EXPECT_EQ(Item("CDINSPECAO"), command.item);
    EXPECT_EQ(ItemColumn(), "VRRESPINSAUD");
    EXPECT_EQ(w.dbgItem.EditorText(), command.refused);
    EXPECT_EQ(StoredItem(number, command.item, "VRRESPINSAUD"), "");

    // Corrected in the same cell: saved and judged, then the command runs on the same request.
    for (size_t i = 0; i < std::string(command.refused).size(); ++i) Key(w, Qt::Key_Backspace);
    Keys(w, command.accepted);
    command.give();
    EXPECT_EQ(TaskRuns(), runs + 1);
    EXPECT_EQ(std::stod(StoredItem(number, command.item, "VRRESPINSAUD")), std::stod(command.accepted));
    EXPECT_NE(StoredItem(number, command.item, "IDOPCACEITIN"), "P");
    EXPECT_EQ(Current("NRAUDITORIA"), number);
    EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
    EXPECT_FALSE(w.dbgItem.EditorMode());
  }
}

// Closing the window on screen while a result is typed asks in Portuguese; Esc stays with the
// typing kept, "Sim" saves the result and closes.
TEST_F(ItemEditingTest, ClosingWithATypedResultAsksWhetherToSaveIt) {
  const std::string number = PlantAllItems();
  ShowItemsOnScreen(number);
  TfrmPedidoInsp& w = Window();
  TypeInCell("9901", "VRRESPINSAUD", "12");

  std::string question;
  std::vector<std::string> buttons;
  WhenDialog([&](QWidget& box) {
    auto* m = qobject_cast<QMessageBox*>(&box);
    ASSERT_TRUE(m);
    question = m->text().toStdString();
    for (QAbstractButton* b : m->buttons()) buttons.push_back(b->text().remove('&').toStdString());
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  Click(Control(w, "sbtFechar"));
  EXPECT_EQ(question, "Há alterações não gravadas. Deseja gravá-las antes de fechar?");
  EXPECT_THAT(buttons, ::testing::UnorderedElementsAre("Sim", "Não", "Cancelar"));
  ASSERT_EQ(Cli_MXT04400::frmPedidoInsp, &w) << "Esc stays";
  EXPECT_EQ(w.dbgItem.EditorText(), "12");
  EXPECT_EQ(Items().State(), db::TDataSetState::Edit);

  WhenDialog([](QWidget& box) {
    for (QAbstractButton* b : qobject_cast<QMessageBox*>(&box)->buttons())
      if (b->text().remove('&') == "Sim") QTest::mouseClick(b, Qt::LeftButton);
  });
  Click(Control(w, "sbtFechar"));
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
  EXPECT_EQ(std::stod(StoredItem(number, "9901", "VRRESPINSAUD")), 12);
}

// In a cell's editor Shift with the arrows, Home and End selects as in the header's edits, and
// typing replaces the selection.
TEST_F(ItemEditingTest, ShiftSelectsInACellsEditorAndTypingReplacesIt) {
  const std::string number = PlantAllItems();
  ShowItemsOnScreen(number);
  TfrmPedidoInsp& w = Window();
  TypeInCell("9901", "VRRESPINSAUD", "12345");
  Key(w, Qt::Key_Home);
  Key(w, Qt::Key_Right, Qt::ShiftModifier);
  Key(w, Qt::Key_Right, Qt::ShiftModifier);
  Keys(w, "9");
  EXPECT_EQ(w.dbgItem.EditorText(), "9345");
  Key(w, Qt::Key_End, Qt::ShiftModifier);
  Keys(w, "1");
  EXPECT_EQ(w.dbgItem.EditorText(), "91");
  Key(w, Qt::Key_Left, Qt::ShiftModifier);
  Keys(w, "5,");
  EXPECT_EQ(w.dbgItem.EditorText(), "95,");
  Key(w, Qt::Key_Home, Qt::ShiftModifier);
  Keys(w, "15");
  EXPECT_EQ(w.dbgItem.EditorText(), "15");
  EXPECT_EQ(ItemColumn(), "VRRESPINSAUD") << "the selection keys stay in the cell";
  Key(w, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Items().FieldByName("VRRESPINSAUD").AsFloat(), 15);
}

// Plainly wrong input is refused on screen with a message box that says why: a negative sample
// count, and a conclusion typed into the picker a day past the server's clock (10/03/2025 12:00).
TEST_F(ItemEditingTest, ANegativeCountAndAConclusionInTheFutureAreRefused) {
  const std::string number = PlantAllItems();
  ShowItemsOnScreen(number);
  TfrmPedidoInsp& w = Window();
  TypeInCell("9909", "VRRESPINSAUD", "-5");
  std::string message;
  AnswerNextBox(message);
  Key(w, Qt::Key_Tab);
  EXPECT_EQ(message, "Resultado deve ser maior ou igual a zero.");
  EXPECT_EQ(ItemColumn(), "VRRESPINSAUD");
  EXPECT_EQ(Item("IDOPCACEITIN"), "P");
  Key(w, Qt::Key_Escape);
  Key(w, Qt::Key_Escape);
  ASSERT_EQ(Items().State(), db::TDataSetState::Browse);

  // A digit in the conclusion column opens the picker, where the moment is typed.
  ClickCell(w.dbgInspecAudit, 0, "DTFINRINSAUD");
  WhenModal("frmSeletorDataHora", [this] {
    ui::TForm& picker = *ui::Screen().ActiveForm();
    Click(Control(picker, "edtData"));
    Key(picker, Qt::Key_A, Qt::ControlModifier);
    Keys(picker, "11/03/2025");
    Click(Control(picker, "medHora"));
    Key(picker, Qt::Key_A, Qt::ControlModifier);
    Keys(picker, "1200");
    Key(picker, Qt::Key_Return);
  });
  Keys(w, "1");
  ASSERT_EQ(w.cdsInspecAudit.State(), db::TDataSetState::Edit);
  message.clear();
  AnswerNextBox(message);
  Click(Control(w, "sbtGravar"));
  EXPECT_EQ(message, "Data de conclusão não pode ser posterior à data e hora do servidor: 10/03/2025 12:00.");
  EXPECT_EQ(w.cdsInspecAudit.State(), db::TDataSetState::Edit);
  EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD"), "");
  Key(w, Qt::Key_Escape);
}

}  // namespace
}  // namespace guitest
