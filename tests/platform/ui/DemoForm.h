/*
 * Provides a fixture window for user interface tests, with controls bound through one data source
 * to a three-row in-memory data set. Member initialisers create the data set, the data source and
 * the controls in declaration order. The constructor body then loads the rows, arranges the
 * controls and binds the data-aware ones to fields by name. The members are public, so a test can
 * drive or inspect a control directly. Showing the form is left to the test.
 */
#pragma once
// A small window with every kind of control, built the way the product's windows are built.
#include <string>
#include <vector>

#include "platform/db/DateTime.h"
#include "platform/db/TClientDataSet.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TRadioButton.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/TSplitter.h"
#include "platform/ui/TTabSheet.h"

namespace ui::demo {

// Three items: code, name, status, date, quantity, description.
inline db::DataPacket ItemsPacket() {
  using db::TFieldType;
  using db::Variant;
  // Row values are matched to fields by position, so a new or moved field needs the same change in
  // every row. The third row's date, quantity and description are default-constructed Variants,
  // which gives bound controls a record with missing values.
  db::DataPacket p;
  // The canvas test relies on CODIGO's size of 10: its grid column has no width of its own and is
  // expected to measure 10 * 6 + 6 = 66 pixels with the built-in font.
  p.fields = {{"CODIGO", TFieldType::String, 10}, {"NOME", TFieldType::String, 30}, {"SIT", TFieldType::String, 1},
              {"DATA", TFieldType::DateTime, 0},  {"QTDE", TFieldType::Float, 0},   {"DESCR", TFieldType::Memo, 0}};
  p.rows = {
      {Variant("001"), Variant("Parafuso"), Variant("1"), Variant::FromDateTime(db::EncodeDate(2026, 3, 5)),
       Variant(10.0), Variant("Aço inox")},
      {Variant("002"), Variant("Porca"), Variant("2"), Variant::FromDateTime(db::EncodeDate(2026, 3, 6)), Variant(2.5),
       Variant("Latão")},
      {Variant("003"), Variant("Arruela"), Variant("1"), Variant(), Variant(), Variant()},
  };
  return p;
}

// A 16x16 question mark on olive, as the windows' status icons are drawn.
inline TBitmap QuestionIcon() {
  std::vector<std::string> rows(16, std::string(16, '3'));
  // Columns 7 and 8 get a bar in rows 3 to 9 and a dot in rows 11 and 12. Row 10 keeps the
  // background digit '3', which separates the two.
  for (int y = 3; y < 13; ++y) rows[y][7] = rows[y][8] = (y == 10 ? '3' : 'B');
  return TBitmap::From16Colors(rows);
}

// The references are bound from top to bottom, so a parent must be declared above its children:
// panTop has to exist before &panTop is passed to Make. Moving a child above its parent would use
// a reference that is not yet bound.
class DemoForm : public TForm {
 public:
  DemoForm() : TForm(nullptr, "frmDemo") {
    SetCaption("Demonstração");
    SetBounds(0, 0, 480, 360);
    // The packet brings the field definitions, so it is loaded before FieldByName looks one up.
    cdsItens.SetData(ItemsPacket());
    cdsItens.FieldByName("NOME").DisplayLabel = "Nome";

    Menu = &mnuMain;
    mnuMain.Items().Add(mnuArquivo);
    mnuArquivo.SetCaption("&Arquivo");
    // The order of this list is the order of the items in the menu.
    for (TMenuItem* m : {&mnuSalvar, &mnuSep, &mnuDados, &mnuGrade}) mnuArquivo.Add(*m);
    mnuSalvar.SetCaption("&Salvar");
    mnuSalvar.SetShortCut(TextToShortCut("Ctrl+S"));
    // A caption of a single hyphen is the VCL convention for a separator line.
    mnuSep.SetCaption("-");
    mnuDados.SetCaption("&Dados");
    mnuGrade.SetCaption("&Grade");
    // Dados and Grade are radio items named after the first two pages, and Dados starts checked.
    // No click handler is attached here, so nothing in this form links the choice to the page
    // control.
    mnuDados.SetRadioItem(true);
    mnuGrade.SetRadioItem(true);
    mnuDados.SetChecked(true);

    panTop.SetAlign(TAlign::Top);
    panTop.SetHeight(30);
    sbtFiltro.SetHint("Filtrar");
    sbtFiltro.SetBounds(4, 4, 23, 22);
    btnOk.SetCaption("OK");
    btnOk.SetBounds(40, 3, 75, 25);
    imgPendente.SetPicture(QuestionIcon());
    imgPendente.SetVisible(false);

    // The navigator takes the bottom edge and panTop the top 30 pixels; the page control, aligned
    // to the client area, fills what remains between them.
    dbnItens.SetAlign(TAlign::Bottom);
    dbnItens.SetDataSource(&dtsItens);
    pgcDemo.SetAlign(TAlign::Client);
    tshDados.SetCaption("Dados");
    tshGrade.SetCaption("Grade");
    tshVazia.SetCaption("Vazia");
    // This page has no controls and is disabled, unlike the other two.
    tshVazia.SetEnabled(false);

    grbDados.SetCaption("Dados");
    grbDados.SetBounds(4, 4, 300, 250);
    lblNome.SetCaption("Nome");
    lblNome.SetBounds(8, 18, 40, 13);
    // The scrolling test in the canvas tests depends on the width of 120: with 3 pixels lost at
    // each side, 114 remain, enough for eleven characters of ten pixels.
    edtNome.SetBounds(60, 16, 120, 21);
    // The 1 keeps the colon in Text and the last part makes a space the blank, so an untouched
    // edit reads two spaces, a colon and two spaces.
    medHora.SetEditMask("99:99;1; ");
    medHora.SetBounds(190, 16, 50, 21);
    dbeCodigo.SetDataSource(&dtsItens);
    dbeCodigo.SetDataField("CODIGO");
    dbeCodigo.SetBounds(60, 40, 80, 21);
    dbeNome.SetDataSource(&dtsItens);
    dbeNome.SetDataField("NOME");
    dbeNome.SetBounds(150, 40, 140, 21);
    edtDisabled.SetEnabled(false);
    edtDisabled.SetColor(clBtnFace);
    // Unlike edtDisabled, this edit stays enabled and is only left out of the Tab order.
    edtNoTab.SetTabStop(false);
    dbcSit.Style = TComboStyle::DropDownList;
    // The rows use only 1 and 2, so 3 is a valid choice that no record starts with.
    dbcSit.SetItems({"1", "2", "3"});
    dbcSit.SetDataSource(&dtsItens);
    dbcSit.SetDataField("SIT");
    dbdData.SetDataSource(&dtsItens);
    dbdData.SetDataField("DATA");
    chbAtivo.SetCaption("Ativo");
    cbbTipo.Style = TComboStyle::DropDownList;
    cbbTipo.SetItems({"Matéria Prima", "Produto acabado"});
    // This shows the same field as dbeNome, so the form has both a read-only and an editable view
    // of NOME.
    dbtNome.SetDataSource(&dtsItens);
    dbtNome.SetDataField("NOME");

    grbSetor.SetCaption("Setor");
    grbSetor.SetBounds(310, 4, 150, 80);
    rbtTodos.SetCaption("Todos");
    rbtLista.SetCaption("Lista");
    // The two radio buttons exclude each other because they share grbSetor as parent. btnSetor
    // starts disabled and nothing in this form enables it.
    rbtTodos.SetChecked(true);
    btnSetor.SetHint("Pesquisar");
    btnSetor.SetEnabled(false);

    // The grid and the splitter are both aligned to the top, and the rich edit fills the rest, so
    // the splitter sits between the list and the description.
    dbgItens.SetAlign(TAlign::Top);
    dbgItens.SetHeight(134);
    dbgItens.SetDataSource(&dtsItens);
    // CODIGO must stay the first column, since the canvas test measures it as Column(0).
    dbgItens.AddColumn("CODIGO").SetTitleCaption("Código");
    dbgItens.AddColumn("NOME");
    TColumn& qt = dbgItens.AddColumn("QTDE");
    qt.SetAlignment(TAlignment::RightJustify);
    qt.SetTitleCaption("Qtde.");
    dbgItens.AddColumn("DATA").SetButtonStyle(TColumnButtonStyle::Ellipsis);
    splItens.SetAlign(TAlign::Top);
    dbrDesc.SetAlign(TAlign::Client);
    dbrDesc.SetDataSource(&dtsItens);
    dbrDesc.SetDataField("DESCR");
  }

