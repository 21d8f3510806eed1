#include "platform/ui/TDBEdit.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/db/Errors.h"
#include "platform/ui/TRobot.h"

namespace ui {
namespace {

using db::TDataSetState;
using demo::DemoForm;
using Strings = std::vector<std::string>;

class DBEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    // Hooked after Show, so the log holds only changes from the test body on.
    form.dbeNome.OnChange = [this](TComponent& s) { changes.push_back(static_cast<TDBEdit&>(s).Text()); };
  }
  db::TField& Field(const char* name) { return form.cdsItens.FieldByName(name); }
  TRobot robot;
  DemoForm form;
  Strings changes;
};

TEST_F(DBEditTest, ShowsTheFieldAndFollowsScrollsAndWritesByCode) {
  EXPECT_EQ(form.dbeNome.Text(), "Parafuso");
  form.cdsItens.Next();
  EXPECT_EQ(changes, Strings{"Porca"});
  form.cdsItens.Locate("CODIGO", {db::Variant("003")});
  form.cdsItens.Edit();
  Field("NOME").SetAsString("Arruela lisa");
  // The whole log is compared, so the scroll, the Locate and the field write add one entry apiece,
  // and Edit by itself adds none.
  EXPECT_EQ(changes, (Strings{"Porca", "Arruela", "Arruela lisa"}));
  Field("CODIGO").SetAsString("004");
  EXPECT_EQ(changes.size(), 3u) << "another field's change leaves the text alone";
  form.cdsItens.Cancel();
  EXPECT_EQ(form.dbeNome.Text(), "Arruela");
  EXPECT_EQ(form.dbtNome.Text(), "Arruela") << "the bound label follows too";
}

TEST_F(DBEditTest, TypingIntoABrowsedRecordStartsAnEditAndLeavingWritesTheField) {
  ASSERT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  ASSERT_TRUE(robot.Type("dbeNome", "Prego"));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_EQ(Field("NOME").AsString(), "Parafuso") << "written when the edit is left or the record posted";
  ASSERT_TRUE(robot.Tab());
  EXPECT_EQ(Field("NOME").AsString(), "Prego");
  // Typing replaces the text shown, so the log starts at "P" and not "ParafusoP"; writing the
  // field on Tab adds no sixth entry.
  EXPECT_EQ(changes, (Strings{"P", "Pr", "Pre", "Preg", "Prego"}));
}

TEST_F(DBEditTest, PostWritesPendingTextOfTheFocusedEdit) {
  ASSERT_TRUE(robot.Type("dbeNome", "Prego"));
  // The focus is still in dbeNome here, so no exit has written the text; Post itself has to
  // collect it.
  robot.Act([&] { form.cdsItens.Post(); });
  EXPECT_EQ(Field("NOME").AsString(), "Prego");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
}

// A window that moves the focus when its record leaves edit (a tab shown again): the text typed into
// the edit being left has no record to go to, so nothing is written and nothing raised.
TEST_F(DBEditTest, ACancelThatMovesTheFocusWritesNoTypedText) {
  form.dtsItens.OnStateChange = [this](db::TDataSource&) {
    if (!form.cdsItens.Editing()) form.SetActiveControl(&form.dbeCodigo);
  };
  ASSERT_TRUE(robot.Type("dbeNome", "Prego"));
  EXPECT_TRUE(robot.Act([&] { form.cdsItens.Cancel(); }));
  EXPECT_EQ(robot.FocusedName(), "dbeCodigo");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  EXPECT_EQ(Field("NOME").AsString(), "Parafuso");
  EXPECT_EQ(form.dbeNome.Text(), "Parafuso");
}

// A change handler that clears another bound edit's text: the cleared text is shown at once and
// reaches the field when the record is posted, unless the field is written again first.
TEST_F(DBEditTest, TextClearedByCodeIsWrittenWhenTheRecordIsPosted) {
  form.dbeCodigo.OnChange = [this](TComponent&) {
    // OnChange also fires when a text merely follows its field, so the state check limits the
    // clearing to changes made during an edit. A single key is typed, so the dataset must already
    // be in Edit when that key's OnChange runs.
    if (form.cdsItens.State() == TDataSetState::Edit) form.dbeNome.SetText("");
  };
  ASSERT_TRUE(robot.Type("dbeCodigo", "7"));
  EXPECT_EQ(form.dbeNome.Text(), "");
  EXPECT_EQ(Field("NOME").AsString(), "Parafuso");
  robot.Act([&] { form.cdsItens.Post(); });
  EXPECT_EQ(Field("CODIGO").AsString(), "7");
  EXPECT_EQ(Field("NOME").AsString(), "");
}

TEST_F(DBEditTest, WithoutAutoEditTypingIntoABrowsedRecordDoesNothing) {
  form.dtsItens.AutoEdit = false;
  // Type answers true even though nothing was typed, so only the text and the state reveal the
  // refusal.
  ASSERT_TRUE(robot.Type("dbeNome", "X"));
  EXPECT_EQ(form.dbeNome.Text(), "Parafuso");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse);
  Field("NOME").ReadOnly = true;
  form.dtsItens.AutoEdit = true;
  ASSERT_TRUE(robot.Type("dbeNome", "X"));
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Browse) << "a read-only field is not edited";
}

TEST_F(DBEditTest, RefusedEditShowsItsMessageAndTypesNothing) {
  form.cdsItens.BeforeEdit = [](db::TDataSet&) { throw db::Exception("Pedido cancelado não pode ser alterado."); };
  // The exception from BeforeEdit does not reach the test: the robot collects its text as a
  // message.
  robot.Type("dbeNome", "X");
  EXPECT_EQ(form.dbeNome.Text(), "Parafuso");
  EXPECT_EQ(robot.Messages(), Strings{"Pedido cancelado não pode ser alterado."});
}

