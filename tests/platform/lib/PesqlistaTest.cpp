/*
 * Checks a list selection that keeps its choice as text of quoted codes, such as '0001','0012'.
 * The text passed in decides which rows open checked, and the scripted dialog answers in place of
 * a person. Confirming rewrites the text, while a cancel, an empty list or an error leaves it
 * alone. The fixture's three sectors give the order in which chosen codes are written.
 */
#include "platform/lib/Pesqlista.h"

#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/db/TClientDataSet.h"
#include "platform/ui/TScriptedDialogs.h"

namespace {

using Strings = std::vector<std::string>;

// The scripted person, also noting which rows each list selection opened with checked.
class SelectionSpy : public ui::TScriptedDialogs {
 public:
  std::vector<Strings> openedChecked;

 protected:
  // Records the checked keys and then hands over to the base class, so the answers queued by a
  // test still apply.
  std::optional<std::vector<std::string>> DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                       const std::string& keyField,
                                                       const std::vector<ui::TListColumn>& columns,
                                                       const std::vector<std::string>& selected) override {
    openedChecked.push_back(selected);
    return ui::TScriptedDialogs::DoSelectRows(title, ds, keyField, columns, selected);
  }
};

class PesqlistaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::DataPacket p;
    p.fields = {{"CDSETOR", db::TFieldType::String, 4}, {"NMSETOR", db::TFieldType::String, 30}};
    p.rows = {{db::Variant("0001"), db::Variant("Almoxarifado")},
              {db::Variant("0007"), db::Variant("Qualidade")},
              {db::Variant("0012"), db::Variant("Produção")}};
    qrySetor.SetData(p);
  }
  bool Choose(bool selectAll, std::string& selection) {
    // The bar splits the text in two: the part before it is the dialog's caption, and the part
    // after it is the message shown when the list has no rows.
    return Pesqlista::PesquisaLista(dtsSetor, "CDSETOR", "Setor|Não há setor cadastrado.", selectAll, selection);
  }

  SelectionSpy dialogs;
  db::TClientDataSet qrySetor{"qrySetor"};
  // Points at the dataset above, which must be declared first so that it outlives this source.
  db::TDataSource dtsSetor{"dtsSetor", &qrySetor};
};

TEST_F(PesqlistaTest, SelectionComesInCheckedAndGoesOutInListOrder) {
  std::string stSetor;
  // The answer comes in reverse on purpose: the resulting text follows the rows of the list, not
  // the order of the answer.
  dialogs.AnswerSelection({"0012", "0001"});
  EXPECT_TRUE(Choose(false, stSetor));
  EXPECT_EQ(stSetor, "'0001','0012'");
  // Reopened, the earlier choice is checked; unchecking everything gives the empty text.
  dialogs.AnswerSelection({});
  // True although nothing is left checked: an empty choice that was confirmed differs from a
  // cancel, which returns false and keeps the text.
  EXPECT_TRUE(Choose(false, stSetor));
  EXPECT_EQ(dialogs.openedChecked, (std::vector<Strings>{{}, {"0001", "0012"}}));
  EXPECT_EQ(stSetor, "");
  EXPECT_EQ(dialogs.Shown().at(0).caption, "Setor");
}

TEST_F(PesqlistaTest, CancelOrEmptyListKeepTheSelection) {
  std::string stSetor = "'0007'";
  dialogs.AnswerCancel();
  EXPECT_FALSE(Choose(false, stSetor));
  EXPECT_EQ(stSetor, "'0007'");
  qrySetor.EmptyDataSet();
  EXPECT_FALSE(Choose(false, stSetor));
  EXPECT_EQ(stSetor, "'0007'");
  EXPECT_EQ(dialogs.LastMessage(), "Não há setor cadastrado.");
}

// With selectAll the incoming text does not decide the checks: all three rows open checked
// although it names just one. The caller's text changes on confirmation and not on opening, so the
// cancel leaves '0007'.
TEST_F(PesqlistaTest, SelectAllOpensWithEveryRowCheckedYetCancelKeepsTheOldText) {
  std::string stSetor = "'0007'";
  dialogs.AnswerCancel();
  EXPECT_FALSE(Choose(true, stSetor));
  EXPECT_EQ(dialogs.openedChecked, (std::vector<Strings>{{"0001", "0007", "0012"}}));
  EXPECT_EQ(stSetor, "'0007'");
}

TEST_F(PesqlistaTest, TextInAnotherFormOpensWithNothingCheckedAndIsReplacedOnlyOnConfirmation) {
  // Codes joined by underscores are not the quoted form, so no row is matched, even though both
  // codes exist in the list.
  std::string stOP = "_0001_0007";
  dialogs.AnswerCancel();
  EXPECT_FALSE(Choose(false, stOP));
  EXPECT_EQ(stOP, "_0001_0007");
  dialogs.AnswerSelection({"0007"});
  EXPECT_TRUE(Choose(false, stOP));
  EXPECT_EQ(dialogs.openedChecked, (std::vector<Strings>{{}, {}}));
  EXPECT_EQ(stOP, "'0007'");
}

TEST_F(PesqlistaTest, MissingKeyFieldOrDatasetIsAnError) {
  std::string stSetor;
  EXPECT_THROW(Pesqlista::PesquisaLista(dtsSetor, "NRORDPROD", "OP", false, stSetor), db::EDatabaseError);
  // A data source with no dataset behind it.
  db::TDataSource dtsVazio{"dtsVazio"};
  EXPECT_THROW(Pesqlista::PesquisaLista(dtsVazio, "CDSETOR", "Setor", false, stSetor), db::EDatabaseError);
  // Both errors are raised before a dialog opens.
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