  // Declared before dtsItens so that the data set is already constructed when the data source
  // receives its address.
  db::TClientDataSet cdsItens{"cdsItens"};
  db::TDataSource dtsItens{"dtsItens", &cdsItens};

  // The menu and its items are made without a parent; the Add calls in the constructor set their
  // nesting.
  TMainMenu& mnuMain = Make<TMainMenu>("mnuMain");
  TMenuItem& mnuArquivo = Make<TMenuItem>("mnuArquivo");
  TMenuItem& mnuSalvar = Make<TMenuItem>("mnuSalvar");
  TMenuItem& mnuSep = Make<TMenuItem>("mnuSep");
  TMenuItem& mnuDados = Make<TMenuItem>("mnuDados");
  TMenuItem& mnuGrade = Make<TMenuItem>("mnuGrade");

  // The second argument is the parent, and Left and Top count from it. The canvas test finds
  // edtNome in the picture by adding the offsets of each parent up to the form.
  TPanel& panTop = Make<TPanel>("panTop", this);
  TSpeedButton& sbtFiltro = Make<TSpeedButton>("sbtFiltro", &panTop);
  TButton& btnOk = Make<TButton>("btnOk", &panTop);
  TImage& imgPendente = Make<TImage>("imgPendente", &panTop);

  TDBNavigator& dbnItens = Make<TDBNavigator>("dbnItens", this);
  TPageControl& pgcDemo = Make<TPageControl>("pgcDemo", this);
  TTabSheet& tshDados = Make<TTabSheet>("tshDados", &pgcDemo);
  TTabSheet& tshGrade = Make<TTabSheet>("tshGrade", &pgcDemo);
  TTabSheet& tshVazia = Make<TTabSheet>("tshVazia", &pgcDemo);

