// Creation, activation and close of the filter dialog, and the saving and restoring of its state.
#include "filter/Cli_MXT04401.h"

namespace {

// Chooses a radio so that its click handler runs, also when it was already chosen.
void Choose(ui::TRadioButton& radio) {
  if (radio.Checked()) radio.Click();
  else radio.SetChecked(true);
}

}  // namespace

void TfrmFiltroPedIns::FormCreate(ui::TComponent& sender) {
  lib::TfrmFiltroPadrao::FormCreate(sender);
  intervaloProduto.PoeMascara();
  Cli_MXT04401::stSetor.clear();
  Cli_MXT04401::stSituacao.clear();
  Cli_MXT04401::boIdCriado = false;
}

// The first showing keeps the constructor's starting choices, as there is nothing saved to bring
// back.
void TfrmFiltroPedIns::FormActivate(ui::TComponent&) {
  Repaint();
  if (Cli_MXT04401::boIdCriado) Atualiza_Filtro(true);
}

// Hiding keeps the controls and Filtro alive for the next use.
void TfrmFiltroPedIns::FormClose(ui::TComponent&, ui::TCloseAction& action) {
  action = ui::TCloseAction::Hide;
  Cli_MXT04401::boIdCriado = true;
}

void TfrmFiltroPedIns::Atualiza_Filtro(bool restore) {
  TDADOS& d = Filtro.Dados;
  struct Box {
    bool& flag;
    ui::TCheckBox& box;
  };
  // Each row ties a saved flag to its check box by reference, so one table serves both directions.
  // A new check box needs a row here, or its state is neither saved nor restored.
  const Box boxes[] = {{d.boMatPrima, chbMatPrima},
                       {d.boProdProc, chbProdProc},
                       {d.boProdAcabado, chbProdAcabado},
                       {d.boMatEmbalagem, chbMatEmbalagem},
                       {d.boPendente, chbPendente},
                       {d.boAndamento, chbAndamento},
                       {d.boCancelado, chbCancelado},
                       {d.boOK, chbOK},
                       {d.boNaoOK, chbNaoOK}};
  if (restore) {
    Choose(d.boListaSetor ? rbtListaSetor : rbtTodosSetor);
    Cli_MXT04401::stSetor = d.stListaSetor;
    Cli_MXT04401::stOP = d.stListaOP;
    for (const auto& b : boxes) b.box.SetChecked(b.flag);
    depIni.SetDate(d.dtPerIni);
    depFim.SetDate(d.dtPerFim);
    medIni.SetText(d.stIntIni);
    medFim.SetText(d.stIntFim);
    return;
  }
  d.boListaSetor = rbtListaSetor.Checked();
  d.stListaSetor = Cli_MXT04401::stSetor;
  d.stListaOP = Cli_MXT04401::stOP;
  for (const auto& b : boxes) b.flag = b.box.Checked();
  d.dtPerIni = depIni.GetDate();
  d.dtPerFim = depFim.GetDate();
  // The text is kept as the mask edit gives it, untrimmed, and goes back unchanged.
  d.stIntIni = medIni.Text();
  d.stIntFim = medFim.Text();
}
