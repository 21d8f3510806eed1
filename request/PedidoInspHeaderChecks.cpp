// The checks of the header's typed keys: each resolves its key, copies what depends on it into the
// request and, when the key is not acceptable, puts the focus back on its control and stops.
#include "platform/db/Errors.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Tabvalid.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"

namespace {

using Consiste::EmptyString;

// Runs `body`; whatever it throws moves the focus to `control` first and then passes on.
template <class Body>
void Guarded(ui::TWinControl& control, Body&& body) {
  // Every kind of exception is caught, including the EAbort from Report, so the focus returns to
  // the control whichever step failed. The rethrow is what still stops the exit or the save.
  try {
    body();
  } catch (...) {
    control.SetFocus();
    throw;
  }
}

// The value of a field of the current row of a lookup; null when the lookup holds no row.
db::Variant RowValue(const db::TDataSet& ds, const char* field) {
  // Reading a column needs a current row, so a closed or empty lookup is answered first. Callers
  // can copy the result straight into a field without testing the lookup themselves.
  if (!ds.Active() || ds.IsEmpty()) return {};
  return ds.FieldByName(field).Value();
}

}  // namespace

// The product operations take the number of levels in the product structure as text, as their
// first argument.
std::string TfrmPedidoInsp::TotalNiveisProduto() const {
  return std::to_string(Zelmora::DBPictObj(Zelmora::kTipoProduto).GetTtNiveis());
}

// The common route for server reads. The arguments are positional and differ by operation, for
// example branch, product, lot and sub-lot for GetVdLote, so their order must match what the
// server expects.
void TfrmPedidoInsp::LoadFromServer(db::TClientDataSet& target, const std::string& operation,
                                    const db::VariantList& args) {
  const std::vector<lib::TCallArg> values(args.begin(), args.end());
  Consiste::CheckResultServ(NetPedidoInsp.AppServer().CallArgs(operation, values), target, true, 0);
}

// A missing row and a null code both give a blank edit. The RowValue test runs first, so
// FieldByName is read only when there is a row.
void TfrmPedidoInsp::ShowInfAdc() {
  const db::TClientDataSet& codes = Lookups->cdsInfAdcProd;
  edtEan.SetText(RowValue(codes, "CDEANPROD").IsNull() ? std::string() : codes.FieldByName("CDEANPROD").AsString());
  edtDun.SetText(RowValue(codes, "CDDUNPROD").IsNull() ? std::string() : codes.FieldByName("CDDUNPROD").AsString());
}

// Never returns normally. Callers rely on this: they test a lookup for no rows, call Report, and
// read the current row on the next line without another test.
void TfrmPedidoInsp::Report(const std::string& key) {
  Consiste::MensErro(msgPadrao.Msg(key), true);
  throw db::EAbort();
}

// Resolves the typed tree code to a product. Without a lot the code alone is looked up; with a lot
// the product must also be found for that lot in the request's branch.
void TfrmPedidoInsp::Vd_Produto(Mode mode) {
  db::TField& tree = cdsAuditoria.FieldByName("CDARVPROD");
  const std::string lot = cdsAuditoria.FieldByName("NRLOTEESTQ").AsString();
  Guarded(dbeProduto, [&] {
    if (EmptyString(tree.AsString())) {
      cdsAuditoria.FieldByName("CDPRODUTO").Clear();
      cdsAuditoria.FieldByName("NMPRODUTO").Clear();
      // A lot without a product is refused only in the full check of a save. Leaving the edit
      // blank just clears the product, so the user can go on to other fields first.
      if (mode == Mode::Full && !EmptyString(lot)) Report("Produto_Deve");
      return;
    }
    db::TClientDataSet* found = nullptr;
    if (EmptyString(lot)) {
      // No level test here: the server answers only products of a complete code.
      LoadFromServer(Lookups->cdsVdProduto, "GetVdProduto", {TotalNiveisProduto(), tree.AsString()});
      if (Lookups->cdsVdProduto.IsEmpty()) Report("Produto_N_Cad");
      found = &Lookups->cdsVdProduto;
    } else {
      const lib::TDBPicture structure = Zelmora::DBPictObj(Zelmora::kTipoProduto);
      // With a lot the code has to reach the last level: in a structure of three levels, a code
      // that stops at the second is refused before the server is asked.
      if (structure.NivelNum(tree.AsString()) != structure.GetTtNiveis()) Report("Produto_Nivel");
      LoadFromServer(Lookups->cdsVdProdutoPorLote, "GetVdProdutoPorLote",
                     {TotalNiveisProduto(), cdsAuditoria.FieldByName("CDFILIAL").AsString(), lot, tree.AsString()});
      if (Lookups->cdsVdProdutoPorLote.IsEmpty()) Report("Produto_N_Cad_Lote");
      found = &Lookups->cdsVdProdutoPorLote;
    }
    // NOTE: the tree code goes first, because its edit's change handler clears the name.
    tree.SetAsString(found->FieldByName("CDARVPROD").AsString());
    cdsAuditoria.FieldByName("NMPRODUTO").SetAsString(found->FieldByName("NMPRODUTO").AsString());
    cdsAuditoria.FieldByName("CDPRODUTO").SetAsString(found->FieldByName("CDPRODUTO").AsString());
    // Comes after the tree code is written, because the edit's change handler also blanks the two
    // code edits that ShowInfAdc fills.
    LoadFromServer(Lookups->cdsInfAdcProd, "GetInfAdcProd", {found->FieldByName("CDPRODUTO").AsString()});
    ShowInfAdc();
  });
}

