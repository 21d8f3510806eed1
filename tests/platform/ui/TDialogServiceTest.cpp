/*
 * Checks the dialog service that stands in for a person during tests. Answers are queued
 * beforehand, code under test reaches the service through Dialogs(), and what was asked is kept in
 * order for the test to read. Messages with only an OK button need no answer unless strict mode is
 * on, whereas a question without a fitting answer throws. List dialogs also work on the bound
 * dataset, moving it to the picked row or handing back the chosen codes.
 */
#include "platform/ui/TDialogService.h"

#include <gtest/gtest.h>

#include "DemoForm.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TComponent.h"
#include "platform/ui/TScriptedDialogs.h"

namespace ui {
namespace {

using Strings = std::vector<std::string>;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cds.SetData(demo::ItemsPacket());
    cds.FieldByName("DESCR").Visible = false;
    cds.FieldByName("CODIGO").DisplayLabel = "Código";
  }
  // The fixture never installs this object, yet Dialogs() reaches it, so constructing it is what
  // puts it in place.
  TScriptedDialogs dialogs;
  // Declared before the data source, which is given its address and is destroyed first.
  db::TClientDataSet cds{"cdsItens"};
  db::TDataSource dts{"dtsItens", &cds};
};

TEST_F(DialogTest, ConfirmAnswersSixForYesAndSevenForNo) {
  dialogs.AnswerYes();
  dialogs.AnswerNo();
  dialogs.AnswerCancel();
  EXPECT_EQ(Dialogs().Confirm("Excluir?"), 6);
  EXPECT_EQ(Dialogs().Confirm("Excluir?"), 7);
  // Answers are used in the order they were queued, so the third question meets the cancel, and
  // Confirm turns it into the 7 of a no.
  EXPECT_EQ(Dialogs().Confirm("Excluir?"), 7) << "cancel on a yes/no question is no";
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  EXPECT_EQ(dialogs.Shown()[0].answer, "mrYes");
  EXPECT_EQ(dialogs.Shown()[0].type, TMsgDlgType::Confirmation);
}

TEST_F(DialogTest, MessagesWithOnlyOkAnswerThemselvesAndAreKept) {
  Dialogs().ShowError("Produto não cadastrado.");
  Dialogs().ShowInformation("Gravado.");
  EXPECT_EQ(dialogs.Messages(), (Strings{"Produto não cadastrado.", "Gravado."}));
  EXPECT_EQ(dialogs.Errors(), Strings{"Produto não cadastrado."});
  dialogs.StrictMessages = true;
  EXPECT_THROW(Dialogs().ShowError("x"), EScriptError);
}

TEST_F(DialogTest, UnscriptedOrMismatchedQuestionsFailTheTest) {
  EXPECT_THROW(Dialogs().Confirm("Excluir?"), EScriptError);
  // A row pick does not fit a yes/no question, so the kind of the answer matters as well as its
  // presence.
  dialogs.AnswerPick(0);
  EXPECT_THROW(Dialogs().Confirm("Excluir?"), EScriptError);
  dialogs.AnswerButton(mrOk);
  EXPECT_THROW(Dialogs().Confirm("Excluir?"), EScriptError) << "OK is not offered";
  dialogs.AnswerPick(7);
  EXPECT_THROW(Dialogs().PickList(dts, "Item|Não há item"), EScriptError) << "no such row";
}

TEST_F(DialogTest, PickListShowsVisibleFieldsAndMovesToThePickedRow) {
  // Rows count from zero, so 2 is the third record, 003. In the text passed below, the part before
  // the bar is the caption and the part after it is shown when the list is empty.
  dialogs.AnswerPick(2);
  EXPECT_TRUE(Dialogs().PickList(dts, "Item|Não há item cadastrado"));
  EXPECT_EQ(cds.FieldByName("CODIGO").AsString(), "003");
  const TDialogRecord& r = dialogs.Shown().back();
  EXPECT_EQ(r.kind, TDialogKind::PickList);
  EXPECT_EQ(r.caption, "Item");
  EXPECT_EQ(r.text, "Código|NOME|SIT|DATA|QTDE") << "hidden fields are not shown";
  dialogs.AnswerCancel();
  EXPECT_FALSE(Dialogs().PickList(dts, "Item|Não há item cadastrado"));
  EXPECT_EQ(cds.FieldByName("CODIGO").AsString(), "003");
}

