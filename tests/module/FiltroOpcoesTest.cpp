/*
 * Drives the filter dialog through the robot to prove that its choices can be saved to an options
 * file and loaded back. The tests compare text snapshots of the controls and of the two selection
 * strings, taken before a save and after a load. A simulated restart between the two shows that
 * the values come from the file and not from memory. Other tests cover refused saves, blank
 * selections and a second operator.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ModuleFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class FiltroOpcoes : public ModuleFixture {
 protected:
  // Reads the path from the live filter form, so call it only while that form exists; the path
  // also depends on the operator logged in.
  std::string OptionsFile() const { return Cli_MXT04401::frmFiltroPedIns->OptionsFile(); }

  // Every control the filter keeps, and the two selection strings, as one text to compare.
  static std::string State(ui::TRobot& r) {
    // The two selection strings live in unit variables, not in a control, so they are appended
    // separately; a load that restored the radios but lost the picked codes would otherwise
    // compare equal.
    std::string s;
    for (const char* box :
         {"chbPendente", "chbAndamento", "chbCancelado", "chbOK", "chbNaoOK", "chbMatPrima", "chbProdProc",
          "chbProdAcabado", "chbMatEmbalagem", "rbtTodosSetor", "rbtListaSetor", "rbtTOP", "rbtLOP"})
      s += std::string(box) + "=" + (r.IsChecked(box) ? "1" : "0") + " ";
    for (const char* edit : {"medIni", "medFim", "depIni", "depFim"})
      s += std::string(edit) + "=" + r.TextOf(edit) + " ";
    return s + "stSetor=" + Cli_MXT04401::stSetor + " stOP=" + Cli_MXT04401::stOP;
  }

  // A filter unlike the defaults in every control, with sectors and orders picked.
  static void FillEverything(ui::TRobot& r) {
    r.Type("medIni", "1");
    r.Type("medFim", "2");
    r.Type("depIni", "01/02/2025");
    r.Type("depFim", "28/02/2025");
    // Click toggles a box. On a newly created filter this turns chbPendente off and the other four
    // on, so the same call on a filter in another state gives another result.
    for (const char* box : {"chbPendente", "chbCancelado", "chbNaoOK", "chbMatPrima", "chbProdAcabado"}) r.Click(box);
    r.Click("rbtListaSetor");
    // The answer is queued before the click, because the selection dialog opens and closes inside
    // the click on the button.
    r.AnswerSelection({"0007", "0008"});
    r.Click("btpSetor");
    r.Click("rbtLOP");
    r.AnswerSelection({"000103"});
    r.Click("btpOP");
  }

  // Closes the module and forgets everything a process holds, as a restart of the program does.
  void Restart() {
    // The order matters: the window closes while its units are still intact, then the remaining
    // forms are destroyed, and only then are the unit variables reset. The component list is
    // copied first, so that destroying entries cannot disturb the loop.
    robot_->Act([] { Cli_MXT04400::frmPedidoInsp->Close(); });
    for (auto* c : std::vector<ui::TComponent*>(ui::Application().Components())) ui::Application().DestroyHeld(c);
    Cli_MXT04400::ResetUnit();
    Cli_MXT04401::ResetUnit();
    Cli_MXT04402::ResetUnit();
  }
};

struct SaveCheck {
  const char* name;
  std::function<void(ui::TRobot&)> fill;
  // Compared character for character, spacing included.
  const char* message;
  const char* focus;
};

// Each check before a save: its message and focus, and nothing stored.
TEST_F(FiltroOpcoes, EachCheckOfTheSaveStopsWithItsMessageAndFocusAndStoresNothing) {
  auto period = [](ui::TRobot& r) {
    r.Type("depIni", "01/03/2025");
    r.Type("depFim", "31/03/2025");
  };
  const SaveCheck cases[] = {
      {"only_the_initial_product",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medIni", "1");
       },
       "Intervalo final do produto deve ser informado.", "medFim"},
      {"only_the_final_product",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medFim", "1");
       },
       "Intervalo inicial  do produto deve ser informado.", "medIni"},
      {"initial_after_final",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medIni", "2");
         r.Type("medFim", "1");
       },
       "Intervalo inicial deve ser menor ou igual ao intervalo final.", "medIni"},
      {"no_initial_date", [](ui::TRobot& r) { r.Type("depFim", "31/03/2025"); }, "Período inicial deve ser informado.",
       "depIni"},
      {"no_final_date", [](ui::TRobot& r) { r.Type("depIni", "01/03/2025"); }, "Período final deve ser informado.",
       "depFim"},
      {"final_date_before_initial",
       [](ui::TRobot& r) {
         r.Type("depIni", "02/03/2025");
         r.Type("depFim", "01/03/2025");
       },
       "Período inicial deve ser menor ou igual ao período final.", "depIni"},
      {"op_list_without_selection",
       [&](ui::TRobot& r) {
         period(r);
         r.Click("rbtLOP");
       },
       "Ordem de produção deve ser informado.", "btpOP"},
      {"sector_list_without_selection",
       [&](ui::TRobot& r) {
         period(r);
         // The previous case left the order choice on the list with nothing picked; without this
         // click its message would come up instead of the sector's.
         r.Click("rbtTOP");
         r.Click("rbtListaSetor");
       },
       "Setor deve ser informado.", "btpSetor"},
  };
  // The cases share one module, so each starts from what the last one left. Cancelling brings the
  // edits back blank on the next opening, which is why "no_initial_date" can type just the final
  // date.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter([&](ui::TRobot& r) {
      c.fill(r);
      r.Click("btfSaveOpc");
      EXPECT_EQ(r.LastMessage(), c.message);
      EXPECT_EQ(r.FocusedName(), c.focus);
      EXPECT_TRUE(Filter().Opcoes.Lines().empty());
      r.Click("sbtCancela");
    });
    EXPECT_FALSE(std::filesystem::exists(OptionsFile()));
  }
}

TEST_F(FiltroOpcoes, EqualDatesCanBeSaved) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r, "10/03/2025", "10/03/2025"); });
  // Reopening shows the period just confirmed, so the save runs on 10/03/2025 at both ends without
  // typing it again. The handler is set before the menu choice that opens the dialog.
  Robot().WhenModal("frmFiltroPedIns", [](ui::TRobot& r) {
    r.Click("btfSaveOpc");
    EXPECT_EQ(r.LastMessage(), "Opções salvas.");
    r.Click("sbtCancela");
  });
  Robot().ChooseMenu("mnuFiltrar");
}

TEST_F(FiltroOpcoes, SavedOptionsComeBackWithBothSelectionsAlsoAfterARestart) {
  std::string saved;
  Enter([&](ui::TRobot& r) {
    FillEverything(r);
    saved = State(r);
    r.Click("btfSaveOpc");
    EXPECT_EQ(r.LastMessage(), "Opções salvas.");
    EXPECT_EQ(Filter().Opcoes.GetValue("stSetor"), "'0007','0008'");
    EXPECT_EQ(Filter().Opcoes.GetValue("stOP"), "'000103'");
    // Everything changed, then loaded back.
    r.Click("rbtTodosSetor");
    r.Click("rbtTOP");
    // Choosing rbtTOP leaves the order selection as it was, so it is emptied by hand; the sector
    // selection was already emptied by rbtTodosSetor.
    Cli_MXT04401::stOP.clear();
    for (const char* box : {"chbPendente", "chbAndamento", "chbMatPrima"}) r.Click(box);
    r.Type("medIni", "3");
    r.Type("depIni", "05/05/2025");
    // Guards the next check: if the changes had no effect, a load that did nothing would pass.
    ASSERT_NE(State(r), saved);
    r.Click("btfLoadOpc");
    EXPECT_EQ(State(r), saved);
    EXPECT_TRUE(r.IsEnabled("btpSetor")) << "the restored sector choice enables its button";
    r.Click("sbtCancela");
  });

  Restart();
  Enter([&](ui::TRobot& r) {
    // The fresh filter must differ from the snapshot, which proves the restart dropped the values
    // and the load below has to read them from the file.
    EXPECT_NE(State(r), saved);
    r.Click("btfLoadOpc");
    EXPECT_EQ(State(r), saved);
    r.Click("sbtCancela");
  });
}

TEST_F(FiltroOpcoes, ABlankSelectionRemovesItsLineAndLoadingThenEmptiesIt) {
  Enter([this](ui::TRobot& r) {
    r.Type("depIni", "01/03/2025");
    r.Type("depFim", "31/03/2025");
    r.Click("rbtListaSetor");
    r.AnswerSelection({"0007"});
    r.Click("btpSetor");
    r.Click("btfSaveOpc");
    EXPECT_EQ(Filter().Opcoes.GetValue("stSetor"), "'0007'");
    // Just the sector selection has a line here, although the period was typed too: the ordinary
    // controls are not kept among these lines.
    EXPECT_EQ(Filter().Opcoes.Lines(), Strings{"stSetor='0007'"}) << "no stOP line for an empty order selection";
    r.Click("rbtTodosSetor");
    r.Click("btfSaveOpc");
    EXPECT_TRUE(Filter().Opcoes.Lines().empty()) << "the blank sector selection removed its line";
    // A selection made since is dropped by loading, and so is an order selection with no line.
    r.Click("rbtListaSetor");
    r.AnswerSelection({"0008"});
    r.Click("btpSetor");
    // Set directly, without the dialog, to stand for an order selection made after the save. The
    // file has no line for it, so loading must empty it and not leave '000102' behind.
    Cli_MXT04401::stOP = "'000102'";
    r.Click("btfLoadOpc");
    EXPECT_EQ(Cli_MXT04401::stSetor, "");
    EXPECT_EQ(Cli_MXT04401::stOP, "");
    EXPECT_TRUE(r.IsChecked("rbtTodosSetor"));
    r.Click("sbtCancela");
  });
}

TEST_F(FiltroOpcoes, EachOperatorKeepsTheirOwnOptions) {
  std::string first;
  Enter([&](ui::TRobot& r) {
    FillEverything(r);
    r.Click("btfSaveOpc");
    // Taken while the first operator is logged in, since the same call gives another path after
    // the login below.
    first = OptionsFile();
    r.Click("sbtCancela");
  });
  Restart();
  host::TSession::Login(host::dtmDBGeral().adcGeral(), kBranch, "000000000002");
  Enter([&](ui::TRobot& r) {
    EXPECT_NE(OptionsFile(), first);
    r.Click("btfLoadOpc");
    // With no file for this operator the load reports it and leaves the filter at its defaults,
    // with none of the first operator's sectors.
    EXPECT_EQ(r.LastMessage(), "Não há opções salvas para esta tela.");
    EXPECT_EQ(Cli_MXT04401::stSetor, "");
    EXPECT_FALSE(r.IsChecked("rbtListaSetor"));
    r.Click("sbtCancela");
  });
}

}  // namespace
}  // namespace moduletest
