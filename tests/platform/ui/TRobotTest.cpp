/*
 * Checks the robot that the form tests lean on, along with the dispatcher that turns exceptions
 * from handlers into messages. A robot call returns true when the action went through and false
 * when the form refused it, as with a disabled control or a vetoing handler; it throws
 * EScriptError when the script names something that does not exist. Answers to dialogs are queued
 * before the action that opens them. Handlers mostly log what they observe, so one comparison at
 * the end covers both the events and their order.
 */
#include "platform/ui/TRobot.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dispatcher.h"

namespace ui {
namespace {

using demo::DemoForm;
using Strings = std::vector<std::string>;

class RobotTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  TRobot robot;
  DemoForm form;
};

TEST_F(RobotTest, DispatcherSwallowsAbortShowsOtherErrorsAndPassesScriptErrors) {
  // Dispatch tells by its result whether the body ran to its end. An abort counts as not finished
  // but leaves no message.
  EXPECT_FALSE(Dispatch([] { throw db::EAbort(); }));
  EXPECT_TRUE(robot.Messages().empty());
  EXPECT_FALSE(Dispatch([] { throw db::EDatabaseError("Falha na gravação."); }));
  EXPECT_FALSE(Dispatch([] { throw std::runtime_error("conexão recusada"); }));
  // A thrown value that is no exception object has no text of its own, so a fixed message stands
  // in for it.
  EXPECT_FALSE(Dispatch([] { throw 42; }));
  EXPECT_EQ(robot.Errors(), (Strings{"Falha na gravação.", "conexão recusada", "Erro desconhecido."}));
  // Script errors pass through instead of becoming a message, so a mistake in a test fails that
  // test.
  EXPECT_THROW(Dispatch([] { throw EScriptError("roteiro"); }), EScriptError);
  EXPECT_TRUE(Dispatch([] {}));
}

TEST_F(RobotTest, ClicksReachButtonsBoxesRadiosAndSpeedButtons) {
  Strings log;
  // Reads the focus while the click is running, so the entry "filtro edtNome" shows that it had
  // not moved even then.
  form.sbtFiltro.OnClick = [&](TComponent&) { log.push_back("filtro " + robot.FocusedName()); };
  form.chbAtivo.OnClick = [&](TComponent&) {
    log.push_back(std::string("ativo ") + (form.chbAtivo.Checked() ? "1" : "0"));
  };
  form.rbtLista.OnClick = [&](TComponent&) {
    log.push_back("lista");
    // This ties the two controls together: btnSetor refuses the first click and accepts the
    // second, after rbtLista has been chosen.
    form.btnSetor.SetEnabled(form.rbtLista.Checked());
  };
  form.btnSetor.OnClick = [&](TComponent&) { log.push_back("setor"); };
  ASSERT_TRUE(robot.Focus("edtNome"));
  EXPECT_TRUE(robot.Click("sbtFiltro"));
  EXPECT_EQ(robot.FocusedName(), "edtNome") << "a speed button does not take the focus";
  EXPECT_TRUE(robot.Click("chbAtivo"));
  EXPECT_TRUE(robot.IsChecked("chbAtivo"));
  EXPECT_FALSE(robot.Click("btnSetor")) << "disabled";
  EXPECT_TRUE(robot.Click("rbtLista"));
  EXPECT_FALSE(robot.IsChecked("rbtTodos"));
  EXPECT_TRUE(robot.Click("btnSetor"));
  form.chbAtivo.SetChecked(false);  // code's change fires the click too
  EXPECT_EQ(log, (Strings{"filtro edtNome", "ativo 1", "lista", "setor", "ativo 0"}));
}

TEST_F(RobotTest, ArrowsMoveTheChoiceWithinARadioGroup) {
  int clicks = 0;
  form.rbtLista.OnClick = [&](TComponent&) { ++clicks; };
  ASSERT_TRUE(robot.Focus("rbtTodos"));
  // One arrow key moves the focus, the choice and the tab stop together, and fires a single click.
  robot.Press(VK_DOWN);
  EXPECT_EQ(robot.FocusedName(), "rbtLista");
  EXPECT_TRUE(robot.IsChecked("rbtLista"));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(form.rbtLista.TabStop());
  EXPECT_FALSE(form.rbtTodos.TabStop()) << "only the chosen radio is a tab stop";
}

TEST_F(RobotTest, TabsOnlyChangeWhenAPersonChoosesAnEnabledOne) {
  Strings log;
  form.pgcDemo.OnChanging = [&](TComponent&, bool& allow) {
    log.push_back("changing");
    // The entry is pushed first, so the first question sees a size of 1 and allows. With "change
    // tshGrade" added, the second sees 3 and refuses. The disabled tab in between asks nothing.
    allow = log.size() < 3;
  };
  form.pgcDemo.OnChange = [&](TComponent&) { log.push_back("change " + robot.ActivePageName("pgcDemo")); };
  EXPECT_TRUE(robot.ChooseTab("tshGrade"));
  EXPECT_FALSE(robot.ChooseTab("tshVazia")) << "disabled";
  EXPECT_FALSE(robot.ChooseTab("tshDados")) << "refused by OnChanging";
  EXPECT_EQ(robot.ActivePageName("pgcDemo"), "tshGrade");
  form.pgcDemo.SetActivePage(&form.tshDados);
  EXPECT_EQ(log, (Strings{"changing", "change tshGrade", "changing"})) << "code's change fires nothing";
  EXPECT_FALSE(robot.IsVisible("dbgItens"));
  EXPECT_TRUE(robot.IsVisible("edtNome"));
}

TEST_F(RobotTest, LeavingAPageThroughItsTabRunsTheFocusedControlsExit) {
  form.edtNome.OnExit = [](TComponent&) { throw db::Exception("Nome inválido."); };
  ASSERT_TRUE(robot.Focus("edtNome"));
  // Choosing another tab takes the focus from edtNome, so its failing exit keeps the page from
  // changing.
  EXPECT_FALSE(robot.ChooseTab("tshGrade"));
  EXPECT_EQ(robot.ActivePageName("pgcDemo"), "tshDados");
  EXPECT_EQ(robot.LastMessage(), "Nome inválido.");
}

TEST_F(RobotTest, MenuEntriesRunByNameOrPathAndTickAsRadioItems) {
  form.mnuGrade.OnClick = [&](TComponent&) {
    form.pgcDemo.SetActivePage(&form.tshGrade);
    form.mnuGrade.SetChecked(true);
  };
  // The path names the menu and then the entry; further down the same entry is reached by its
  // component name.
  EXPECT_TRUE(robot.ChooseMenu("Arquivo|Grade"));
  EXPECT_EQ(robot.ActivePageName("pgcDemo"), "tshGrade");
  // Ticking mnuGrade cleared mnuDados, as the two behave like radio items.
  EXPECT_TRUE(robot.IsChecked("mnuGrade"));
  EXPECT_FALSE(robot.IsChecked("mnuDados"));
  form.mnuGrade.SetEnabled(false);
  EXPECT_FALSE(robot.ChooseMenu("mnuGrade"));
  EXPECT_FALSE(robot.IsEnabled("mnuGrade"));
  EXPECT_THROW(robot.ChooseMenu("Arquivo|Sair"), EScriptError);
}

TEST_F(RobotTest, ComboPicksFireOnChangeAndLettersChooseItems) {
  Strings picked;
  form.cbbTipo.OnChange = [&](TComponent&) { picked.push_back(form.cbbTipo.Text()); };
  EXPECT_TRUE(robot.Select("cbbTipo", "Produto acabado"));
  // Up moves from "Produto acabado" to "Matéria Prima", and the letter p goes back to the item
  // that starts with it. These count as a person's choices and fire OnChange.
  robot.Press(VK_UP);
  robot.Keys("p");
  form.cbbTipo.SetItemIndex(0);  // code: no event
  EXPECT_EQ(picked, (Strings{"Produto acabado", "Matéria Prima", "Produto acabado"}));
  EXPECT_THROW(robot.Select("cbbTipo", "Outro"), EScriptError);
}

TEST_F(RobotTest, NavigatorButtonsFollowTheDatasetAndAskBeforeDeleting) {
  // The dataset starts on its first record, so there is nothing before it. After Last, Next is off
  // for the matching reason.
  EXPECT_FALSE(form.dbnItens.ButtonEnabled(TNavigateBtn::Prior));
  EXPECT_TRUE(robot.NavClick("dbnItens", TNavigateBtn::Last));
  EXPECT_EQ(form.cdsItens.FieldByName("CODIGO").AsString(), "003");
  EXPECT_FALSE(form.dbnItens.ButtonEnabled(TNavigateBtn::Next));
  EXPECT_FALSE(form.dbnItens.ButtonEnabled(TNavigateBtn::Post));
  // Queued before the click that asks. NavClick still returns true, as the button did work; the
  // refusal shows in the three records that remain.
  robot.AnswerNo();
  EXPECT_TRUE(robot.NavClick("dbnItens", TNavigateBtn::Delete));
  EXPECT_EQ(form.cdsItens.RecordCount(), 3);
  EXPECT_TRUE(robot.NavClick("dbnItens", TNavigateBtn::Edit));
  EXPECT_TRUE(form.dbnItens.ButtonEnabled(TNavigateBtn::Cancel));
}

TEST_F(RobotTest, ReadsTheScreen) {
  form.edtNome.SetText("Ana");
  EXPECT_EQ(robot.TextOf("edtNome"), "Ana");
  // An empty masked edit shows its mask with blanks in it, not an empty text.
  EXPECT_EQ(robot.TextOf("medHora"), "  :  ");
  EXPECT_EQ(robot.TextOf("dbtNome"), "Parafuso");
  EXPECT_EQ(robot.TextOf("lblNome"), "Nome");
  // A menu entry's caption comes back with its accelerator mark still in it.
  EXPECT_EQ(robot.TextOf("mnuDados"), "&Dados");
  EXPECT_EQ(robot.ColorOf("edtNome"), clWindow);
  EXPECT_EQ(robot.ColorOf("edtDisabled"), clBtnFace);
  EXPECT_FALSE(robot.IsEnabled("edtDisabled"));
  EXPECT_FALSE(robot.IsVisible("imgPendente"));
  form.grbDados.SetEnabled(false);
  EXPECT_FALSE(robot.IsEnabled("edtNome")) << "a disabled container disables what it holds";
  EXPECT_THROW(robot.TextOf("edtNada"), EScriptError);
}

TEST_F(RobotTest, DigitThatOpensADialogOnKeyDownIsNotTypedIntoTheControl) {
  form.edtNome.OnKeyDown = [&](TComponent&, TKey& key, TShiftState) {
    // The dialog opens during key down, before the character is inserted, and the digit is then
    // dropped. Type still reports success.
    if (key >= '0' && key <= '9') Dialogs().PickDateTime("Data", 0);
  };
  robot.AnswerCancel();
  ASSERT_TRUE(robot.Type("edtNome", "5"));
  EXPECT_EQ(form.edtNome.Text(), "");
  ASSERT_TRUE(robot.Keys("a"));
  EXPECT_EQ(form.edtNome.Text(), "a");
}

TEST_F(RobotTest, SplitterResizesTheControlItFollows) {
  // The grid and its splitter are on this page, so it has to be showing before the drag.
  ASSERT_TRUE(robot.ChooseTab("tshGrade"));
  int before = form.dbgItens.Height();
  EXPECT_TRUE(robot.Drag("splItens", 20));
  EXPECT_EQ(form.dbgItens.Height(), before + 20);
  EXPECT_EQ(form.splItens.Top(), form.dbgItens.Top() + form.dbgItens.Height());
  // Dragging far past the limit stops at MinSize rather than giving a negative height.
  robot.Drag("splItens", -1000);
  EXPECT_EQ(form.dbgItens.Height(), form.splItens.MinSize);
}

}  // namespace
}  // namespace ui
