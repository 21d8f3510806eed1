/*
 * Drives a DemoForm through a TRobot, which names controls and acts on them as a user would, and
 * checks how focus, keys, painting, modal dialogs and accelerators behave. The fixture shows a
 * fresh form before a test body runs. The bodies then install handlers that write to a shared log
 * or to local counters, act, and compare the recorded sequence as a whole, so an extra or
 * misordered event fails as surely as a missing one. Direct calls on the form play the part of
 * program code and robot calls the part of a person; several tests rest on the two being treated
 * differently.
 */
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/db/Errors.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TRobot.h"
#include "platform/ui/TScreen.h"

namespace ui {
namespace {

using demo::DemoForm;
using Strings = std::vector<std::string>;

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  // Records enter and exit of the named controls into `log`.
  void Trace(std::initializer_list<TWinControl*> controls) {
    for (TWinControl* c : controls) {
      // The name is taken from the sender, so one lambda serves whichever control it is attached
      // to. Assigning it replaces a handler the control already had.
      c->OnEnter = [this](TComponent& s) { log.push_back("enter " + s.Name()); };
      c->OnExit = [this](TComponent& s) { log.push_back("exit " + s.Name()); };
    }
  }
  // Declared before the form, so the robot is built first and destroyed last and exists for the
  // whole life of the form.
  TRobot robot;
  DemoForm form;
  Strings log;
};

TEST_F(FormTest, ShowingFocusesTheFirstTabStopAndRunsItsEnter) {
  DemoForm other;
  // The handler has to be in place before Show, because Show is what runs it.
  other.edtNome.OnEnter = [&](TComponent&) { log.push_back("enter"); };
  other.SetActiveControl(&other.edtNome);
  other.Show();
  EXPECT_EQ(robot.FocusedName(), "edtNome");
  EXPECT_EQ(log, Strings{"enter"});
  EXPECT_EQ(Screen().ActiveForm(), &other);
  // SetUp showed this form without choosing an active control, so it fell to the first in tab
  // order. Showing a second form leaves that choice alone.
  EXPECT_EQ(form.ActiveControl(), &form.btnOk) << "the first control in tab order";
}

// Tab walks nested containers in tab order, skipping disabled, hidden-page and no-tab-stop
// controls and the unchosen radio button, and wraps; Shift+Tab walks back.
TEST_F(FormTest, TabFollowsTabOrderAcrossContainers) {
  Strings forward;
  ASSERT_TRUE(robot.Focus("edtNome"));
  // The ring has eleven stops, medHora through edtNome. Thirteen presses go round once and repeat
  // the first two, which proves the wrap.
  for (int i = 0; i < 13; ++i) {
    robot.Tab();
    forward.push_back(robot.FocusedName());
  }
  EXPECT_EQ(forward, (Strings{"medHora", "dbeCodigo", "dbeNome", "dbcSit", "dbdData", "chbAtivo", "cbbTipo", "rbtTodos",
                              "btnOk", "pgcDemo", "edtNome", "medHora", "dbeCodigo"}));
  // From dbeCodigo the three steps back are medHora, edtNome and pgcDemo, so the last one crosses
  // the wrap backwards.
  robot.ShiftTab();
  robot.ShiftTab();
  robot.ShiftTab();
  EXPECT_EQ(robot.FocusedName(), "pgcDemo");

  // A disabled button was skipped above; once enabled it becomes the stop after rbtTodos.
  form.btnSetor.SetEnabled(true);
  form.dbeNome.SetTabOrder(0);  // first among the group's controls now
  ASSERT_TRUE(robot.Focus("btnOk"));
  // The first Tab reaches pgcDemo and the second enters its page, where dbeNome now comes before
  // edtNome.
  robot.Tab();
  robot.Tab();
  EXPECT_EQ(robot.FocusedName(), "dbeNome");
  ASSERT_TRUE(robot.Focus("rbtTodos"));
  robot.Tab();
  EXPECT_EQ(robot.FocusedName(), "btnSetor");
}

TEST_F(FormTest, FocusMoveRunsExitThenEnterAlongTheContainers) {
  Trace({&form.edtNome, &form.grbDados, &form.grbSetor, &form.rbtTodos});
  ASSERT_TRUE(robot.Focus("edtNome"));
  // Drops what focusing edtNome recorded, leaving only the events of the click. Exits then run
  // from the inner control outwards and enters from the container inwards.
  log.clear();
  ASSERT_TRUE(robot.Click("rbtTodos"));
  EXPECT_EQ(log, (Strings{"exit edtNome", "exit grbDados", "enter grbSetor", "enter rbtTodos"}));
}

// A failing exit handler keeps the focus where it left it and its message shows once: in place,
// or on the control it moved the focus to.
TEST_F(FormTest, FailingExitKeepsTheFocusWhereTheHandlerLeftIt) {
  struct Case {
    const char* name;
    bool moveFirst;  // the check focuses medHora before failing
    const char* focusAfter;
  };
  for (Case c : {Case{"fails_in_place", false, "edtNome"}, Case{"moves_then_fails", true, "medHora"}}) {
    SCOPED_TRACE(c.name);
    int enters = 0;
    form.dbeCodigo.OnEnter = [&](TComponent&) { ++enters; };
    form.edtNome.OnExit = [&](TComponent&) {
      // Moving the focus from inside the exit handler must survive the exception that follows, so
      // the second case ends on medHora.
      if (c.moveFirst) form.medHora.SetFocus();
      throw db::Exception("Nome deve ser informado.");
    };
    ASSERT_TRUE(robot.Focus("edtNome"));
    // Both cases share one form and robot, so messages from the first would otherwise be counted
    // in the second.
    robot.Dialogs().ClearShown();
    EXPECT_FALSE(robot.Click("dbeCodigo"));
    EXPECT_EQ(robot.FocusedName(), c.focusAfter);
    EXPECT_EQ(robot.Messages(), Strings{"Nome deve ser informado."});
    EXPECT_EQ(enters, 0);
    // With the handler gone the same click must succeed, which shows that the refused move left no
    // blocked state behind.
    form.edtNome.OnExit = nullptr;
    ASSERT_TRUE(robot.Click("dbeCodigo")) << "a retry once the check passes works";
    EXPECT_EQ(enters, 1);
  }
}

TEST_F(FormTest, SilentAbortInExitShowsNothing) {
  form.edtNome.OnExit = [](TComponent&) { throw db::EAbort(); };
  ASSERT_TRUE(robot.Focus("edtNome"));
  // EAbort cancels the move just as another exception would, but no message is shown for it.
  EXPECT_FALSE(robot.Tab());
  EXPECT_EQ(robot.FocusedName(), "edtNome");
  EXPECT_TRUE(robot.Messages().empty());
}

TEST_F(FormTest, ExitHandlerThatMovesTheFocusWinsOverTheClick) {
  // Nothing is thrown here: the handler only moves the focus. The click on dbeNome is then dropped
  // and reported as false.
  form.edtNome.OnExit = [&](TComponent&) { form.medHora.SetFocus(); };
  ASSERT_TRUE(robot.Focus("edtNome"));
  EXPECT_FALSE(robot.Click("dbeNome"));
  EXPECT_EQ(robot.FocusedName(), "medHora");
}

TEST_F(FormTest, CodeCannotFocusWhatAPersonCouldNot) {
  ASSERT_TRUE(robot.Focus("edtNome"));
  // SetFocus ignores a control that cannot take the focus, whereas the robot treats typing into
  // one as a mistake in the script and throws.
  form.edtDisabled.SetFocus();
  form.dbrDesc.SetFocus();  // on a page that is not shown
  EXPECT_EQ(robot.FocusedName(), "edtNome");
  EXPECT_THROW(robot.Type("edtDisabled", "x"), EScriptError);
}

TEST_F(FormTest, KeyDownHandlerConsumesKeysAndKeyPreviewSeesThemFirst) {
  ASSERT_TRUE(robot.Focus("edtNome"));
  form.edtNome.OnKeyDown = [&](TComponent&, TKey& key, TShiftState shift) {
    log.push_back("control " + std::to_string(key) + (shift & ssAlt ? " alt" : ""));
    // The key arrives by reference, and setting it to zero consumes it before the edit acts on it.
    if (key == VK_DELETE) key = 0;
  };
  form.edtNome.SetText("abc");
  // Puts the caret before the "a", so the Delete that gets through turns "abc" into "bc".
  form.edtNome.SetSel(0);
  robot.Press(VK_DELETE);
  EXPECT_EQ(form.edtNome.Text(), "abc") << "a consumed key does not reach the edit";
  form.edtNome.OnKeyDown = nullptr;
  robot.Press(VK_DELETE);
  EXPECT_EQ(form.edtNome.Text(), "bc");

  form.KeyPreview = true;
  form.OnKeyDown = [&](TComponent&, TKey& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    key = 0;
  };
  // Removes the entry left by the control's own handler, so the log holds just what the form's
  // handler saw: VK_NEXT, which is 34.
  log.clear();
  robot.Press(VK_NEXT, ssAlt);
  EXPECT_EQ(log, Strings{"form 34"});
}

TEST_F(FormTest, MenuShortcutRunsTheEntryInsteadOfTheControl) {
  int clicks = 0;
  form.mnuSalvar.OnClick = [&](TComponent&) { ++clicks; };
  form.edtNome.OnKeyDown = [&](TComponent&, TKey&, TShiftState) { log.push_back("key"); };
  ASSERT_TRUE(robot.Focus("edtNome"));
  robot.Press('S', ssCtrl);
  EXPECT_EQ(clicks, 1);
  // The shortcut is matched before the focused control's OnKeyDown, so that handler records
  // nothing.
  EXPECT_TRUE(log.empty());
  // Disabling the parent menu is enough to stop the shortcut, although mnuSalvar itself was not
  // disabled.
  form.mnuArquivo.SetEnabled(false);
  robot.Press('S', ssCtrl);
  EXPECT_EQ(clicks, 1) << "an entry under a disabled menu does not run";
}

TEST_F(FormTest, PaintingFreezeNestsAndRepaintsOnceAtTheEnd) {
  int paints = 0;
  form.OnPaint = [&](TForm&) { ++paints; };
  form.Repaint();
  ASSERT_EQ(paints, 1);
  // Locks are counted. After two locks the first unlock still leaves the form frozen, and the
  // paint held back meanwhile happens once, at the second.
  form.LockWindowUpdate();
  form.LockWindowUpdate();
  form.edtNome.SetColor(clInfoBk);
  form.Repaint();
  form.UnlockWindowUpdate();
  EXPECT_TRUE(form.UpdateLocked());
  EXPECT_EQ(paints, 1);
  form.UnlockWindowUpdate();
  EXPECT_FALSE(form.UpdateLocked());
  EXPECT_EQ(paints, 2);
  form.UnlockWindowUpdate();  // one release too many is harmless
  EXPECT_FALSE(form.UpdateLocked());
}

// A modal dialog used by the modal tests: OK confirms, the close box cancels.
class Dialog : public TForm {
 public:
  explicit Dialog(TComponent* owner, std::string name = "frmDialogo") : TForm(owner, std::move(name)) {
    // A click on a button with a ModalResult ends ShowModal with that value.
    btnOk.ModalResult = mrOk;
    btnOk.SetCaption("OK");
    edtValor.SetTabOrder(0);
  }
  // The fields are references to the controls Make returns. They are initialised before the
  // constructor body, which can therefore set them up.
  TEdit& edtValor = Make<TEdit>("edtValor", this);
  TButton& btnOk = Make<TButton>("btnOk", this);
};

TEST_F(FormTest, ShowModalRunsTheScriptAndAnswersTheModalResult) {
  Dialog dlg(nullptr);
  Strings events;
  dlg.OnActivate = [&](TComponent&) { events.push_back("activate dialog"); };
  // Installed after SetUp has shown the form, so it records only the form becoming active again
  // once the dialog closes.
  form.OnActivate = [&](TComponent&) { events.push_back("activate form"); };
  dlg.OnClose = [&](TComponent&, TCloseAction&) { events.push_back("close dialog"); };
  // The script must be registered first, because ShowModal does not return until the dialog has
  // closed.
  robot.WhenModal("frmDialogo", [&](TRobot& r) {
    EXPECT_EQ(&r.Form(), &dlg);
    EXPECT_TRUE(r.Type("edtValor", "42"));
    EXPECT_TRUE(r.Click("btnOk"));
  });
  TModalResult result = mrNone;
  robot.Act([&] { result = dlg.ShowModal(); });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dlg.edtValor.Text(), "42");
  EXPECT_FALSE(dlg.Visible());
  EXPECT_EQ(events, (Strings{"activate dialog", "close dialog", "activate form"}));
  EXPECT_EQ(Screen().ActiveForm(), &form);
}

