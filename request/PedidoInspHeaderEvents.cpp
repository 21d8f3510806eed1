// The header edits' events: typing into a key clears what depends on it, leaving it checks it;
// the supplier's registration number display, the time edits' keys, and the header's wiring.
#include "platform/lib/Consiste.h"
#include "request/Cli_MXT04400.h"

namespace {

// Windows virtual-key codes, as delivered to the key-down handlers.
constexpr ui::TKey kDelete = 46;
constexpr ui::TKey kF9 = 120;

}  // namespace

// Also fires when Vd_Produto writes the resolved tree code, which is why that routine writes the
// name and shows the codes afterwards. The two code edits are blanked outside editing too; after a
// scroll, cdsAuditoriaAfterScroll loads them again.
void TfrmPedidoInsp::dbeProdutoChange(ui::TComponent&) {
  if (Editando()) cdsAuditoria.FieldByName("NMPRODUTO").Clear();
  edtEan.SetText("");
  edtDun.SetText("");
}

// In exit mode a blank product passes even when a lot is filled in. The save repeats the check for
// a new request in full mode and refuses that.
void TfrmPedidoInsp::dbeProdutoExit(ui::TComponent&) {
  if (Editando()) Vd_Produto(Mode::Exit);
}

// A sub-lot belongs to its lot, so a new lot number drops the sub-lot together with the data
// copied from the old lot. Leaving the edit then runs the lot check.
void TfrmPedidoInsp::dbeLoteChange(ui::TComponent&) {
  if (!Editando()) return;
  cdsAuditoria.FieldByName("NRSUBLOTE").Clear();
  cdsAuditoria.FieldByName("QTPRODLOTE").Clear();
  cdsAuditoria.FieldByName("NRLOTEFORN").Clear();
  cdsAuditoria.FieldByName("DTVALILOTE").Clear();
  dbdDtValiLote.SetText("");
}

// The mode has no effect here, since Vd_Lote reads it only for the sub-lot.
void TfrmPedidoInsp::dbeLoteExit(ui::TComponent&) {
  if (Editando()) Vd_Lote(LoteKind::Lot, Mode::Exit);
}

// The lot itself stays; only the data that the sub-lot check will copy again on exit is dropped.
void TfrmPedidoInsp::dbeSubLoteChange(ui::TComponent&) {
  if (!Editando()) return;
  cdsAuditoria.FieldByName("QTPRODLOTE").Clear();
  cdsAuditoria.FieldByName("NRLOTEFORN").Clear();
  cdsAuditoria.FieldByName("DTVALILOTE").Clear();
  dbdDtValiLote.SetText("");
}

// The routine itself does nothing outside editing.
void TfrmPedidoInsp::dbeSubLoteExit(ui::TComponent&) { Vd_Lote(LoteKind::SubLot, Mode::Full); }

void TfrmPedidoInsp::dbeSubLoteKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  // F9 opens the lot search, the same as clicking its button.
  if (key == kF9) btpLote.Click();
}

// Clears only the name. The stored product code is replaced, or cleared for a blank entry, when
// Vd_ProdAnte runs on exit.
void TfrmPedidoInsp::dbeCdProdAnteChange(ui::TComponent&) {
  if (Editando()) cdsAuditoria.FieldByName("NMPRODANTE").Clear();
}

void TfrmPedidoInsp::dbeCdProdAnteExit(ui::TComponent&) { Vd_ProdAnte(); }

void TfrmPedidoInsp::dbeSetorChange(ui::TComponent&) {
  // Blanks the name through its edit, not through the dataset field as the product handler does.
  // Vd_Setor writes the field again on exit.
  if (Editando()) dbeNmSetor.SetText("");
}

void TfrmPedidoInsp::dbeSetorExit(ui::TComponent&) {
  if (Editando()) Vd_Setor();
}

void TfrmPedidoInsp::dbeEquipaProdChange(ui::TComponent&) {
  if (Editando()) dbeNmEquipaProd.SetText("");
}

void TfrmPedidoInsp::dbeEquipaProdExit(ui::TComponent&) {
  if (Editando()) Vd_EquipProd();
}

// NOTE: only typing changes the supplier; entering the edit, which shows the number bare, does not.
void TfrmPedidoInsp::dbeNRINSJURFORNChange(ui::TComponent&) {
  if (Editando() && dbeNRINSJURFORN.Modified) dbeNMRAZSOCFORN.SetText("");
}

