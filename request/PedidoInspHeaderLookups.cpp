// The header's lookup buttons: what each lists, and what a pick copies into the request.
#include "platform/lib/Consiste.h"
#include "platform/lib/Showavi.h"
#include "request/Cli_MXT04400.h"

namespace {

// NOTE: every copy writes the key field first, because its edit's change handler clears the
// fields that depend on the key; the dependent values written after it are kept.
void Copy(db::TDataSet& from, const char* source, db::TDataSet& to, const char* target) {
  // The value goes over as a variant rather than as text, and the two names are separate because
  // some targets are named differently, such as CDSETOR into CDSETEXECAUD.
  to.FieldByName(target).SetValue(from.FieldByName(source).Value());
}

// A pick on a browsed request starts its edit.
void EditWhenBrowsing(db::TDataSet& ds) {
  // A request in any other state is left as it is, so a pick made while inserting goes on filling
  // the new row.
  if (ds.State() == db::TDataSetState::Browse) ds.Edit();
}

}  // namespace

void TfrmPedidoInsp::btpLoteBeforePesq(ui::TComponent&, bool&) {
  Showavi::TShowAviGuard wait(1);
  // The lots are asked for by the request's branch and product as they stand now, so the list is
  // loaded afresh before each search.
  LoadFromServer(Lookups->cdsLote, "GetLote",
                 {cdsAuditoria.FieldByName("CDFILIAL").AsString(), cdsAuditoria.FieldByName("CDPRODUTO").AsString()});
}

void TfrmPedidoInsp::btpLoteAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  db::TDataSet& lots = Lookups->cdsLote;
  Copy(lots, "NRLOTEESTQ", cdsAuditoria, "NRLOTEESTQ");
  Copy(lots, "NRSUBLOTE", cdsAuditoria, "NRSUBLOTE");
  Copy(lots, "DTVALILOTE", cdsAuditoria, "DTVALILOTE");
  Copy(lots, "QTPRODLOTE", cdsAuditoria, "QTPRODLOTE");
  Copy(lots, "NRLOTEFORN", cdsAuditoria, "NRLOTEFORN");
}

// A request without a lot searches all of GetProduto's answer; with a lot, only what
// GetProdutoPorLote answers for that branch and lot. The button's data source must be switched
// together with the dataset loaded, or the search would show the other list.
void TfrmPedidoInsp::btpProdutoBeforePesq(ui::TComponent&, bool&) {
  const std::string lot = cdsAuditoria.FieldByName("NRLOTEESTQ").AsString();
  if (Consiste::EmptyString(lot)) {
    btpProduto.DataSource = &Lookups->dtsProduto;
    LoadFromServer(Lookups->cdsProduto, "GetProduto", {TotalNiveisProduto(), std::string()});
  } else {
    btpProduto.DataSource = &Lookups->dtsProdutoPorLote;
    LoadFromServer(Lookups->cdsProdutoPorLote, "GetProdutoPorLote",
                   {TotalNiveisProduto(), cdsAuditoria.FieldByName("CDFILIAL").AsString(), lot});
  }
}

void TfrmPedidoInsp::btpProdutoAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  // This repeats the test of btpProdutoBeforePesq, so the row is read from the list that was
  // searched. It is settled before the first copy, because the copies set off change handlers on
  // the request.
  db::TDataSet& source = Consiste::EmptyString(cdsAuditoria.FieldByName("NRLOTEESTQ").AsString())
                             ? static_cast<db::TDataSet&>(Lookups->cdsProduto)
                             : Lookups->cdsProdutoPorLote;
  Copy(source, "CDARVPROD", cdsAuditoria, "CDARVPROD");
  Copy(source, "CDPRODUTO", cdsAuditoria, "CDPRODUTO");
  Copy(source, "NMPRODUTO", cdsAuditoria, "NMPRODUTO");
  // The product code is taken from the picked row, and the additional information must be loaded
  // before ShowInfAdc shows it.
  LoadFromServer(Lookups->cdsInfAdcProd, "GetInfAdcProd", {source.FieldByName("CDPRODUTO").AsString()});
  ShowInfAdc();
}

void TfrmPedidoInsp::btpProdAnteBeforePesq(ui::TComponent&, bool&) {
  // cdsProduto is shared with the product button, so it is loaded again here. The request's lot
  // plays no part in this list.
  LoadFromServer(Lookups->cdsProduto, "GetProduto", {TotalNiveisProduto(), std::string()});
}

void TfrmPedidoInsp::btpProdAnteAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  db::TDataSet& products = Lookups->cdsProduto;
  // The source fields are those of an ordinary product; only the targets belong to the previous
  // product, so the request's own product stays untouched.
  Copy(products, "CDARVPROD", cdsAuditoria, "CDARVPRODANTE");
  Copy(products, "CDPRODUTO", cdsAuditoria, "CDPRODANTE");
  Copy(products, "NMPRODUTO", cdsAuditoria, "NMPRODANTE");
}

void TfrmPedidoInsp::btpSetorBeforePesq(ui::TComponent&, bool&) {
  // Closing makes the next opening run the query again, this time with P_CDSETOR null instead of a
  // value left from an earlier use.
  Lookups->qrySetor.Close();
  Lookups->qrySetor.ParamByName("P_CDSETOR").Clear();
}

void TfrmPedidoInsp::btpSetorAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  Copy(Lookups->qrySetor, "CDSETOR", cdsAuditoria, "CDSETEXECAUD");
  Copy(Lookups->qrySetor, "NMSETOR", cdsAuditoria, "NMSETOR");
}

// Closing drops the rows of the last search, so the next opening reads the equipment anew.
void TfrmPedidoInsp::btpEquipaProdBeforePesq(ui::TComponent&, bool&) { Lookups->qryEquipProd.Close(); }

void TfrmPedidoInsp::btpEquipaProdAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  Copy(Lookups->qryEquipProd, "CDEQUIPPRO", cdsAuditoria, "CDEQUIPPRO");
  Copy(Lookups->qryEquipProd, "NMEQUIPPRO", cdsAuditoria, "NMEQUIPPRO");
}

void TfrmPedidoInsp::btpFornecedorBeforePesq(ui::TComponent&, bool&) { Lookups->qryFornecedor.Close(); }

void TfrmPedidoInsp::btpFornecedorAfterPesq(ui::TComponent&) {
  EditWhenBrowsing(cdsAuditoria);
  // The supplier's person type is not copied: the registration mask follows the request's own.
  Copy(Lookups->qryFornecedor, "NRINSJURFORN", cdsAuditoria, "NRINSJURFORN");
  Copy(Lookups->qryFornecedor, "NMRAZSOCFORN", cdsAuditoria, "NMRAZSOCFORN");
  Copy(Lookups->qryFornecedor, "CDFORNECED", cdsAuditoria, "CDFORNECED");
}
