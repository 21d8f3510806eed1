/*
 * Builds the base maintenance window and ties its toolbar, menus, grid and navigator to one data
 * source, dtsPadrao. A click on an editing button changes the dataset's state; the data source
 * reports this to dtsPadraoStateChange, which decides what may be pressed next. Menu entries pass
 * their clicks to the buttons, so an action has a single handler for a derived window to replace.
 * Refresh and print are wired but do nothing in the base.
 */
#include "platform/lib/TfrmPadraoGrid.h"

#include "platform/lib/ToolGlyphs.h"
#include "platform/ui/TDialogService.h"

namespace lib {

namespace {

// These buttons carry a picture and no caption, so the hint is what names them to the person.
ui::TSpeedButton& ToolButton(ui::TForm& form, ui::TPanel& panel, const char* name, const char* hint, int left,
                             ui::TBitmap glyph) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetGlyph(std::move(glyph));
  b.SetHint(hint);
  b.ShowHint = true;
  b.Flat = true;
  // At 25 pixels wide, the editing buttons at 80, 105, 130 and 155 touch; the next starts at 185,
  // which leaves a gap of 5 after 180.
  b.SetBounds(left, 2, 25, 25);
  return b;
}

// The form makes the entry, but it appears in the menu through parent.Add, in the order of the
// calls.
ui::TMenuItem& MenuEntry(ui::TForm& form, ui::TMenuItem& parent, const char* name, const char* caption) {
  auto& item = form.Make<ui::TMenuItem>(name);
  item.SetCaption(caption);
  parent.Add(item);
  return item;
}

}  // namespace

