// The header controls of the data tab and the grids of the items tab: places, bindings, colours.
#include "request/Cli_MXT04400.h"

namespace {

void Place(ui::TControl& c, int left, int top, int width, int height = 21) { c.SetBounds(left, top, width, height); }

// The label's size is fixed at 90 by 13, so a longer caption needs its own bounds.
void Label(ui::TLabel& label, const char* text, int left, int top) {
  label.SetCaption(text);
  label.SetFontStyle(ui::fsBold);
  label.SetBounds(left, top, 90, 13);
}

// A template lets any edit type be bound that offers these two setters, without asking for a
// common base class.
template <class Edit>
void Bind(Edit& edit, db::TDataSource& source, const char* field) {
  edit.SetDataSource(&source);
  edit.SetDataField(field);
}

// A value the window fills itself: shown, never typed into, skipped by Tab.
void ReadOnly(ui::TCustomEdit& edit) {
  edit.SetReadOnly(true);
  edit.SetTabStop(false);
  edit.SetColor(ui::clBtnFace);
}

// Unlike ReadOnly, this takes the focus away altogether, so the text cannot be selected or copied
// either.
void Disabled(ui::TCustomEdit& edit) {
  edit.SetEnabled(false);
  edit.SetColor(ui::clBtnFace);
}

void Lookup(lib::TBtnPesquisa& button, ui::TCustomEdit& edit, db::TDataSource& source, const char* title,
            const char* emptyText) {
  button.Edit = &edit;
  button.DataSource = &source;
  button.Title = title;
  button.EmptyText = emptyText;
  // The button is placed from the edit's bounds, so the edit must be placed before Lookup is
  // called. For dbeProduto, at left 8 and 110 wide, the button starts at 8 + 110 + 1 = 119 and
  // ends at 140, just before the product name at 142.
  button.SetBounds(edit.Left() + edit.Width() + 1, edit.Top(), 21, 21);
}

}  // namespace

