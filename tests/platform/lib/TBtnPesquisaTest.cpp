#include "platform/lib/TBtnPesquisa.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/db/Errors.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TSqlConnection.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TRobot.h"

namespace lib {
namespace {

using Strings = std::vector<std::string>;

// Sectors with a hidden creation date, so the pick list shows only code and name.
db::DataPacket Setores(bool withRows) {
  // The columns are filled in either case, so a packet without rows still gives a dataset whose
  // fields can be found by name.
  db::DataPacket p;
  p.fields = {{"CDSETOR", db::TFieldType::String, 4},
              {"NMSETOR", db::TFieldType::String, 30},
              {"DTCRIACAO", db::TFieldType::DateTime, 0}};
  if (withRows)
    p.rows = {{db::Variant("0001"), db::Variant("Almoxarifado"), db::Variant()},
              {db::Variant("0007"), db::Variant("Qualidade"), db::Variant()},
              {db::Variant("0012"), db::Variant("Produção"), db::Variant()}};
  return p;
}

// A window with a sector edit and its lookup button, wired as the product's windows wire theirs.
class LookupForm : public ui::TForm {
 public:
  // The member initializers below have already made the dataset, the edits and the button when
  // this body runs, so it can wire them together.
  LookupForm() : ui::TForm(nullptr, "frmLookup") {
    cdsSetor.SetData(Setores(true));
    cdsSetor.FieldByName("CDSETOR").DisplayLabel = "Código";
    cdsSetor.FieldByName("NMSETOR").DisplayLabel = "Nome";
    cdsSetor.FieldByName("DTCRIACAO").Visible = false;
    btpSetor.Edit = &edtSetor;
    btpSetor.DataSource = &dtsSetor;
    btpSetor.Title = "Setor";
    btpSetor.EmptyText = "Não há setor cadastrado";
    btpSetor.BeforePesq = [this](ui::TComponent& sender, bool& cancel) { btpSetorBeforePesq(sender, cancel); };
    btpSetor.AfterPesq = [this](ui::TComponent& sender) { btpSetorAfterPesq(sender); };
  }

  void btpSetorBeforePesq(ui::TComponent&, bool& cancel) {
    log.push_back("before");
    cancel = cancelNext;
  }
  void btpSetorAfterPesq(ui::TComponent&) {
    // Logs the code read from the dataset, not from the list, so the entry proves that the picked
    // row was already current when the handler ran.
    log.push_back("after " + cdsSetor.FieldByName("CDSETOR").AsString());
    edtSetor.SetText(cdsSetor.FieldByName("CDSETOR").AsString());
    edtNmSetor.SetText(cdsSetor.FieldByName("NMSETOR").AsString());
  }