// The initialisers use members set before them: panMenu for the buttons, mnuPrincipal and its
// submenus for the entries. Since C++ follows the declaration order in the header, moving a member
// there can make one be used before it is set.
TfrmPadraoGrid::TfrmPadraoGrid(ui::TComponent* owner, std::string name)
    : ui::TForm(owner, std::move(name)),
      panMenu(Make<ui::TPanel>("panMenu", this)),
      lblCodTela(Make<ui::TLabel>("lblCodTela", &panMenu)),
      sbtIncluir(ToolButton(*this, panMenu, "sbtIncluir", "Incluir", 80, ToolGlyphs::Incluir())),
      sbtAlterar(ToolButton(*this, panMenu, "sbtAlterar", "Alterar", 105, ToolGlyphs::Alterar())),
      sbtExcluir(ToolButton(*this, panMenu, "sbtExcluir", "Excluir", 130, ToolGlyphs::Excluir())),
      sbtGravar(ToolButton(*this, panMenu, "sbtGravar", "Gravar", 155, ToolGlyphs::Gravar())),
      sbtVerificar(ToolButton(*this, panMenu, "sbtVerificar", "Atualizar", 185, ToolGlyphs::Atualizar())),
      sbtImprimir(ToolButton(*this, panMenu, "sbtImprimir", "Imprimir", 215, ToolGlyphs::Imprimir())),
      sbtAjuda(ToolButton(*this, panMenu, "sbtAjuda", "Ajuda", 245, ToolGlyphs::Ajuda())),
      sbtFechar(ToolButton(*this, panMenu, "sbtFechar", "Fechar", 275, ToolGlyphs::Fechar())),
      panNavegador(Make<ui::TPanel>("panNavegador", this)),
      dbnPadrao(Make<ui::TDBNavigator>("dbnPadrao", &panNavegador)),
      pgcPadrao(Make<ui::TPageControl>("pgcPadrao", this)),
      tshPadrao(Make<ui::TTabSheet>("tshPadrao", &pgcPadrao)),
      dbgPadrao(Make<ui::TDBGrid>("dbgPadrao", &tshPadrao)),
      mnuPrincipal(Make<ui::TMainMenu>("mnuPrincipal")),
      mnuOperacao(MenuEntry(*this, mnuPrincipal.Items(), "mnuOperacao", "&Operação")),
      mnuImprimir(MenuEntry(*this, mnuOperacao, "mnuImprimir", "&Imprimir")),
      mnuFechar(MenuEntry(*this, mnuOperacao, "mnuFechar", "&Fechar")),
      mnuManutencao(MenuEntry(*this, mnuPrincipal.Items(), "mnuManutencao", "&Manutenção")),
      mnuIncluir(MenuEntry(*this, mnuManutencao, "mnuIncluir", "&Incluir")),
      mnuAlterar(MenuEntry(*this, mnuManutencao, "mnuAlterar", "&Alterar")),
      mnuExcluir(MenuEntry(*this, mnuManutencao, "mnuExcluir", "&Excluir")),
      mnuGravar(MenuEntry(*this, mnuManutencao, "mnuGravar", "&Gravar")),
      mnuVerificar(MenuEntry(*this, mnuManutencao, "mnuVerificar", "A&tualizar")) {
  Menu = &mnuPrincipal;
  panMenu.SetAlign(ui::TAlign::Top);
  panMenu.SetHeight(30);
  lblCodTela.SetBounds(4, 8, 70, 13);
  panNavegador.SetAlign(ui::TAlign::Bottom);
  panNavegador.SetHeight(28);
  // dtsPadrao is declared after the control references, so it is connected in the body, once it
  // has been constructed. The navigator and the grid share it and therefore move through the same
  // records.
  dbnPadrao.SetDataSource(&dtsPadrao);
  dbnPadrao.SetBounds(4, 2, 240, 24);
  pgcPadrao.SetAlign(ui::TAlign::Client);
  dbgPadrao.SetAlign(ui::TAlign::Client);
  dbgPadrao.SetDataSource(&dtsPadrao);
  // Insert, Delete and the arrows stay with the grids and edits; only refresh has a key.
  mnuVerificar.SetShortCut(ui::ShortCut(ui::VK_F5, 0));
  // The key stands before the bar: sbtExcluirClick asks for "Excl" and shows "Confirma exclusão?".
  msgMensagensPadroes.SetMessages({"Excl|Confirma exclusão?", "Gravar|Confirma gravação?"});

  // The handlers are virtual and called through lambdas, so a derived window's override is reached
  // without assigning the events again.
  OnCreate = [this](ui::TComponent& s) { FormCreate(s); };
  OnClose = [this](ui::TComponent& s, ui::TCloseAction& a) { FormClose(s, a); };
  dtsPadrao.OnStateChange = [this](db::TDataSource& s) { dtsPadraoStateChange(s); };
  sbtIncluir.OnClick = [this](ui::TComponent& s) { sbtIncluirClick(s); };
  sbtAlterar.OnClick = [this](ui::TComponent& s) { sbtAlterarClick(s); };
  sbtExcluir.OnClick = [this](ui::TComponent& s) { sbtExcluirClick(s); };
  sbtGravar.OnClick = [this](ui::TComponent& s) { sbtGravarClick(s); };
  sbtVerificar.OnClick = [this](ui::TComponent& s) { sbtVerificarClick(s); };
  sbtImprimir.OnClick = [this](ui::TComponent& s) { sbtImprimirClick(s); };
  sbtAjuda.OnClick = [this](ui::TComponent& s) { sbtAjudaClick(s); };
  sbtFechar.OnClick = [this](ui::TComponent& s) { sbtFecharClick(s); };
  // Each menu entry does what its button does, while the button is usable.
  auto follow = [](ui::TMenuItem& item, ui::TSpeedButton& button) {
    // The capture refers to the button itself and not to follow's parameter, so it stays valid
    // after follow returns.
    item.OnClick = [&button](ui::TComponent&) { button.PersonClick(); };
  };
  follow(mnuIncluir, sbtIncluir);
  follow(mnuAlterar, sbtAlterar);
  follow(mnuExcluir, sbtExcluir);
  follow(mnuGravar, sbtGravar);
  follow(mnuVerificar, sbtVerificar);
  follow(mnuImprimir, sbtImprimir);
  follow(mnuFechar, sbtFechar);
}