// Checks the previous product, which is optional and has no tie to the lot. Outside editing it
// returns at once, so callers need no test of their own.
void TfrmPedidoInsp::Vd_ProdAnte() {
  if (!Editando()) return;
  db::TField& tree = cdsAuditoria.FieldByName("CDARVPRODANTE");
  if (EmptyString(tree.AsString())) {
    // The name is not cleared here, since dbeCdProdAnteChange does that while the code is being
    // typed.
    cdsAuditoria.FieldByName("CDPRODANTE").Clear();
    return;
  }
  Guarded(dbeCdProdAnte, [&] {
    // Refuses a code that does not fit the product structure; the stored code stays as typed.
    std::string copy = tree.AsString();
    Tabvalid::ValidEx(Zelmora::kTipoProduto, copy, {Tabvalid::voQualquerNivel}, "", true);
    LoadFromServer(Lookups->cdsProduto, "GetProduto", {TotalNiveisProduto(), tree.AsString()});
    if (Lookups->cdsProduto.IsEmpty()) Report("Produto_N_Cad");
    cdsAuditoria.FieldByName("NMPRODANTE").SetAsString(Lookups->cdsProdutoNMPRODUTO.AsString());
    cdsAuditoria.FieldByName("CDPRODANTE").SetAsString(Lookups->cdsProdutoCDPRODUTO.AsString());
  });
}

// Checks the lot or the sub-lot and fills the lot's dependent data. Both kinds share the cdsVdLote
// lookup, so its row is the one from whichever check queried last. The mode matters only for the
// sub-lot.
void TfrmPedidoInsp::Vd_Lote(LoteKind kind, Mode mode) {
  if (!Editando()) return;
  const std::string branch = cdsAuditoria.FieldByName("CDFILIAL").AsString();
  const std::string product = cdsAuditoria.FieldByName("CDPRODUTO").AsString();
  db::TField& lotField = cdsAuditoria.FieldByName("NRLOTEESTQ");
  db::TField& subLotField = cdsAuditoria.FieldByName("NRSUBLOTE");

  // Lot data from the last lot check, or cleared when the request names no lot.
  auto copyLotData = [&](bool fromLookup) {
    const db::TDataSet& lookup = Lookups->cdsVdLote;
    if (fromLookup) {
      cdsAuditoria.FieldByName("DTVALILOTE").SetValue(RowValue(lookup, "DTVALILOTE"));
      cdsAuditoria.FieldByName("QTPRODLOTE").SetValue(RowValue(lookup, "QTPRODLOTE"));
      cdsAuditoria.FieldByName("NRLOTEFORN").SetValue(RowValue(lookup, "NRLOTEFORN"));
    } else {
      cdsAuditoria.FieldByName("DTVALILOTE").Clear();
      cdsAuditoria.FieldByName("QTPRODLOTE").Clear();
      cdsAuditoria.FieldByName("NRLOTEFORN").Clear();
      dbdDtValiLote.SetText("");
    }
  };

  if (kind == LoteKind::Lot) {
    if (lotField.AsString().empty()) return;
    Guarded(dbeLote, [&] {
      LoadFromServer(Lookups->cdsVdLote, "GetVdLote", {branch, product, lotField.AsString(), std::string()});
      if (Lookups->cdsVdLote.IsEmpty()) Report(EmptyString(product) ? "Lote_N_Cad" : "Lote_N_Cad_Produto");
      // The test is for truly empty text, so the single blank that stands for the whole lot counts
      // as filled. After the lot was retyped the sub-lot is empty, and the data stays clear until
      // the sub-lot check fills it.
      copyLotData(!subLotField.AsString().empty());
    });
    return;
  }

  // The sub-lot is not checked while the request has no product.
  if (EmptyString(product)) return;
  // A sub-lot cannot stand without its lot. This test sits outside Guarded, which would move the
  // focus to the sub-lot again instead of leaving it on the lot.
  if (mode == Mode::Full && EmptyString(lotField.AsString()) && !EmptyString(subLotField.AsString())) {
    dbeLote.SetFocus();
    Report("Lote_Deve");
  }
  Guarded(dbeSubLote, [&] {
    // A request about the lot as a whole stores one blank as its sub-lot.
    if (subLotField.AsString().empty()) subLotField.SetAsString(" ");
    const std::string lot = lotField.AsString();
    const std::string subLot = subLotField.AsString();
    if (!EmptyString(lot) && !EmptyString(subLot)) {
      // Unlike the lot check, this query leaves the product blank and names the sub-lot.
      LoadFromServer(Lookups->cdsVdLote, "GetVdLote", {branch, std::string(), lot, subLot});
      if (Lookups->cdsVdLote.IsEmpty()) Report("SubLote_N_Cad");
    }
    // For a request about the whole lot no query ran above, so the data comes from the row that
    // the lot check left in the lookup.
    copyLotData(!lot.empty());
  });
}