// Switches the supplier's number to its bare form for typing. Leaving the edit runs Vd_Fornecedor,
// which puts the mask back once the supplier is found.
void TfrmPedidoInsp::dbeNRINSJURFORNEnter(ui::TComponent&) {
  // The bare number is typed; dropping the mask changes the shown text but not the supplier.
  ui::TNotifyEvent change = std::move(dbeNRINSJURFORN.OnChange);
  // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
  // mask changes.
  dbeNRINSJURFORN.OnChange = nullptr;
  // Puts the handler back when the method ends, even if changing the mask throws. It refers to the
  // local variable declared before it, which therefore outlives it.
  struct Reattach {
    ui::TDBEdit& edit;
    ui::TNotifyEvent& handler;
    ~Reattach() { edit.OnChange = std::move(handler); }
  } reattach{dbeNRINSJURFORN, change};
  cdsAuditoria.FieldByName("NRINSJURFORN").SetEditMask("");
}

void TfrmPedidoInsp::dbeNRINSJURFORNExit(ui::TComponent&) {
  if (Editando()) Vd_Fornecedor();
}

// The two date exits only validate the date itself. Whether a date is required, and how it relates
// to the times, is checked at the save.
void TfrmPedidoInsp::dbdDataExit(ui::TComponent&) { dbdData.CheckValidDate(); }

void TfrmPedidoInsp::dbdDataPrevExit(ui::TComponent&) { dbdDataPrev.CheckValidDate(); }

// The time edits are filled by hand from the record, so typing in them does not start an edit by
// itself. Without this the typed time would have no edit to be saved with.
void TfrmPedidoInsp::medHoraKeyPress(ui::TComponent&, char32_t&) {
  if (cdsAuditoria.State() == db::TDataSetState::Browse) cdsAuditoria.Edit();
}

// Delete produces no character, so the key-press handler does not see it. Erasing a forecast time
// with that key has to start the edit here.
void TfrmPedidoInsp::medHoraPrevKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  if (cdsAuditoria.State() == db::TDataSetState::Browse && key == kDelete) cdsAuditoria.Edit();
}

void TfrmPedidoInsp::medHoraExit(ui::TComponent&) {
  if (Editando()) Vd_Hora(medHora);
}

void TfrmPedidoInsp::medHoraPrevExit(ui::TComponent&) {
  if (Editando()) Vd_Hora(medHoraPrev);
}

void TfrmPedidoInsp::cdsAuditoriaNRINSJURFORNGetText(db::TField& sender, std::string& text, bool) {
  // This test goes with the mask dropped on entering: with the focus the user sees the stored
  // digits, and otherwise the number formatted for the supplier's person type.
  if (dbeNRINSJURFORN.Focused()) {
    text = sender.AsString();
    return;
  }
  text = Consiste::FormataPess(cdsAuditoria.FieldByName("IDTPIJURFORN").AsString(), sender.AsString());
}

void TfrmPedidoInsp::qryFornecedorNRINSJURFORNGetText(db::TField& sender, std::string& text, bool) {
  // The person type comes from the row of the field's own dataset, because this query lists
  // suppliers other than the current request's.
  text = Consiste::FormataPess(sender.DataSet().FieldByName("IDTPIJURFORN").AsString(), sender.AsString());
}