// The data source stops reporting to a half-destroyed window.
TfrmPadraoGrid::~TfrmPadraoGrid() {
  // The handler is removed before the dataset is detached, because detaching may itself report a
  // state change.
  dtsPadrao.OnStateChange = nullptr;
  dtsPadrao.SetDataSet(nullptr);
}

void TfrmPadraoGrid::FormCreate(ui::TComponent&) {
  pgcPadrao.SetActivePage(&tshPadrao);
  // Sets the buttons for the starting state, as no change may have been reported yet. With no
  // dataset the four editing buttons are off and refresh is on.
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPadraoGrid::FormClose(ui::TComponent&, ui::TCloseAction& action) {
  // Unsaved changes are dropped without a question; a derived window that wants to ask must do so
  // before calling this.
  if (auto* ds = EditedDataSet(); ds && ds->Active()) ds->Cancel();
  action = ui::TCloseAction::Free;
}

void TfrmPadraoGrid::dtsPadraoStateChange(db::TDataSource&) {
  const db::TDataSet* ds = EditedDataSet();
  // A missing dataset counts as inactive, so the window can be shown before a derived class
  // connects one.
  const auto state = ds ? ds->State() : db::TDataSetState::Inactive;
  const bool browsing = state == db::TDataSetState::Browse;
  const bool editing = ds && ds->Editing();
  sbtIncluir.SetEnabled(browsing);
  // browsing is true only with a dataset present, so ds is not null where IsEmpty is called. In an
  // empty list a record can be added but not changed or deleted.
  sbtAlterar.SetEnabled(browsing && !ds->IsEmpty());
  sbtExcluir.SetEnabled(browsing && !ds->IsEmpty());
  sbtGravar.SetEnabled(editing);
  // Refresh is off during an edit, so the list is not read again under unsaved changes.
  sbtVerificar.SetEnabled(!editing);
  // The entries copy the buttons and must come after them. An override that changes a button after
  // calling this method has to set its menu entry too.
  mnuIncluir.SetEnabled(sbtIncluir.Enabled());
  mnuAlterar.SetEnabled(sbtAlterar.Enabled());
  mnuExcluir.SetEnabled(sbtExcluir.Enabled());
  mnuGravar.SetEnabled(sbtGravar.Enabled());
  mnuVerificar.SetEnabled(sbtVerificar.Enabled());
}

void TfrmPadraoGrid::sbtIncluirClick(ui::TComponent&) {
  // The new record is not stored until it is posted; until then it can still be cancelled.
  if (auto* ds = EditedDataSet()) ds->Append();
}

void TfrmPadraoGrid::sbtAlterarClick(ui::TComponent&) {
  if (auto* ds = EditedDataSet()) ds->Edit();
}

void TfrmPadraoGrid::sbtExcluirClick(ui::TComponent&) {
  auto* ds = EditedDataSet();
  // Tested before the question, so the person is not asked to confirm a deletion with no record to
  // delete.
  if (!ds || ds->IsEmpty()) return;
  // An answer other than yes, such as closing the question, keeps the record.
  if (ui::Dialogs().Confirm(msgMensagensPadroes.Msg("Excl")) == ui::mrYes) ds->Delete();
}

void TfrmPadraoGrid::sbtGravarClick(ui::TComponent&) {
  // Posts without asking first; an exception from Post passes on to whoever ran the click.
  if (auto* ds = EditedDataSet()) ds->Post();
}

// The button, the menu entry and F5 all lead here, so a derived window overrides this one method
// to read its list again.
void TfrmPadraoGrid::sbtVerificarClick(ui::TComponent&) {}

void TfrmPadraoGrid::sbtImprimirClick(ui::TComponent&) {}

void TfrmPadraoGrid::sbtAjudaClick(ui::TComponent&) {
  // With the code "C010" and the caption "Contas" the text is "C010 - Contas".
  ui::Dialogs().ShowInformation(lblCodTela.Caption() + " - " + Caption());
}

// Close runs FormClose, so a pending edit is dropped on this path as well.
void TfrmPadraoGrid::sbtFecharClick(ui::TComponent&) { Close(); }

}  // namespace lib
