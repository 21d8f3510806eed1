// Moving between the tabs, and which tabs, controls, buttons and menu entries are usable when.
#include "inspection/GridCells.h"
#include "platform/lib/Consiste.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"
#include "platform/rules/StatusRules.h"

namespace {

// An enabled control gets the colour passed in, so callers must pass the button face for labels.
void Usable(ui::TControl& control, bool enabled, ui::TColor enabledColor) {
  control.SetEnabled(enabled);
  control.SetColor(enabled ? enabledColor : ui::clBtnFace);
}

// Releases the painting freeze however the handling ends.
struct PaintFreeze {
  explicit PaintFreeze(ui::TForm& form) : form(form) { form.LockWindowUpdate(); }
  ~PaintFreeze() { form.UnlockWindowUpdate(); }
  ui::TForm& form;
};

}  // namespace

bool TfrmPedidoInsp::Editando() const { return cdsAuditoria.Editing(); }

// dtsPadrao decides which dataset the inherited form works on: the inspections on the items tab,
// the request on the others. The button states depend on both the page and that dataset, so they
// are worked out after the switch.
void TfrmPedidoInsp::pgcPadraoChange(ui::TComponent&) {
  const ui::TTabSheet* page = pgcPadrao.ActivePage();
  sbtFiltro.SetEnabled(page == &tshPadrao || page == &tshDados);
  mnuFiltrar.SetEnabled(sbtFiltro.Enabled());
  if (page == &tshItemAna) {
    dtsPadrao.SetDataSet(&cdsInspecAudit);
    // The request's scroll handling loads its inspections and their items.
    if (cdsAuditoria.AfterScroll) cdsAuditoria.AfterScroll(cdsAuditoria);
  } else {
    dtsPadrao.SetDataSet(&cdsAuditoria);
  }
  // This call has the last word on the filter button: it disables it again if the request is being
  // edited.
  dtsPadraoStateChange(dtsPadrao);
  mnuPedidoAna.SetChecked(page == &tshPadrao);
  mnuFormulrio.SetChecked(page == &tshDados);
  mnuItensAna.SetChecked(page == &tshItemAna);
}

void TfrmPedidoInsp::mnuPedidoAnaClick(ui::TComponent& sender) {
  // The handler is called explicitly after the page is set, so the data source and buttons are
  // brought in line with the new page.
  pgcPadrao.SetActivePage(&tshPadrao);
  pgcPadraoChange(sender);
}

void TfrmPedidoInsp::mnuFormulrioClick(ui::TComponent& sender) {
  pgcPadrao.SetActivePage(&tshDados);
  pgcPadraoChange(sender);
}

void TfrmPedidoInsp::mnuItensAnaClick(ui::TComponent& sender) {
  // The items tab opens only from a dataset at rest, so a pending edit is not left behind on
  // another tab.
  if (!dtsPadrao.DataSet() || dtsPadrao.DataSet()->State() != db::TDataSetState::Browse) return;
  pgcPadrao.SetActivePage(&tshItemAna);
  pgcPadraoChange(sender);
}

void TfrmPedidoInsp::dtsPadraoStateChange(db::TDataSource& sender) {
  PaintFreeze freeze(*this);
  lib::TfrmPadraoGrid::dtsPadraoStateChange(sender);
  if (!Cli_MXT04400::boControle) return;

  const ui::TTabSheet* page = pgcPadrao.ActivePage();
  const bool requestEditing = Editando();
  // The request being inserted counts: a new request typed into an empty list keeps the data tab.
  const bool listEmpty =
      !cdsAuditoria.Active() || (cdsAuditoria.IsEmpty() && cdsAuditoria.State() != db::TDataSetState::Insert);
  if (page == &tshPadrao || page == &tshDados) {
    if (listEmpty && page != &tshPadrao) pgcPadrao.SetActivePage(&tshPadrao);

    // Product and lot are chosen only for a new request, the status only for an existing one.
    const bool inserting = cdsAuditoria.State() == db::TDataSetState::Insert;
    Usable(dbcSit, !inserting, ui::clInfoBk);
    Usable(lblSit, !inserting, ui::clBtnFace);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{&dbeProduto, &btpProduto, &lblProduto, &dbeLote,
                                                                &lblLote, &btpLote, &dbeSubLote})
      Usable(*c, inserting, ui::clWindow);
    lblProduto.SetColor(ui::clBtnFace);
    lblLote.SetColor(ui::clBtnFace);
    btpProduto.SetColor(ui::clBtnFace);
    btpLote.SetColor(ui::clBtnFace);

    // A request of a production order keeps the moment the order gave it.
    const bool withoutOrder =
        !cdsAuditoria.Active() || Consiste::EmptyString(cdsAuditoria.FieldByName("NRORDPROD").AsString());
    Usable(dbdData, withoutOrder, ui::clWindow);
    Usable(medHora, withoutOrder, ui::clWindow);
    lblData.SetEnabled(withoutOrder);

    sbtFiltro.SetEnabled(!requestEditing);
    mnuFiltrar.SetEnabled(!requestEditing);

    tshDados.SetEnabled(!listEmpty || requestEditing);
    tshPadrao.SetEnabled(!requestEditing);
    tshItemAna.SetEnabled(!requestEditing && !listEmpty);
    mnuHistorico.SetEnabled(!requestEditing && !listEmpty);

    if (cdsAuditoria.Active() && !cdsAuditoria.IsEmpty()) {
      const std::string status = cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString();
      if (!withoutOrder || status == "4" || status == "5") sbtExcluir.SetEnabled(false);
    }
  }

  if (page == &tshItemAna) {
    const bool itemsEditing = cdsInspecAudit.Editing() || cdsItemInsAudit.Editing();
    tshPadrao.SetEnabled(!itemsEditing);
    tshDados.SetEnabled(!itemsEditing);
    const bool cancelled =
        cdsAuditoria.Active() && rules::IsCancelled(cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString());
    if (cancelled) {
      sbtIncluir.SetEnabled(false);
      sbtAlterar.SetEnabled(false);
      sbtExcluir.SetEnabled(false);
    }
    // A measured answer is typed, not picked.
    const bool measured = cdsItemInsAudit.Active() && !cdsItemInsAudit.IsEmpty() &&
                          cdsItemInsAudit.FieldByName("IDTPRESPINSP").AsString() == "VALR";
    GridCells::ColumnButton(dbgItem, "CDRESPINSPEC", !cancelled && !measured);
    GridCells::ColumnButton(dbgItem, "CDOPERADOR", !cancelled);
    GridCells::ColumnButton(dbgInspecAudit, "DTINIRINSAUD", !cancelled);
    GridCells::ColumnButton(dbgInspecAudit, "DTFINRINSAUD", !cancelled);
  }

  mnuFormulrio.SetEnabled(tshDados.Enabled());
  mnuItensAna.SetEnabled(tshItemAna.Enabled());
  mnuPedidoAna.SetEnabled(tshPadrao.Enabled());
  mnuIncluir.SetEnabled(sbtIncluir.Enabled());
  mnuAlterar.SetEnabled(sbtAlterar.Enabled());
  mnuExcluir.SetEnabled(sbtExcluir.Enabled());
  mnuGravar.SetEnabled(sbtGravar.Enabled());
}

void TfrmPedidoInsp::sbtAlterarClick(ui::TComponent& sender) {
  // Without the right, the base class's handler is not called and no edit starts.
  if (PedidoInspRotinas::TemCINS()) lib::TfrmPadraoGrid::sbtAlterarClick(sender);
}