TEST_F(DBEditTest, EscapeShowsTheFieldAgain) {
  ASSERT_TRUE(robot.Type("dbeNome", "Prego"));
  robot.Press(VK_ESCAPE);
  EXPECT_EQ(form.dbeNome.Text(), "Parafuso");
  // Leaving the edit after Escape proves that "Prego" is no longer pending.
  ASSERT_TRUE(robot.Tab());
  EXPECT_EQ(Field("NOME").AsString(), "Parafuso");
}

TEST_F(DBEditTest, FieldThatRefusesTheTextKeepsTheFocusAndTheText) {
  Field("NOME").OnValidate = [](db::TField& f) {
    // The handler already reads the new text through the field, before it is accepted.
    if (f.AsString() == "Prego") throw db::Exception("Nome reservado.");
  };
  ASSERT_TRUE(robot.Type("dbeNome", "Prego"));
  EXPECT_FALSE(robot.Tab());
  EXPECT_EQ(robot.FocusedName(), "dbeNome");
  EXPECT_EQ(form.dbeNome.Text(), "Prego");
  EXPECT_EQ(robot.Messages(), Strings{"Nome reservado."});
  // Keys continues at the caret where Type would replace the text, so "Prego" becomes "Pregos",
  // which the handler accepts.
  robot.Keys("s");
  EXPECT_TRUE(robot.Tab());
  EXPECT_EQ(Field("NOME").AsString(), "Pregos");
}

// The display text of a field may depend on whether its edit has the focus (a registration
// number shown bare while typed, formatted elsewhere).
TEST_F(DBEditTest, FocusSwitchesBetweenEditTextAndDisplayText) {
  Field("CODIGO").OnGetText = [this](db::TField& f, std::string& text, bool) {
    text = form.dbeCodigo.Focused() ? f.Value().AsString() : "<" + f.Value().AsString() + ">";
  };
  // The handler was set after the record was shown; moving away and back makes the edit fetch its
  // text again.
  form.cdsItens.Next();
  form.cdsItens.Prior();
  EXPECT_EQ(form.dbeCodigo.Text(), "<001>");
  ASSERT_TRUE(robot.Focus("dbeCodigo"));
  EXPECT_EQ(form.dbeCodigo.Text(), "001");
  ASSERT_TRUE(robot.Tab());
  EXPECT_EQ(form.dbeCodigo.Text(), "<001>");
}

TEST_F(DBEditTest, FieldEditMaskShapesTheBoundEdit) {
  // The 0 in the second part keeps the mask's literals out of the field: "002" shows as "0.02",
  // and "1x23" loses its x and is stored as "123" without the dot.
  Field("CODIGO").EditMask = "9.99;0; ";
  form.cdsItens.Next();
  EXPECT_EQ(form.dbeCodigo.EditText(), "0.02");
  ASSERT_TRUE(robot.Type("dbeCodigo", "1x23"));
  ASSERT_TRUE(robot.Tab());
  EXPECT_EQ(Field("CODIGO").AsString(), "123");
}

TEST_F(DBEditTest, DateEditWritesTheDateOnlyAndClearsWhenBlank) {
  ASSERT_EQ(form.dbdData.Text(), "05/03/2026");
  ASSERT_TRUE(robot.Type("dbdData", "07032026"));
  ASSERT_TRUE(robot.Tab());
  EXPECT_EQ(Field("DATA").AsDateTime(), db::EncodeDate(2026, 3, 7));
  ASSERT_TRUE(robot.Focus("dbdData"));
  robot.Press(VK_DELETE);
  robot.Press(VK_BACK);
  ASSERT_TRUE(robot.Type("dbdData", "3"));
  EXPECT_FALSE(robot.Tab()) << "a partial date is no date";
  EXPECT_EQ(robot.LastMessage(), "'3 /  /    ' não é uma data válida.");
  // With the digits gone, leaving stores null; a single remaining digit was refused above.
  form.dbdData.SelectAll();
  robot.Press(VK_DELETE);
  ASSERT_TRUE(robot.Tab());
  EXPECT_TRUE(Field("DATA").IsNull());
}

TEST_F(DBEditTest, ComboWritesThePickedItemAtOnceAndFollowsTheField) {
  int comboChanges = 0;
  form.dbcSit.OnChange = [&](TComponent&) { ++comboChanges; };
  EXPECT_EQ(form.dbcSit.Text(), "1");
  ASSERT_TRUE(robot.Select("dbcSit", "3"));
  EXPECT_EQ(Field("SIT").AsString(), "3");
  EXPECT_EQ(form.cdsItens.State(), TDataSetState::Edit);
  EXPECT_EQ(comboChanges, 1);
  robot.Act([&] { form.cdsItens.Cancel(); });
  EXPECT_EQ(form.dbcSit.Text(), "1");
  form.cdsItens.Next();
  EXPECT_EQ(form.dbcSit.Text(), "2");
  // One change for the pick, one for Cancel returning to "1", one for the next record's "2".
  EXPECT_EQ(comboChanges, 3) << "the text that follows the field fires OnChange as well";
}

TEST_F(DBEditTest, MemoEditShowsAndWritesLines) {
  ASSERT_TRUE(robot.ChooseTab("tshGrade"));
  EXPECT_EQ(form.dbrDesc.Text(), "Aço inox");
  ASSERT_TRUE(robot.Type("dbrDesc", "Linha 1"));
  robot.Press(VK_RETURN);
  // Type would replace the first line, so the second is sent with Keys.
  robot.Keys("Linha 2");
  robot.Act([&] { form.cdsItens.Post(); });
  EXPECT_EQ(Field("DESCR").AsString(), "Linha 1\nLinha 2");
}

}  // namespace
}  // namespace ui
