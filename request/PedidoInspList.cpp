// The request list: its status column, and the toolbar commands that act on the list.
#include "filter/Cli_MXT04401.h"
#include "inspection/GridCells.h"
#include "report/Cli_MXT04402.h"
#include "request/Cli_MXT04400.h"

void TfrmPedidoInsp::dbgPadraoDrawColumnCell(ui::TComponent&, const ui::TRect& rect, int, ui::TColumn& column,
                                             ui::TGridDrawState) {
  db::TField* field = column.Field();
  // Other columns and rows without a status get no icon.
  if (!field || field->FieldName != "IDSTATUSAUDI" || field->AsString().empty()) return;
  const ui::TImage* icons[] = {&imgPendente, &imgAndamento, &imgCancelado, &imgOK, &imgCancela};
  const std::string status = field->AsString();
  // This check keeps the index below within the five icons: "1" gives 0 and "5" gives 4, while
  // "12" or "7" draws nothing.
  if (status.size() != 1 || status[0] < '1' || status[0] > '5') return;
  GridCells::DrawIcon(*dbgPadrao.Canvas(), rect, &icons[status[0] - '1']->Picture());
}

void TfrmPedidoInsp::sbtFiltroClick(ui::TComponent&) {
  GravaPendentes();
  Cli_MXT04401::CriaFiltroPedIns();
}

void TfrmPedidoInsp::sbtImprimirClick(ui::TComponent&) { Cli_MXT04402::CriaRelPedidoInsp(); }

void TfrmPedidoInsp::sbtVerificarClick(ui::TComponent&) {
  GravaPendentes();
  RecarregaLista();
}

void TfrmPedidoInsp::GravaPendentes() {
  // Items first: saving one may reopen its inspection, which is saved with it.
  if (cdsItemInsAudit.Active()) cdsItemInsAudit.CheckBrowseMode();
  if (cdsInspecAudit.Active()) cdsInspecAudit.CheckBrowseMode();
  // The header's time edits are not bound: an edit without a changed field still holds typing.
  if (cdsAuditoria.Editing()) cdsAuditoria.Post();
}

bool TfrmPedidoInsp::HaPendentes() const {
  return cdsItemInsAudit.Editing() || cdsInspecAudit.Editing() || cdsAuditoria.Editing();
}

void TfrmPedidoInsp::DescartaPendentes() {
  cdsItemInsAudit.Cancel();
  cdsInspecAudit.Cancel();
  cdsAuditoria.Cancel();
}

void TfrmPedidoInsp::RecarregaLista() {
  const std::string current = cdsAuditoria.FieldByName("NRAUDITORIA").AsString();
  Cli_MXT04401::frmFiltroPedIns->GetAuditoria();
  cdsAuditoria.Locate("NRAUDITORIA", {db::Variant(current)}, db::loCaseInsensitive);
}
