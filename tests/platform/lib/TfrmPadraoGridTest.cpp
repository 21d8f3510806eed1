/*
 * Checks the behaviour a grid window gives to its buttons, menu entries, delete question and
 * closing. The fixture fills an in-memory data set with two rows, attaches it to the window's data
 * source and shows the window. The tests then act through the robot and read the result from the
 * data set's state and the enabled controls.
 */
#include "platform/lib/TfrmPadraoGrid.h"

#include <gtest/gtest.h>

#include "platform/db/TClientDataSet.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TRobot.h"

namespace lib {
namespace {

// A list of two rows on the base window's data source, the window shown, a robot for the person.
class BaseGridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.AddField("CODE", db::TFieldType::String, 4);
    db::DataPacket p;
    p.fields = {{"CODE", db::TFieldType::String, 4}};
    p.rows = {{db::Variant("A1")}, {db::Variant("B2")}};
    rows_.SetData(p);
    form_ = &ui::Application().CreateForm<TfrmPadraoGrid>("frmBase");
    form_->dtsPadrao.SetDataSet(&rows_);
    robot_.Act([this] { form_->Show(); });
  }
  void TearDown() override {
    // The closing test sets the pointer to null after the window has freed itself. Otherwise the
    // form is destroyed here, before the `rows_` member its data source points to.
    if (form_) ui::Application().DestroyHeld(form_);
  }

  db::TClientDataSet rows_{"cdsRows"};
  TfrmPadraoGrid* form_ = nullptr;
  ui::TRobot robot_;
};

TEST_F(BaseGridWindow, EditingButtonsAndTheirEntriesFollowTheState) {
  struct Expect {
    bool incluir, alterar, excluir, gravar;
  };
  // Compares four buttons and two menu entries with one set of flags, so a menu entry that drifts
  // from its button fails too. While editing, {false, false, false, true} leaves only the save
  // button enabled.
  auto check = [this](const char* when, Expect e) {
    SCOPED_TRACE(when);
    EXPECT_EQ(robot_.IsEnabled("sbtIncluir"), e.incluir);
    EXPECT_EQ(robot_.IsEnabled("sbtAlterar"), e.alterar);
    EXPECT_EQ(robot_.IsEnabled("sbtExcluir"), e.excluir);
    EXPECT_EQ(robot_.IsEnabled("sbtGravar"), e.gravar);
    EXPECT_EQ(robot_.IsEnabled("mnuAlterar"), e.alterar);
    EXPECT_EQ(robot_.IsEnabled("mnuGravar"), e.gravar);
  };
  check("browse", {true, true, true, false});
  robot_.Click("sbtAlterar");
  EXPECT_EQ(rows_.State(), db::TDataSetState::Edit);
  check("edit", {false, false, false, true});
  robot_.Click("sbtGravar");
  check("browse again", {true, true, true, false});
  robot_.ChooseMenu("mnuIncluir");
  EXPECT_EQ(rows_.State(), db::TDataSetState::Insert);
  robot_.Act([this] { rows_.Cancel(); });
  rows_.EmptyDataSet();
  // The state change handler is called by hand after emptying the rows, so the buttons are worked
  // out again for a data set without a current row.
  robot_.Act([this] {
    rows_.First();
    form_->dtsPadrao.OnStateChange(form_->dtsPadrao);
  });
  check("empty", {true, false, false, false});
}

TEST_F(BaseGridWindow, DeleteAsksFirstAndOnlyYesDeletes) {
  // The answer is prepared before the click, because the question appears while the click is being
  // handled.
  robot_.AnswerNo();
  robot_.Click("sbtExcluir");
  EXPECT_EQ(rows_.RecordCount(), 2);
  EXPECT_EQ(robot_.LastMessage(), "Confirma exclusão?");
  robot_.AnswerYes();
  robot_.Click("sbtExcluir");
  EXPECT_EQ(rows_.RecordCount(), 1);
  robot_.CheckAllUsed();
}

TEST_F(BaseGridWindow, CloseDropsAPendingEditAndFreesTheWindow) {
  robot_.Click("sbtAlterar");
  rows_.FieldByName("CODE").SetAsString("ZZ");
  robot_.Click("sbtFechar");
  EXPECT_EQ(rows_.State(), db::TDataSetState::Browse);
  EXPECT_EQ(rows_.FieldByName("CODE").AsString(), "A1");
  EXPECT_EQ(ui::Application().FindComponent("frmBase"), nullptr) << "freed after the event that closed it";
  // The window is already gone, so clearing the pointer keeps TearDown from destroying it a second
  // time.
  form_ = nullptr;
}

}  // namespace
}  // namespace lib