// Positions are literal: each row's captions sit 16 above its edits, for instance 12 and 28 in the
// first row. Only the lookup buttons follow their edits, so moving an edit means moving its label
// and its neighbours by hand. Lookups must already exist, since the buttons keep the addresses of
// its data sources.
void TfrmPedidoInsp::BuildHeaderControls() {
  // Read-only request data across the top.
  Label(lblNrAuditoria, "Número", 8, 12);
  Place(dbeNrAuditoria, 8, 28, 90);
  Bind(dbeNrAuditoria, dtsAuditoria, "NRAUDITORIA");
  ReadOnly(dbeNrAuditoria);
  Label(lblOperador, "Operador", 110, 12);
  Place(dbeOperador, 110, 28, 250);
  Bind(dbeOperador, dtsAuditoria, "NMOPERADOR");
  ReadOnly(dbeOperador);
  Label(lblOP, "OP", 372, 12);
  Place(dbeOP, 372, 28, 100);
  Bind(dbeOP, dtsAuditoria, "NRORDPROD");
  ReadOnly(dbeOP);

  Label(lblProduto, "Produto", 8, 56);
  Place(dbeProduto, 8, 72, 110);
  Bind(dbeProduto, dtsAuditoria, "CDARVPROD");
  // The grey is only the starting colour; dtsPadraoStateChange turns the product and lot edits to
  // the window colour while a request is inserted.
  dbeProduto.SetColor(ui::clBtnFace);
  // This data source is a starting value: btpProdutoBeforePesq replaces it before each search,
  // depending on whether the request has a lot.
  Lookup(btpProduto, dbeProduto, Lookups->dtsProduto, "Produto", "Não há produto cadastrado");
  Place(dbeNmProduto, 142, 72, 330);
  Bind(dbeNmProduto, dtsAuditoria, "NMPRODUTO");
  ReadOnly(dbeNmProduto);
  Label(lblEan, "EAN13", 484, 56);
  Place(edtEan, 484, 72, 110);
  Disabled(edtEan);
  Label(lblDun, "DUN14", 604, 56);
  Place(edtDun, 604, 72, 120);
  Disabled(edtDun);

  Label(lblLote, "Lote/Sub-Lote", 8, 100);
  Place(dbeLote, 8, 116, 130);
  Bind(dbeLote, dtsAuditoria, "NRLOTEESTQ");
  dbeLote.SetColor(ui::clBtnFace);
  Lookup(btpLote, dbeLote, Lookups->dtsLote, "Lote", "Não há lote cadastrado");
  Place(dbeSubLote, 162, 116, 40);
  Bind(dbeSubLote, dtsAuditoria, "NRSUBLOTE");
  dbeSubLote.MaxLength = 3;
  dbeSubLote.SetColor(ui::clBtnFace);
  Label(lblQtProdLote, "Qtde. Lote", 214, 100);
  Place(dbeQtProdLote, 214, 116, 100);
  Bind(dbeQtProdLote, dtsAuditoria, "QTPRODLOTE");
  Disabled(dbeQtProdLote);
  Label(lblDtValiLote, "Dt. Validade", 326, 100);
  Place(dbdDtValiLote, 326, 116, 100);
  Bind(dbdDtValiLote, dtsAuditoria, "DTVALILOTE");
  Disabled(dbdDtValiLote);

  Label(lblProdAnte, "Prod. Anterior", 484, 100);
  Place(dbeCdProdAnte, 484, 116, 110);
  Bind(dbeCdProdAnte, dtsAuditoria, "CDARVPRODANTE");
  dbeCdProdAnte.SetColor(ui::clWindow);
  // This button shares dtsProduto with the product button, so a search from either one refills the
  // same list.
  Lookup(btpProdAnte, dbeCdProdAnte, Lookups->dtsProduto, "Produto", "Não há produto cadastrado");
  Place(dbeNmProdAnte, 618, 116, 270);
  Bind(dbeNmProdAnte, dtsAuditoria, "NMPRODANTE");
  ReadOnly(dbeNmProdAnte);

  // dbcProcesso and dbcSit sit on the row below the lot (placed with the combo lists).
  dbcProcesso.SetColor(ui::clWindow);

  Label(lblSetor, "Setor", 8, 194);
  Place(dbeSetor, 8, 210, 60);
  Bind(dbeSetor, dtsAuditoria, "CDSETEXECAUD");
  dbeSetor.SetColor(ui::clWindow);
  Lookup(btpSetor, dbeSetor, Lookups->dtsSetor, "Setor", "Não há setor cadastrado");
  Place(dbeNmSetor, 92, 210, 230);
  Bind(dbeNmSetor, dtsAuditoria, "NMSETOR");
  ReadOnly(dbeNmSetor);
  Label(lblEquipaProd, "Equipamento", 334, 194);
  Place(dbeEquipaProd, 334, 210, 90);
  Bind(dbeEquipaProd, dtsAuditoria, "CDEQUIPPRO");
  dbeEquipaProd.SetColor(ui::clWindow);
  Lookup(btpEquipaProd, dbeEquipaProd, Lookups->dtsEquipProd, "Equipamento", "Não há Equipamento cadastrado.");
  Place(dbeNmEquipaProd, 448, 210, 250);
  Bind(dbeNmEquipaProd, dtsAuditoria, "NMEQUIPPRO");
  Disabled(dbeNmEquipaProd);

  Label(lblFornecedor, "Fornecedor", 8, 238);
  Place(dbeNRINSJURFORN, 8, 254, 130);
  Bind(dbeNRINSJURFORN, dtsAuditoria, "NRINSJURFORN");
  dbeNRINSJURFORN.SetColor(ui::clWindow);
  Lookup(btpFornecedor, dbeNRINSJURFORN, Lookups->dtsFornecedor, "Fornecedor", "Não há fornecedor cadastrado");
  Place(dbeNMRAZSOCFORN, 162, 254, 300);
  Bind(dbeNMRAZSOCFORN, dtsAuditoria, "NMRAZSOCFORN");
  ReadOnly(dbeNMRAZSOCFORN);
  Label(lblLoteForn, "Lote Forn.", 474, 238);
  Place(dbeLoteForn, 474, 254, 130);
  Bind(dbeLoteForn, dtsAuditoria, "NRLOTEFORN");
  Disabled(dbeLoteForn);

  Label(lblData, "Dt. Pedido", 8, 282);
  Place(dbdData, 8, 298, 100);
  Bind(dbdData, dtsAuditoria, "DATA");
  dbdData.SetColor(ui::clInfoBk);
  Place(medHora, 112, 298, 45);
  // The second part of the mask, 1, keeps the colon in the edit's text, and the last part makes a
  // blank the placeholder. An untouched edit therefore holds a colon between blanks and not an
  // empty string.
  medHora.SetEditMask("99:99;1; ");
  medHora.SetColor(ui::clInfoBk);
  Label(lblDataPrev, "Dt. Previsão", 170, 282);
  Place(dbdDataPrev, 170, 298, 100);
  Bind(dbdDataPrev, dtsAuditoria, "DATAPREVFIM");
  dbdDataPrev.SetColor(ui::clWindow);
  Place(medHoraPrev, 274, 298, 45);
  medHoraPrev.SetEditMask("99:99;1; ");
  medHoraPrev.SetColor(ui::clWindow);

  Label(lblDesc, "Descrição", 8, 326);
  Place(dbeDesc, 8, 342, 600);
  Bind(dbeDesc, dtsAuditoria, "DSREFEAUDIT");
  dbeDesc.SetColor(ui::clInfoBk);

  lblProcesso.SetFontStyle(ui::fsBold);
  lblSit.SetFontStyle(ui::fsBold);
  // This row lies between the lot edits, which end at 116 + 21 = 137, and the sector captions at
  // 194.
  lblProcesso.SetBounds(8, 150, 90, 13);
  dbcProcesso.SetBounds(8, 166, 160, 21);
  lblSit.SetBounds(180, 150, 90, 13);
  dbcSit.SetBounds(180, 166, 140, 21);

  // The array position is the tab position, from dbeProduto at 0 to dbeDesc at 13. A new edit that
  // takes input belongs here at its place in the reading order.
  ui::TWinControl* tabOrder[] = {&dbeProduto, &dbeLote,     &dbeSubLote,    &dbeCdProdAnte,   &dbcProcesso,
                                 &dbcSit,     &dbeSetor,    &dbeEquipaProd, &dbeNRINSJURFORN, &dbdData,
                                 &medHora,    &dbdDataPrev, &medHoraPrev,   &dbeDesc};
  // Assigning in ascending order matters, because setting one control's position shifts the
  // others; going upwards, the positions already given stay put.
  for (int i = 0; i < static_cast<int>(std::size(tabOrder)); ++i) tabOrder[i]->SetTabOrder(i);
}

