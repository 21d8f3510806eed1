/*
 * Checks a date editor bound to a dataset field, in both directions. The field's date is shown as
 * text; typed text or SetDate stays pending in the control and reaches the field when the focus
 * leaves or the record is posted. The exit check comes between the two: text that is no date
 * raises an error, holds the focus and leaves the field alone.
 */
#include "platform/lib/TDBDateEditPlus.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/db/TClientDataSet.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TRobot.h"

namespace lib {
namespace {

const double kMarco5 = db::EncodeDate(2026, 3, 5);

// A request with its date, edited through a bound date editor.
class RequestForm : public ui::TForm {
 public:
  RequestForm() : ui::TForm(nullptr, "frmPedido") {
    cdsAuditoria.AddField("DATA", db::TFieldType::DateTime);
    cdsAuditoria.CreateDataSet();
    cdsAuditoria.Append();
    // The half day stands for noon. It tells an untouched field from one the editor has written,
    // since the editor writes whole days.
    cdsAuditoria.FieldByName("DATA").SetAsDateTime(kMarco5 + 0.5);
    cdsAuditoria.Post();
    dbdData.SetDataSource(&dtsAuditoria);
    dbdData.SetDataField("DATA");
    dbdData.OnExit = [this](ui::TComponent&) { dbdData.CheckValidDate(); };
  }
  db::TField& Data() { return cdsAuditoria.FieldByName("DATA"); }
  db::TClientDataSet cdsAuditoria{"cdsAuditoria"};
  db::TDataSource dtsAuditoria{"dtsAuditoria", &cdsAuditoria};
  TDBDateEditPlus& dbdData = Make<TDBDateEditPlus>("dbdData", this);
  ui::TEdit& edtOutro = Make<ui::TEdit>("edtOutro", this);
};

class DBDateEditPlusTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  ui::TRobot robot;
  RequestForm form;
};

TEST_F(DBDateEditPlusTest, ShowsTheFieldsDate) {
  EXPECT_EQ(robot.TextOf("dbdData"), "05/03/2026");
  EXPECT_DOUBLE_EQ(form.dbdData.GetDate(), kMarco5);
}

TEST_F(DBDateEditPlusTest, BadTextIsRefusedOnLeavingAndTheFieldKeepsItsValue) {
  ASSERT_TRUE(robot.Type("dbdData", "31022026"));
  // GetDate answers -1 for text that is no date and 0 for blank text, so callers can tell the two
  // apart.
  EXPECT_DOUBLE_EQ(form.dbdData.GetDate(), -1) << "the pending text is what GetDate reads";
  EXPECT_FALSE(robot.Tab());
  EXPECT_EQ(robot.FocusedName(), "dbdData");
  EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"'31/02/2026' não é uma data válida."}));
  EXPECT_DOUBLE_EQ(form.Data().AsDateTime(), kMarco5 + 0.5);
  // Good input then goes through: only the date is written.
  ASSERT_TRUE(robot.Type("dbdData", "06032026"));
  EXPECT_TRUE(robot.Tab());
  // The new value is the whole day after, without the noon part: the date replaces the old value
  // and is not merged with its time.
  EXPECT_DOUBLE_EQ(form.Data().AsDateTime(), kMarco5 + 1);
  // Leaving the editor only fills the edit buffer; the record still has to be posted.
  EXPECT_EQ(form.cdsAuditoria.State(), db::TDataSetState::Edit);
}

TEST_F(DBDateEditPlusTest, BlankTextClearsTheFieldAndReadsZero) {
  ASSERT_TRUE(robot.Focus("dbdData"));
  ASSERT_TRUE(robot.Press(ui::VK_DELETE));
  // One Delete after taking the focus empties the whole date, and blank text passes the exit
  // check.
  EXPECT_TRUE(form.dbdData.IsBlank());
  EXPECT_DOUBLE_EQ(form.dbdData.GetDate(), 0);
  EXPECT_TRUE(robot.Tab());
  EXPECT_TRUE(form.Data().IsNull());
}

TEST_F(DBDateEditPlusTest, SetDateIsWrittenWhenTheRecordIsPosted) {
  form.cdsAuditoria.Edit();
  form.dbdData.SetDate(kMarco5 + 2);
  EXPECT_DOUBLE_EQ(form.Data().AsDateTime(), kMarco5 + 0.5) << "pending until the post";
  // Post first collects the control's pending date and then stores the record, so a date set in
  // code is not lost.
  form.cdsAuditoria.Post();
  EXPECT_DOUBLE_EQ(form.Data().AsDateTime(), kMarco5 + 2);
  EXPECT_EQ(robot.TextOf("dbdData"), "07/03/2026");
}

}  // namespace
}  // namespace lib