TEST_F(FormTest, CloseQueryRefusalKeepsAModalFormOpen) {
  Dialog dlg(nullptr);
  int refusals = 0;
  // The first question compares 0 > 0 and refuses; the second compares 1 > 0 and agrees. The OK
  // click is thus refused and the later close gives mrCancel, not a leftover mrOk.
  dlg.OnCloseQuery = [&](TComponent&, bool& canClose) { canClose = refusals++ > 0; };
  robot.WhenModal("", [&](TRobot& r) {
    r.Click("btnOk");
    EXPECT_FALSE(dlg.ModalDone());
    r.CloseForm();
  });
  TModalResult result = mrNone;
  robot.Act([&] { result = dlg.ShowModal(); });
  EXPECT_EQ(result, mrCancel);
}

TEST_F(FormTest, ModalScriptMistakesFailClearly) {
  Dialog dlg(nullptr);
  EXPECT_THROW(robot.Act([&] { dlg.ShowModal(); }), EScriptError) << "no script";
  EXPECT_FALSE(dlg.Visible());
  // An empty name also serves for frmDialogo. This script does nothing, so the dialog would stay
  // open without an end, and that is reported as an error.
  robot.WhenModal("", [](TRobot&) {});
  EXPECT_THROW(robot.Act([&] { dlg.ShowModal(); }), EScriptError) << "script left it open";
  robot.WhenModal("", [](TRobot& r) {
    r.Click("btnOk");
    // The first click already closed the dialog, so this one acts on a form that is no longer
    // open.
    r.Click("btnOk");
  });
  EXPECT_THROW(robot.Act([&] { dlg.ShowModal(); }), EScriptError) << "acting after it closed";
  EXPECT_EQ(Screen().ActiveForm(), &form);
}

