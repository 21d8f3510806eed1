/*
 * Runs a filter dialog through a robot to check that its options can be saved, changed and loaded
 * again. The fixture points Zelmora at a temporary options folder, builds the form with a few
 * controls and counts the clicks of one radio button. Each test registers a script for the modal
 * window first and then shows it, because the script has to act while ShowModal is still running.
 * The script ends by pressing the cancel button, which lets ShowModal return.
 */
#include "platform/lib/TfrmFiltroPadrao.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/lib/TDateEditPlus.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TRadioButton.h"
#include "platform/ui/TRobot.h"

namespace lib {
namespace {

// A filter dialog with a box, two radios and a date editor, its options kept in a temporary folder.
class BaseFilterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    folder_ = std::filesystem::temp_directory_path() / ("mxt-opcoes-" + std::to_string(::getpid()));
    Zelmora::SetPastaOpcoes(folder_.string());
    form_ = &ui::Application().CreateForm<TfrmFiltroPadrao>("frmFiltroTeste");
    form_->lblCodTela.SetCaption("TST001");
    box_ = &form_->Make<ui::TCheckBox>("chbAtivo", &form_->grbFiltro);
    todos_ = &form_->Make<ui::TRadioButton>("rbtTodos", &form_->grbFiltro);
    lista_ = &form_->Make<ui::TRadioButton>("rbtLista", &form_->grbFiltro);
    date_ = &form_->Make<TDateEditPlus>("depData", &form_->grbFiltro);
    todos_->SetChecked(true);
    lista_->OnClick = [this](ui::TComponent&) { ++listaClicks_; };
  }
  void TearDown() override {
    // The form goes first, while the options folder it was given still exists. Removing the folder
    // afterwards means the next test finds no saved options.
    ui::Application().DestroyHeld(form_);
    std::filesystem::remove_all(folder_);
    Zelmora::SetPastaOpcoes("");
  }

  std::filesystem::path folder_;
  TfrmFiltroPadrao* form_ = nullptr;
  ui::TCheckBox* box_ = nullptr;
  ui::TRadioButton* todos_ = nullptr;
  ui::TRadioButton* lista_ = nullptr;
  TDateEditPlus* date_ = nullptr;
  int listaClicks_ = 0;
  ui::TRobot robot_;
};

TEST_F(BaseFilterWindow, SavedOptionsComeBackIntoTheListAndTheControls) {
  robot_.WhenModal("frmFiltroTeste", [this](ui::TRobot& r) {
    r.Click("chbAtivo");
    r.Click("rbtLista");
    r.Type("depData", "05/03/2025");
    // Written straight into the option list, with no control behind it, so the test covers both
    // kinds of saved value.
    form_->Opcoes.SetValue("stSetor", "'0007'");
    r.Click("btfSaveOpc");
    EXPECT_EQ(r.LastMessage(), "Opções salvas.");
    r.Click("chbAtivo");
    r.Click("rbtTodos");
    r.Type("depData", "01/01/2026");
    form_->Opcoes.SetValue("stSetor", " ");
    EXPECT_EQ(form_->Opcoes.GetValue("stSetor"), "") << "a blank value removes the line";
    // Choosing the radio before saving has already raised the counter, so the check after loading
    // compares against this count and not against zero.
    const int clicksBefore = listaClicks_;
    r.Click("btfLoadOpc");
    EXPECT_TRUE(r.IsChecked("chbAtivo"));
    EXPECT_TRUE(r.IsChecked("rbtLista"));
    EXPECT_EQ(listaClicks_, clicksBefore + 1) << "the chosen radio's click runs";
    EXPECT_EQ(r.TextOf("depData"), "05/03/2025");
    EXPECT_EQ(form_->Opcoes.GetValue("stSetor"), "'0007'");
    r.Click("sbtCancela");
  });
  EXPECT_EQ(robot_.Act([this] { form_->ShowModal(); }), true);
  robot_.CheckAllUsed();
}

TEST_F(BaseFilterWindow, LoadingWithNothingSavedSaysSoAndChangesNothing) {
  robot_.WhenModal("frmFiltroTeste", [](ui::TRobot& r) {
    r.Click("chbAtivo");
    r.Click("btfLoadOpc");
    EXPECT_EQ(r.LastMessage(), "Não há opções salvas para esta tela.");
    EXPECT_TRUE(r.IsChecked("chbAtivo"));
    r.Click("sbtCancela");
  });
  robot_.Act([this] { form_->ShowModal(); });
}

}  // namespace
}  // namespace lib