TEST_F(DialogTest, EmptyListShowsItsEmptyTextInsteadOfAList) {
  cds.EmptyDataSet();
  // No answer is queued: with no rows the call shows the empty text as a message, returns false
  // and leaves the caller's selection as it was.
  EXPECT_FALSE(Dialogs().PickList(dts, "Item|Não há item cadastrado"));
  std::string selection = "'001'";
  EXPECT_FALSE(Dialogs().ListSelection(dts, "CODIGO", "Item|Não há item cadastrado", selection));
  EXPECT_EQ(selection, "'001'");
  EXPECT_EQ(dialogs.Messages(), (Strings{"Não há item cadastrado", "Não há item cadastrado"}));
  EXPECT_EQ(dialogs.CountOf(TDialogKind::PickList), 0);
}

TEST_F(DialogTest, ListSelectionAnswersTheChosenCodesInListOrder) {
  std::string selection;
  dialogs.AnswerSelection({"003", "001"});
  EXPECT_TRUE(Dialogs().ListSelection(dts, "CODIGO", "Setor|Não há setor cadastrado.", selection));
  // The codes come back quoted and joined by commas in the order of the records, not in the order
  // 003, 001 of the answer.
  EXPECT_EQ(selection, "'001','003'");
  dialogs.AnswerCancel();
  EXPECT_FALSE(Dialogs().ListSelection(dts, "CODIGO", "Setor", selection));
  EXPECT_EQ(selection, "'001','003'") << "cancel keeps the selection";
  dialogs.AnswerSelection({"009"});
  EXPECT_THROW(Dialogs().ListSelection(dts, "CODIGO", "Setor", selection), EScriptError);
}

TEST_F(DialogTest, DateTimePromptAndReportAreRecorded) {
  struct Pages : TReportDocument {
    std::string Title() const override { return "Pedidos"; }
    int PageCount() const override { return 2; }
    TBitmap RenderPage(int) const override { return TBitmap(10, 10); }
  } pages;
  dialogs.AnswerDateTime(46000.5);
  dialogs.AnswerText("Relatório novo");
  dialogs.AnswerCancel();
  EXPECT_EQ(Dialogs().PickDateTime("Data e hora", 45999.25, "O"), 46000.5);
  EXPECT_EQ(Dialogs().PromptText("Título do relatório", "Informe o título do relatório:"), "Relatório novo");
  EXPECT_EQ(Dialogs().PickDateTime("Data e hora", 0), std::nullopt);
  Dialogs().PreviewReport(pages);
  EXPECT_EQ(dialogs.Shown()[0].text, "O");
  EXPECT_EQ(dialogs.Shown()[0].initial, 45999.25) << "the moment the picker opened on";
  EXPECT_EQ(dialogs.Shown()[1].text, "Informe o título do relatório:");
  // The preview takes no answer but is still recorded, as the fourth entry after the two date
  // questions and the prompt.
  EXPECT_EQ(dialogs.Shown()[3].caption, "Pedidos");
  dialogs.CheckAllUsed();
  // The earlier check passed because the three answers were used; this one is left over, which
  // makes the next check throw.
  dialogs.AnswerYes();
  EXPECT_THROW(dialogs.CheckAllUsed(), EScriptError);
}

TEST(DialogService, NoServiceInstalledIsAScriptError) {
  // The service is shared by the whole process, so the earlier one is kept and put back.
  // EXPECT_THROW does not end the test on failure, so the restoring line still runs.
  TDialogService* previous = SetDialogService(nullptr);
  EXPECT_THROW(Dialogs(), EScriptError);
  SetDialogService(previous);
}

}  // namespace
}  // namespace ui