TEST_F(FormTest, CloseActionFreeDestroysAnOwnedFormAfterTheEvent) {
  auto& dlg = Application().CreateForm<Dialog>("frmLivre");
  dlg.OnClose = [](TComponent&, TCloseAction& action) { action = TCloseAction::Free; };
  dlg.Show();
  ASSERT_EQ(Screen().FindForm("frmLivre"), &dlg);
  robot.Act([&] {
    dlg.Close();
    // Close has returned here, yet destruction waits until Act finishes. After that the reference
    // is dead, so the last check looks the form up by name.
    EXPECT_EQ(Screen().FindForm("frmLivre"), &dlg) << "still there while its event runs";
  });
  EXPECT_EQ(Screen().FindForm("frmLivre"), nullptr);
}

// Alt with a caption's marked letter: buttons and boxes are clicked, a hidden page's tab is
// chosen, a label focuses its control; "&&" marks nothing, and a letter no caption marks does nothing.
TEST_F(FormTest, AltWithAnAcceleratorActsOnItsControl) {
  int clicks = 0;
  form.btnOk.SetCaption("&OK");
  form.btnOk.OnClick = [&](TComponent&) { ++clicks; };
  form.chbAtivo.SetCaption("A&tivo");
  form.tshGrade.SetCaption("&Grade");
  form.lblNome.SetCaption("&Nome");
  form.lblNome.FocusControl = &form.edtNome;
  // The doubled ampersand is a literal one and the single one marks S. L is therefore unmarked,
  // although the caption starts with it.
  form.rbtLista.SetCaption("Lista && &Setor");

  ASSERT_TRUE(robot.Press(TKey('O'), ssAlt));
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(robot.Press(TKey('T'), ssAlt));
  EXPECT_TRUE(form.chbAtivo.Checked());
  ASSERT_TRUE(robot.Press(TKey('N'), ssAlt));
  EXPECT_EQ(robot.FocusedName(), "edtNome");
  ASSERT_TRUE(robot.Press(TKey('S'), ssAlt));
  EXPECT_TRUE(form.rbtLista.Checked());
  EXPECT_EQ(form.FindAccelerator(TKey('L')), nullptr);
  ASSERT_TRUE(robot.Press(TKey('G'), ssAlt));
  EXPECT_EQ(robot.ActivePageName("pgcDemo"), "tshGrade");
  // The data page is hidden now: its controls' letters no longer count.
  EXPECT_EQ(form.FindAccelerator(TKey('O')), &form.btnOk);
  // chbAtivo sits on the page just hidden, so T finds nothing, while btnOk lies outside the pages
  // and still answers to O.
  EXPECT_EQ(form.FindAccelerator(TKey('T')), nullptr);
  EXPECT_EQ(AcceleratorOf("&&Sair"), 0);
  // The letter is returned in upper case, so it can be compared with a key code.
  EXPECT_EQ(AcceleratorOf("&sair"), TKey('S'));
}

}  // namespace
}  // namespace ui
