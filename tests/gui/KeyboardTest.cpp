#include <QClipboard>

#include "GuiFixture.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TCustomEdit.h"

namespace guitest {
namespace {

// A small window with a plain edit and a password edit, on the screen.
class KeyboardTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    form_ = &ui::Application().CreateForm<ui::TForm>("frmTeclado");
    form_->SetBounds(0, 0, 300, 100);
    plain_ = &form_->Make<ui::TEdit>("edtTexto", form_);
    plain_->SetBounds(8, 8, 200, 21);
    secret_ = &form_->Make<ui::TEdit>("edtSenha", form_);
    secret_->SetBounds(8, 40, 200, 21);
    secret_->SetPasswordChar('*');
    Screen().Act([this] { form_->Show(); });
  }
  void TearDown() override {
    ui::Application().DestroyHeld(form_);
    GuiFixture::TearDown();
  }
  ui::TForm* form_ = nullptr;
  ui::TEdit* plain_ = nullptr;
  ui::TEdit* secret_ = nullptr;
};

// Ctrl+C and Ctrl+V carry text between edits through the system clipboard, Ctrl+X takes the
// selection out; a password edit gives nothing away.
TEST_F(KeyboardTest, CopyCutAndPasteGoThroughTheClipboardButNotAPassword) {
  QClipboard* clip = QApplication::clipboard();
  Click(*plain_);
  Keys(*form_, "Lote ção");
  Key(*form_, Qt::Key_A, Qt::ControlModifier);
  Key(*form_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clip->text().toStdString(), "Lote ção");
  Key(*form_, Qt::Key_End);
  Key(*form_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(plain_->Text(), "Lote çãoLote ção");
  Key(*form_, Qt::Key_Left, Qt::ShiftModifier);
  Key(*form_, Qt::Key_Left, Qt::ShiftModifier);
  Key(*form_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(plain_->Text(), "Lote çãoLote ç");
  EXPECT_EQ(clip->text().toStdString(), "ão");

  Click(*secret_);
  Keys(*form_, "segredo");
  Key(*form_, Qt::Key_A, Qt::ControlModifier);
  Key(*form_, Qt::Key_C, Qt::ControlModifier);
  Key(*form_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(clip->text().toStdString(), "ão");
  EXPECT_EQ(secret_->Text(), "segredo");
}

// Tab and Shift+Tab on the screen move the model's focus, not Qt's.
TEST_F(KeyboardTest, TabAndShiftTabMoveTheModelsFocus) {
  Click(*plain_);
  ASSERT_EQ(form_->ActiveControl(), plain_);
  Key(*form_, Qt::Key_Tab);
  EXPECT_EQ(form_->ActiveControl(), secret_);
  Key(*form_, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(form_->ActiveControl(), plain_);
}

}  // namespace
}  // namespace guitest