  db::TClientDataSet cdsSetor{"cdsSetor"};
  // Must stay below cdsSetor: it takes that member's address, and members are made in the order
  // they are declared.
  db::TDataSource dtsSetor{"dtsSetor", &cdsSetor};
  ui::TEdit& edtSetor = Make<ui::TEdit>("edtSetor", this);
  ui::TEdit& edtNmSetor = Make<ui::TEdit>("edtNmSetor", this);
  TBtnPesquisa& btpSetor = Make<TBtnPesquisa>("btpSetor", this);
  Strings log;
  // Copied into the cancel flag at each press, so it holds until a test sets it back.
  bool cancelNext = false;
};

class BtnPesquisaTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  ui::TRobot robot;
  LookupForm form;
};

TEST_F(BtnPesquisaTest, PickMakesTheRowCurrentThenRunsAfterPesq) {
  ASSERT_TRUE(robot.Focus("edtSetor"));
  // Picks count from 0, so 1 means the second row, 0007.
  robot.AnswerPick(1);
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(form.log, (Strings{"before", "after 0007"}));
  EXPECT_EQ(form.cdsSetor.FieldByName("CDSETOR").AsString(), "0007");
  EXPECT_EQ(robot.TextOf("edtNmSetor"), "Qualidade");
  EXPECT_EQ(robot.FocusedName(), "edtSetor") << "the button takes no focus, so the edit's exit check runs later";
  const ui::TDialogRecord& list = robot.Dialogs().Shown().at(0);
  EXPECT_EQ(list.kind, ui::TDialogKind::PickList);
  EXPECT_EQ(list.caption, "Setor");
  EXPECT_EQ(list.text, "Código|Nome") << "only the visible fields";
  EXPECT_EQ(form.btpSetor.Hint(), "Pesquisar");
  robot.CheckAllUsed();
}

// F2 in the edit opens its lookup as the button does; in another edit, or with the button disabled,
// it opens nothing.
TEST_F(BtnPesquisaTest, F2InTheEditOpensItsLookup) {
  ASSERT_TRUE(robot.Focus("edtSetor"));
  robot.AnswerPick(2);
  robot.Press(ui::VK_F2);
  EXPECT_EQ(form.log, (Strings{"before", "after 0012"}));
  EXPECT_EQ(robot.FocusedName(), "edtSetor");
  ASSERT_TRUE(robot.Focus("edtNmSetor"));
  robot.Press(ui::VK_F2);
  form.btpSetor.SetEnabled(false);
  ASSERT_TRUE(robot.Focus("edtSetor"));
  robot.Press(ui::VK_F2);
  EXPECT_EQ(robot.Dialogs().CountOf(ui::TDialogKind::PickList), 1);
  robot.CheckAllUsed();
}

TEST_F(BtnPesquisaTest, CancelledPickKeepsTheRowAndRunsNoAfterPesq) {
  // Moves off the first row, so a cancelled lookup that reset the cursor would show up as 0001
  // instead of 0012.
  form.cdsSetor.Last();
  robot.AnswerCancel();
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(form.log, (Strings{"before"}));
  EXPECT_EQ(form.cdsSetor.FieldByName("CDSETOR").AsString(), "0012");
}

TEST_F(BtnPesquisaTest, EmptyDatasetShowsTheEmptyListTextAndRunsNoAfterPesq) {
  // Replaces the rows but keeps the wiring. No answer is queued, since a message takes the place
  // of the pick list.
  form.cdsSetor.SetData(Setores(false));
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(robot.Messages(), (Strings{"Não há setor cadastrado"}));
  EXPECT_EQ(robot.Dialogs().CountOf(ui::TDialogKind::PickList), 0);
  EXPECT_EQ(form.log, (Strings{"before"}));
  EXPECT_EQ(robot.TextOf("edtSetor"), "");
}

TEST_F(BtnPesquisaTest, CancellingBeforePesqShowsNothing) {
  form.cancelNext = true;
  // A cancelled lookup still counts as a successful click; false is for presses that end in an
  // exception or cannot be made.
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_TRUE(robot.Dialogs().Shown().empty());
  EXPECT_EQ(form.log, (Strings{"before"}));
  // The next press, not cancelled, shows the list again.
  form.cancelNext = false;
  robot.AnswerPick(0);
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(form.log, (Strings{"before", "before", "after 0001"}));
}

TEST_F(BtnPesquisaTest, FailureInBeforePesqPassesOnAndShowsNoList) {
  // A server failure reported by the result check ends silently; any other one is shown once.
  form.btpSetor.BeforePesq = [](ui::TComponent&, bool&) { throw db::EAbort(); };
  EXPECT_FALSE(robot.Click("btpSetor"));
  EXPECT_TRUE(robot.Dialogs().Shown().empty());
  form.btpSetor.BeforePesq = [](ui::TComponent&, bool&) { throw db::EDatabaseError("Servidor indisponível."); };
  EXPECT_FALSE(robot.Click("btpSetor"));
  EXPECT_EQ(robot.Errors(), (Strings{"Servidor indisponível."}));
  EXPECT_EQ(robot.Dialogs().CountOf(ui::TDialogKind::PickList), 0);
  // The replaced BeforePesq handlers write no log, so an empty log means that AfterPesq did not
  // run either.
  EXPECT_TRUE(form.log.empty());
}

TEST_F(BtnPesquisaTest, BeforePesqChoosesTheDataSourceOfEachLookup) {
  db::TClientDataSet cdsOutros{"cdsOutros"};
  cdsOutros.SetData(Setores(true));
  // Starts on 0012, so the 0001 logged below can only come from pick 0 moving the cursor.
  cdsOutros.Last();
  db::TDataSource dtsOutros{"dtsOutros", &cdsOutros};
  // Allowed to be null at the press, because the source is looked at only after BeforePesq has had
  // its chance to set one.
  form.btpSetor.DataSource = nullptr;
  form.btpSetor.BeforePesq = [&](ui::TComponent& sender, bool&) {
    static_cast<TBtnPesquisa&>(sender).DataSource = &dtsOutros;
  };
  form.btpSetor.AfterPesq = [&](ui::TComponent&) { form.log.push_back(cdsOutros.FieldByName("CDSETOR").AsString()); };
  robot.AnswerPick(0);
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(form.log, (Strings{"0001"}));
  EXPECT_EQ(form.btpSetor.DataSource, &dtsOutros) << "stays as last chosen";
}

TEST_F(BtnPesquisaTest, MissingDataSourceAfterBeforePesqIsReported) {
  // The form's BeforePesq is still set, and that alone keeps this a lookup button. A null source
  // after the handler is therefore an error, not a plain click.
  form.btpSetor.DataSource = nullptr;
  EXPECT_FALSE(robot.Click("btpSetor"));
  EXPECT_EQ(robot.Errors(), (Strings{"O botão de pesquisa 'btpSetor' não tem fonte de dados."}));
}

TEST_F(BtnPesquisaTest, WithoutDataSourceOrBeforePesqItIsAPlainButton) {
  // Neither property is set here, so a press goes to OnClick and no dialog opens.
  TBtnPesquisa& btpLista = form.Make<TBtnPesquisa>("btpLista", &form);
  int clicks = 0;
  btpLista.OnClick = [&](ui::TComponent&) { ++clicks; };
  EXPECT_TRUE(robot.Click("btpLista"));
  btpLista.SetEnabled(false);
  // The disabled button refuses the press, and OnClick stays at the one call made before.
  EXPECT_FALSE(robot.Click("btpLista"));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(robot.Dialogs().Shown().empty());
}

TEST_F(BtnPesquisaTest, CodePressRunsTheSameLookup) {
  // As the sub-lot edit's F9 presses the lot button.
  robot.AnswerPick(2);
  // Click called from code takes the same path as a press: before handler, list, then after
  // handler on the third row, 0012.
  EXPECT_TRUE(robot.Act([&] { form.btpSetor.Click(); }));
  EXPECT_EQ(form.log, (Strings{"before", "after 0012"}));
}

// A sector query on a throw-away database: the lookup opens it when its before handler closed it.
class BtnPesquisaQueryTest : public BtnPesquisaTest {
 protected:
  // Points the inherited form's data source and handlers at a real query, and calls the base SetUp
  // last so that the window is shown fully wired.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mxt-btp-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    conn_ = db::TSqlConnection::OpenSqlite((dir_ / "db.sqlite").string());
    conn_->Exec(
        "CREATE TABLE SETOR (CDSETOR TEXT PRIMARY KEY, NMSETOR TEXT);"
        "INSERT INTO SETOR VALUES ('0001', 'Almoxarifado'), ('0007', 'Qualidade');");
    qrySetor_.Connection = conn_.get();
    qrySetor_.AddField("CDSETOR", db::TFieldType::String, 4);
    qrySetor_.AddField("NMSETOR", db::TFieldType::String, 30);
    qrySetor_.SetSQL({"SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR", "ORDER BY", "CDSETOR"});
    form.dtsSetor.SetDataSet(&qrySetor_);
    // Closing the query at each press makes the lookup open it again, and so read the table as it
    // is then.
    form.btpSetor.BeforePesq = [this](ui::TComponent&, bool&) { qrySetor_.Close(); };
    form.btpSetor.AfterPesq = [this](ui::TComponent&) {
      form.log.push_back(qrySetor_.FieldByName("NMSETOR").AsString());
    };
    BtnPesquisaTest::SetUp();
  }
  void TearDown() override {
    // The query belongs to this derived fixture and is destroyed before the inherited form, so the
    // form's data source must let go of it first. The query is then closed while its connection
    // still exists.
    form.dtsSetor.SetDataSet(nullptr);
    qrySetor_.Close();
    conn_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<db::TSqlConnection> conn_;
  TADOIBQuery qrySetor_{"qrySetor", nullptr};
};

TEST_F(BtnPesquisaQueryTest, ClosedDatasetIsOpenedForTheList) {
  robot.AnswerPick(1);
  EXPECT_TRUE(robot.Click("btpSetor"));
  // The lookup leaves the query open, so that AfterPesq and later code can read the picked row.
  EXPECT_TRUE(qrySetor_.Active());
  EXPECT_EQ(form.log, (Strings{"Qualidade"}));
  // A new row in the table shows in the next lookup, because the handler closes the query again.
  conn_->Exec("INSERT INTO SETOR VALUES ('0012', 'Produção');");
  // The first lookup had only rows 0 and 1, so pick 2 exists only if the query ran again.
  robot.AnswerPick(2);
  EXPECT_TRUE(robot.Click("btpSetor"));
  EXPECT_EQ(form.log, (Strings{"Qualidade", "Produção"}));
}

}  // namespace
}  // namespace lib
