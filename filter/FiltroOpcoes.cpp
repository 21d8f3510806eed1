// Saving and loading the filter's options: the checks before a save, and the two selection
// strings that no control holds.
#include "filter/Cli_MXT04401.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"

// Applies the range, period and list checks of a confirmation to what is about to be stored, again
// comparing product codes as text. Here fail takes the message key, not the finished text.
void TfrmFiltroPedIns::btfSaveOpcClick(ui::TComponent& sender) {
  using Consiste::EmptyString;
  auto fail = [this](ui::TWinControl& control, const std::string& key) {
    control.SetFocus();
    Consiste::MensErro(msgPadrao.Msg(key), true);
  };
  const std::string ini = db::TrimRight(medIni.Text());
  const std::string fim = db::TrimRight(medFim.Text());
  if (!EmptyString(ini) && EmptyString(fim)) fail(medFim, "Intervalo_Fim");
  if (!EmptyString(fim) && EmptyString(ini)) fail(medIni, "Intervalo_Ini");
  if (ini > fim) fail(medIni, "Ini_Menor");
  Vd_Produto(medIni);
  Vd_Produto(medFim);
  if (depIni.IsBlank()) fail(depIni, "Periodo_Ini");
  if (depFim.IsBlank()) fail(depFim, "Periodo_Fim");
  if (depFim.GetDate() < depIni.GetDate()) fail(depIni, "Periodo_Ini_Menor");
  if (rbtLOP.Checked() && EmptyString(Cli_MXT04401::stOP)) fail(btpOP, "OP_deve");
  if (rbtListaSetor.Checked() && EmptyString(Cli_MXT04401::stSetor)) fail(btpSetor, "Setor_deve");
  // Both selections are put into Opcoes before the base handler runs, so they are there when it
  // does its part of the save.
  Opcoes.SetValue("stSetor", Cli_MXT04401::stSetor);
  Opcoes.SetValue("stOP", Cli_MXT04401::stOP);
  lib::TfrmFiltroPadrao::btfSaveOpcClick(sender);
}

// Takes back the two strings under the keys used by the save, then leaves the rest to the base
// handler.
void TfrmFiltroPedIns::btfLoadOpcClick(ui::TComponent& sender) {
  Cli_MXT04401::stSetor = Opcoes.GetValue("stSetor");
  Cli_MXT04401::stOP = Opcoes.GetValue("stOP");
  lib::TfrmFiltroPadrao::btfLoadOpcClick(sender);
}
