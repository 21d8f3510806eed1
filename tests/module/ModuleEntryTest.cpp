/*
 * Enters, re-enters, closes and unloads the module and checks what is left standing each time: the
 * window, its filter dialog, the connection and the units' exported variables. Each test begins
 * with Enter, which registers a script for the modal filter dialog and then runs IniProc, so the
 * dialog is answered while the entry is still in progress. Results are read from the units'
 * globals, from the window's datasets and grid, and from the texts the robot sees. The globals
 * outlive the window, which is why the last test closes the window before it resets the units.
 */
#include <gtest/gtest.h>

#include "ModuleFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class ModuleEntry : public ModuleFixture {};

TEST_F(ModuleEntry, EnteringCreatesTheWindowConnectsShowsTheFilterAndLoadsTheList) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  // This has to be an ASSERT: Window() dereferences the unit's form pointer, so nothing below can
  // run without a created window.
  ASSERT_TRUE(Cli_MXT04400::boIdCriado);
  TfrmPedidoInsp& w = Window();
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(w.NetPedidoInsp.Connected());
  EXPECT_EQ(w.NetPedidoInsp.Port, Server().Port());
  EXPECT_TRUE(w.boFiltroCriado);
  EXPECT_EQ(Showavi::ShownKinds(), (std::vector<int>{0, 6})) << "connecting, then fetching the list";
  EXPECT_FALSE(Showavi::Showing());
  // The order matters: the texts stand in the order of the stored status codes, from '1' for
  // Pendente to '5' for Concluído Não OK.
  EXPECT_EQ(w.dbcSit.Items(), (Strings{"Pendente", "Em Andamento", "Cancelado", "Concluído OK", "Concluído Não OK"}));
  EXPECT_EQ(w.dbcProcesso.Items(),
            (Strings{"Matéria Prima", "Material de Embalagem", "Produto em processo", "Produto Acabado"}));
  EXPECT_EQ(w.cdsInspecAudit.FieldByName("DTINIRINSAUD").EditMask, "!99/99/9999 99:99;1; ");
  EXPECT_EQ(w.cdsAuditoria.FieldByName("CDARVPROD").EditMask, Zelmora::DBPict(Zelmora::kTipoProduto));
  EXPECT_EQ(w.cdsItemInsAudit.FieldByName("CDARVINSPEC").EditMask, Zelmora::DBPict(Zelmora::kTipoInspecao));
  EXPECT_EQ(w.cdsAuditoria.FieldByName("NRSUBLOTE").Tag, 1);
  EXPECT_EQ(Robot().ActivePageName("pgcPadrao"), "tshPadrao");

  // The list: the branch's pending and in-progress requests of the period, with status texts and captions.
  ASSERT_FALSE(w.cdsAuditoria.IsEmpty());
  const int statusCol = w.dbgPadrao.ColumnIndexOf("IDSTATUSAUDI");
  // CellText gives what the grid shows, not the stored code. The non-empty check above keeps this
  // loop from passing without looking at a single row.
  for (int row = 0; row < w.cdsAuditoria.RecordCount(); ++row) {
    const std::string shown = w.dbgPadrao.CellText(row, statusCol);
    EXPECT_TRUE(shown == "Pendente" || shown == "Em Andamento") << shown;
  }
  const std::string caption = w.cdsAuditoria.FieldByName("NMPRODUTO").AsString() + " - " +
                              w.cdsAuditoria.FieldByName("NRLOTEESTQ").AsString() + " / " +
                              w.cdsAuditoria.FieldByName("NRSUBLOTE").AsString();
  EXPECT_EQ(Robot().TextOf("dbtNome"), caption);
  EXPECT_EQ(w.dbgPadrao.Column(0).TitleText(), "Sit.");
  EXPECT_EQ(w.dbgPadrao.Column(6).Width(), 270);
}

TEST_F(ModuleEntry, EnteringAgainWhileOpenReusesTheWindowRestoresItAndShowsTheFilterAgain) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  TfrmPedidoInsp* first = &Window();
  TfrmFiltroPedIns* filter = &Filter();
  first->WindowState = ui::TWindowState::Minimized;
  bool filterShown = false;
  // Cancelling is enough here: the second entry must show the dialog and restore the minimized
  // window even when no period is confirmed.
  Enter([&](ui::TRobot& r) {
    filterShown = true;
    r.Click("sbtCancela");
  });
  EXPECT_TRUE(filterShown);
  EXPECT_EQ(&Window(), first);
  EXPECT_EQ(&Filter(), filter);
  EXPECT_EQ(first->WindowState, ui::TWindowState::Normal);
}