void TfrmPedidoInsp::Vd_Setor() {
  Guarded(dbeSetor, [&] {
    db::TField& code = cdsAuditoria.FieldByName("CDSETEXECAUD");
    if (EmptyString(code.AsString())) {
      cdsAuditoria.FieldByName("NMSETOR").Clear();
      return;
    }
    // The adjusted code is written back before the query binds it, so the code looked up is the
    // one that gets stored.
    code.SetAsString(Consiste::Ajusta(code.AsString(), 4));
    lib::TADOIBQuery& query = Lookups->qryVdSetor;
    query.Close();
    query.ParamByName("P_CDSETOR").SetAsString(code.AsString());
    query.Open();
    if (query.IsEmpty()) Report("Setor_N_Cad");
    // Written after the code, because changing the code can fire dbeSetorChange, which blanks the
    // name.
    cdsAuditoria.FieldByName("NMSETOR").SetAsString(Lookups->qryVdSetorNMSETOR.AsString());
  });
}

// Works like Vd_Setor: a blank code clears the name and passes, otherwise the adjusted code must
// be found.
void TfrmPedidoInsp::Vd_EquipProd() {
  Guarded(dbeEquipaProd, [&] {
    db::TField& code = cdsAuditoria.FieldByName("CDEQUIPPRO");
    if (EmptyString(code.AsString())) {
      cdsAuditoria.FieldByName("NMEQUIPPRO").Clear();
      return;
    }
    code.SetAsString(Consiste::Ajusta(code.AsString(), 10));
    lib::TADOIBQuery& query = Lookups->qryVdEquipProd;
    query.Close();
    query.ParamByName("P_CDEQUIPPRO").SetAsString(code.AsString());
    query.Open();
    if (query.IsEmpty()) Report("EquipProd_nc");
    cdsAuditoria.FieldByName("NMEQUIPPRO").SetAsString(query.FieldByName("NMEQUIPPRO").AsString());
  });
}

void TfrmPedidoInsp::Vd_Fornecedor() {
  db::TField& number = cdsAuditoria.FieldByName("NRINSJURFORN");
  db::TField& name = cdsAuditoria.FieldByName("NMRAZSOCFORN");
  // Does not use Guarded, because a failure here must also undo the mask and the name before the
  // focus moves.
  try {
    if (EmptyString(number.AsString())) {
      name.Clear();
      return;
    }
    lib::TADOIBQuery& query = Lookups->qryVdFornecedor;
    query.Close();
    query.ParamByName("P_NRINSJURFORN").SetAsString(number.AsString());
    query.Open();
    if (query.IsEmpty()) Report("Fornecedor_N_Cad");
    number.SetEditMask(Consiste::PictPess(cdsAuditoria.FieldByName("IDTPIJURFORN").AsString()));
    name.SetAsString(query.FieldByName("NMRAZSOCFORN").AsString());
  } catch (...) {
    // The user is sent back to correct the number, which is typed bare, so the mask goes first.
    number.SetEditMask("");
    if (Editando()) name.Clear();
    dbeNRINSJURFORN.SetFocus();
    throw;
  }
}

// Normalises a typed time to hours and minutes and refuses one out of range. An edit with nothing
// typed passes, and whether the time is required is left to the save check.
void TfrmPedidoInsp::Vd_Hora(ui::TMaskEdit& edit) {
  bool valid = false;
  try {
    const std::string text = edit.Text();
    const std::string hours = Consiste::Ajusta(text.substr(0, 2), 2);
    // The length test keeps substr from throwing when the text ends before the minutes.
    const std::string minutes = Consiste::Ajusta(text.size() > 3 ? text.substr(3, 2) : std::string(), 2);
    edit.SetText(hours + ":" + minutes);
    std::string shown = edit.Text();
    // For text made only of blanks, find_first_not_of gives npos and everything is erased. In the
    // next line npos + 1 wraps to 0, which is harmless on an empty string.
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (shown == ":") return;  // nothing typed
    // The parts are compared as text, which orders like numbers as long as both have two digits.
    // "23:59" passes; "12:60" fails because "60" is above "59".
    valid = !(hours > "23" || EmptyString(hours)) && !(minutes > "59" || EmptyString(minutes));
  } catch (const db::EAbort&) {
    throw;
  } catch (...) {
    // Any failure other than an abort is treated as an invalid time and gets the message below.
    valid = false;
  }
  if (valid) return;
  edit.SetFocus();
  Consiste::MensErro("'" + edit.Text() + "'" + msgPadrao.Msg("Hora_Inv"), true);
}
