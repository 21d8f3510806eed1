// Moving between the three areas of the items tab with Alt+Page Up and Alt+Page Down: inspections
// grid, item grid, description, and round again.
#include "request/Cli_MXT04400.h"

namespace {

bool Parado(const db::TDataSet& ds) {
  return ds.State() == db::TDataSetState::Browse || ds.State() == db::TDataSetState::Inactive;
}

// Alt+Page Up focuses `up`, Alt+Page Down `down`; the key is consumed. Other keys pass.
void AltPagina(ui::TKey& key, ui::TShiftState shift, ui::TWinControl& up, ui::TWinControl& down) {
  if (!(shift & ui::ssAlt) || (key != ui::VK_PRIOR && key != ui::VK_NEXT)) return;
  (key == ui::VK_PRIOR ? up : down).SetFocus();
  key = 0;
}

}  // namespace

void TfrmPedidoInsp::WireTabKeys() {
  dbgItem.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { dbgItemKeyDown(s, k, sh); };
  dbrDesc.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { dbrDescKeyDown(s, k, sh); };
}

void TfrmPedidoInsp::dbgItemKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState shift) {
  if (Parado(cdsItemInsAudit)) AltPagina(key, shift, dbgInspecAudit, dbrDesc);
}

void TfrmPedidoInsp::dbrDescKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState shift) {
  if (Parado(cdsItemInsAudit)) AltPagina(key, shift, dbgItem, dbgInspecAudit);
}

bool TfrmPedidoInsp::AltPaginaInspecAudit(ui::TKey& key, ui::TShiftState shift) {
  if (!Parado(cdsInspecAudit)) return false;
  AltPagina(key, shift, dbrDesc, dbgItem);
  return key == 0;
}