TEST_F(ModuleEntry, ClosingAndEnteringAgainMakesANewWindowAndANewFilter) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  // Counts the filter dialogs the application holds, the cast skipping every other kind of
  // component. Comparing pointers would prove nothing after a close, as a new dialog may be placed
  // at the freed address; hence this count and the ticked box as a mark.
  auto filters = [] {
    int n = 0;
    for (auto* c : ui::Application().Components()) n += dynamic_cast<TfrmFiltroPedIns*>(c) != nullptr;
    return n;
  };
  EXPECT_EQ(filters(), 1);
  Filter().chbOK.SetChecked(true);  // marks the first dialog
  Robot().Act([this] { Window().Close(); });
  EXPECT_FALSE(Cli_MXT04400::boIdCriado);
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  EXPECT_TRUE(Cli_MXT04400::boIdCriado);
  EXPECT_TRUE(Window().NetPedidoInsp.Connected());
  EXPECT_EQ(filters(), 1) << "the new window made its own filter dialog, the old one went with its window";
  EXPECT_FALSE(Filter().chbOK.Checked());
  EXPECT_FALSE(Window().cdsAuditoria.IsEmpty());
}

TEST_F(ModuleEntry, TheReportDialogIsNewOnEveryOpening) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  // Twice, because a dialog kept alive after its first closing would only show on the second
  // opening. Each round registers its own script before the click that opens the dialog.
  for (int i = 0; i < 2; ++i) {
    Robot().WhenModal("frmRelPedidoInsp", [](ui::TRobot& r) {
      EXPECT_EQ(r.Form().Caption(), "Pedido de Inspeção");
      r.CloseForm();
    });
    EXPECT_TRUE(Robot().Click("sbtImprimir"));
    EXPECT_FALSE(Cli_MXT04402::boIdCriado);
  }
  Robot().CheckAllUsed();
}

// What unloading the module does to the units' state: every exported variable back at its start,
// the criteria the filter built included.
TEST_F(ModuleEntry, UnloadingReturnsEveryUnitsStateToItsStart) {
  Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  // Makes sure the confirmed filter has really filled the criteria, or finding them empty after
  // the reset would show nothing.
  ASSERT_FALSE(Cli_MXT04401::stSituacao.empty());
  Robot().Act([this] { Window().Close(); });
  // Each value differs from the start value expected below, so boControle, which starts true, is
  // set to false. This comes after the close because closing clears boIdCriado by itself and would
  // hide what ResetUnit does.
  Cli_MXT04400::boControle = false;
  Cli_MXT04400::boConcAnalise = Cli_MXT04400::boIdInsert = Cli_MXT04400::boIdCriado = true;
  Cli_MXT04400::inTotal = 7;
  Cli_MXT04401::boIdCriado = Cli_MXT04402::boIdCriado = true;
  Cli_MXT04401::stSetor = Cli_MXT04401::stOP = Cli_MXT04402::stSetor = Cli_MXT04402::stSituacao = "'0001'";
  Cli_MXT04401::stProcesso = "_M";

  Cli_MXT04402::ResetUnit();
  Cli_MXT04401::ResetUnit();
  Cli_MXT04400::ResetUnit();
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
  EXPECT_FALSE(Cli_MXT04400::boIdCriado);
  EXPECT_TRUE(Cli_MXT04400::boControle);
  EXPECT_FALSE(Cli_MXT04400::boConcAnalise);
  EXPECT_FALSE(Cli_MXT04400::boIdInsert);
  EXPECT_EQ(Cli_MXT04400::inTotal, 0);
  EXPECT_EQ(Cli_MXT04401::frmFiltroPedIns, nullptr);
  EXPECT_FALSE(Cli_MXT04401::boIdCriado);
  for (const std::string* text : {&Cli_MXT04401::stSetor, &Cli_MXT04401::stOP, &Cli_MXT04401::stSituacao,
                                  &Cli_MXT04401::stProcesso, &Cli_MXT04402::stSetor, &Cli_MXT04402::stSituacao})
    EXPECT_TRUE(text->empty()) << *text;
  EXPECT_EQ(Cli_MXT04402::frmRelPedidoInsp, nullptr);
  EXPECT_FALSE(Cli_MXT04402::boIdCriado);
}

}  // namespace
}  // namespace moduletest