void TfrmPedidoInsp::BuildItemsTab() {
  dbgInspecAudit.SetAlign(ui::TAlign::Top);
  dbgInspecAudit.SetHeight(134);
  dbgInspecAudit.SetDataSource(&dtsInspecAudit);
  BuildInspecAuditGrid();
  // The splitter shares the alignment of the grid set up before it, so it lies along that grid's
  // lower edge and resizes it. splItem does the same for the description at the bottom.
  splInspecAudit.SetAlign(ui::TAlign::Top);
  splInspecAudit.SetHeight(3);
  dbrDesc.SetAlign(ui::TAlign::Bottom);
  dbrDesc.SetHeight(42);
  // The description reads the same source as the item grid, so it follows the grid's current row
  // without any code of its own.
  dbrDesc.SetDataSource(&dtsItemInsAudit);
  dbrDesc.SetDataField("TXDESCINSPEC");
  dbrDesc.SetReadOnly(true);
  splItem.SetAlign(ui::TAlign::Bottom);
  splItem.SetHeight(3);
  // The item grid takes whatever height the aligned controls above and below leave, so it also
  // absorbs the splitters' changes.
  dbgItem.SetAlign(ui::TAlign::Client);
  dbgItem.SetDataSource(&dtsItemInsAudit);
  BuildItemGrid();
  WireTabKeys();
}