// Attaches the header's handlers, which keep a plain pointer to the form, so the form has to
// outlive the controls' events. It also looks up a field of cdsAuditoria by name, so that field
// must exist before this runs.
void TfrmPedidoInsp::WireHeaderEvents() {
  pgcPadrao.OnChange = [this](ui::TComponent& s) { pgcPadraoChange(s); };
  mnuPedidoAna.OnClick = [this](ui::TComponent& s) { mnuPedidoAnaClick(s); };
  mnuFormulrio.OnClick = [this](ui::TComponent& s) { mnuFormulrioClick(s); };
  mnuItensAna.OnClick = [this](ui::TComponent& s) { mnuItensAnaClick(s); };

  // Turns a search handler with a cancel flag into an event. The returned lambda holds the form
  // and the method pointer by value, so it stays valid after this method has returned.
  auto before = [this](void (TfrmPedidoInsp::*handler)(ui::TComponent&, bool&)) {
    return [this, handler](ui::TComponent& s, bool& cancel) { (this->*handler)(s, cancel); };
  };
  // The same adapter for handlers that take just the sender.
  auto notify = [this](void (TfrmPedidoInsp::*handler)(ui::TComponent&)) {
    return [this, handler](ui::TComponent& s) { (this->*handler)(s); };
  };
  btpLote.BeforePesq = before(&TfrmPedidoInsp::btpLoteBeforePesq);
  btpLote.AfterPesq = notify(&TfrmPedidoInsp::btpLoteAfterPesq);
  btpProduto.BeforePesq = before(&TfrmPedidoInsp::btpProdutoBeforePesq);
  btpProduto.AfterPesq = notify(&TfrmPedidoInsp::btpProdutoAfterPesq);
  btpProdAnte.BeforePesq = before(&TfrmPedidoInsp::btpProdAnteBeforePesq);
  btpProdAnte.AfterPesq = notify(&TfrmPedidoInsp::btpProdAnteAfterPesq);
  btpSetor.BeforePesq = before(&TfrmPedidoInsp::btpSetorBeforePesq);
  btpSetor.AfterPesq = notify(&TfrmPedidoInsp::btpSetorAfterPesq);
  btpEquipaProd.BeforePesq = before(&TfrmPedidoInsp::btpEquipaProdBeforePesq);
  btpEquipaProd.AfterPesq = notify(&TfrmPedidoInsp::btpEquipaProdAfterPesq);
  btpFornecedor.BeforePesq = before(&TfrmPedidoInsp::btpFornecedorBeforePesq);
  btpFornecedor.AfterPesq = notify(&TfrmPedidoInsp::btpFornecedorAfterPesq);

  dbeProduto.OnChange = notify(&TfrmPedidoInsp::dbeProdutoChange);
  dbeProduto.OnExit = notify(&TfrmPedidoInsp::dbeProdutoExit);
  dbeLote.OnChange = notify(&TfrmPedidoInsp::dbeLoteChange);
  dbeLote.OnExit = notify(&TfrmPedidoInsp::dbeLoteExit);
  dbeSubLote.OnChange = notify(&TfrmPedidoInsp::dbeSubLoteChange);
  dbeSubLote.OnExit = notify(&TfrmPedidoInsp::dbeSubLoteExit);
  dbeSubLote.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { dbeSubLoteKeyDown(s, k, sh); };
  dbeCdProdAnte.OnChange = notify(&TfrmPedidoInsp::dbeCdProdAnteChange);
  dbeCdProdAnte.OnExit = notify(&TfrmPedidoInsp::dbeCdProdAnteExit);
  dbeSetor.OnChange = notify(&TfrmPedidoInsp::dbeSetorChange);
  dbeSetor.OnExit = notify(&TfrmPedidoInsp::dbeSetorExit);
  dbeEquipaProd.OnChange = notify(&TfrmPedidoInsp::dbeEquipaProdChange);
  dbeEquipaProd.OnExit = notify(&TfrmPedidoInsp::dbeEquipaProdExit);
  dbeNRINSJURFORN.OnChange = notify(&TfrmPedidoInsp::dbeNRINSJURFORNChange);
  dbeNRINSJURFORN.OnEnter = notify(&TfrmPedidoInsp::dbeNRINSJURFORNEnter);
  dbeNRINSJURFORN.OnExit = notify(&TfrmPedidoInsp::dbeNRINSJURFORNExit);
  dbdData.OnExit = notify(&TfrmPedidoInsp::dbdDataExit);
  dbdDataPrev.OnExit = notify(&TfrmPedidoInsp::dbdDataPrevExit);
  medHora.OnKeyPress = [this](ui::TComponent& s, char32_t& k) { medHoraKeyPress(s, k); };
  medHora.OnExit = notify(&TfrmPedidoInsp::medHoraExit);
  // Both time edits share the key-press handler, since either one only has to put the request into
  // editing. The Delete key is wired for the forecast time alone.
  medHoraPrev.OnKeyPress = [this](ui::TComponent& s, char32_t& k) { medHoraKeyPress(s, k); };
  medHoraPrev.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { medHoraPrevKeyDown(s, k, sh); };
  medHoraPrev.OnExit = notify(&TfrmPedidoInsp::medHoraPrevExit);

  // Display text only: the handler fills the text passed to it and leaves the stored number as it
  // is.
  cdsAuditoria.FieldByName("NRINSJURFORN").OnGetText = [this](db::TField& f, std::string& t, bool d) {
    cdsAuditoriaNRINSJURFORNGetText(f, t, d);
  };
  Lookups->qryFornecedorNRINSJURFORN.OnGetText = [this](db::TField& f, std::string& t, bool d) {
    qryFornecedorNRINSJURFORNGetText(f, t, d);
  };
}