  TGroupBox& grbDados = Make<TGroupBox>("grbDados", &tshDados);
  TLabel& lblNome = Make<TLabel>("lblNome", &grbDados);
  TEdit& edtNome = Make<TEdit>("edtNome", &grbDados);
  TMaskEdit& medHora = Make<TMaskEdit>("medHora", &grbDados);
  TDBEdit& dbeCodigo = Make<TDBEdit>("dbeCodigo", &grbDados);
  TDBEdit& dbeNome = Make<TDBEdit>("dbeNome", &grbDados);
  TEdit& edtDisabled = Make<TEdit>("edtDisabled", &grbDados);
  TEdit& edtNoTab = Make<TEdit>("edtNoTab", &grbDados);
  TDBComboBox& dbcSit = Make<TDBComboBox>("dbcSit", &grbDados);
  TDBDateEdit& dbdData = Make<TDBDateEdit>("dbdData", &grbDados);
  TCheckBox& chbAtivo = Make<TCheckBox>("chbAtivo", &grbDados);
  TComboBox& cbbTipo = Make<TComboBox>("cbbTipo", &grbDados);
  TDBText& dbtNome = Make<TDBText>("dbtNome", &grbDados);
  TGroupBox& grbSetor = Make<TGroupBox>("grbSetor", &tshDados);
  TRadioButton& rbtTodos = Make<TRadioButton>("rbtTodos", &grbSetor);
  TRadioButton& rbtLista = Make<TRadioButton>("rbtLista", &grbSetor);
  TButton& btnSetor = Make<TButton>("btnSetor", &grbSetor);

  TDBGrid& dbgItens = Make<TDBGrid>("dbgItens", &tshGrade);
  TSplitter& splItens = Make<TSplitter>("splItens", &tshGrade);
  TDBRichEdit& dbrDesc = Make<TDBRichEdit>("dbrDesc", &tshGrade);
};

}  // namespace ui::demo
