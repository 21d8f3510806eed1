#pragma once
#include <string>

#include "platform/db/TDataSource.h"
#include "platform/lib/TMessages.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/TTabSheet.h"

namespace lib {

// The library's base maintenance window: a toolbar with the screen code, help, print, close,
// the four editing buttons (new, edit, delete, save) and the verify command; a page control whose
// first tab holds the list grid on dtsPadrao; a navigator panel; the menus "Operação" and
// "Manutenção". Handlers are virtual: a derived window replaces them and may call these first.
class TfrmPadraoGrid : public ui::TForm {
 public:
  TfrmPadraoGrid(ui::TComponent* owner, std::string name);
  ~TfrmPadraoGrid() override;

  ui::TPanel& panMenu;
  ui::TLabel& lblCodTela;
  ui::TSpeedButton& sbtIncluir;
  ui::TSpeedButton& sbtAlterar;
  ui::TSpeedButton& sbtExcluir;
  ui::TSpeedButton& sbtGravar;
  ui::TSpeedButton& sbtVerificar;
  ui::TSpeedButton& sbtImprimir;
  ui::TSpeedButton& sbtAjuda;
  ui::TSpeedButton& sbtFechar;
  ui::TPanel& panNavegador;
  ui::TDBNavigator& dbnPadrao;
  ui::TPageControl& pgcPadrao;
  ui::TTabSheet& tshPadrao;
  ui::TDBGrid& dbgPadrao;
  ui::TMainMenu& mnuPrincipal;
  ui::TMenuItem& mnuOperacao;
  ui::TMenuItem& mnuImprimir;
  ui::TMenuItem& mnuFechar;
  ui::TMenuItem& mnuManutencao;
  ui::TMenuItem& mnuIncluir;
  ui::TMenuItem& mnuAlterar;
  ui::TMenuItem& mnuExcluir;
  ui::TMenuItem& mnuGravar;
  ui::TMenuItem& mnuVerificar;

  db::TDataSource dtsPadrao{"dtsPadrao"};
  TMessages msgPadrao{"msgPadrao"};
  // The standard texts of every maintenance window ("Excl" for the delete confirmation).
  TMessages msgMensagensPadroes{"msgMensagensPadroes"};

 protected:
  virtual void FormCreate(ui::TComponent& sender);
  // Drops a pending edit of the list's dataset; the window is freed.
  virtual void FormClose(ui::TComponent& sender, ui::TCloseAction& action);
  // Enables the editing buttons (and their menu entries) by the state of dtsPadrao's dataset.
  virtual void dtsPadraoStateChange(db::TDataSource& sender);
  virtual void sbtIncluirClick(ui::TComponent& sender);    // appends a record
  virtual void sbtAlterarClick(ui::TComponent& sender);    // edits the current record
  virtual void sbtExcluirClick(ui::TComponent& sender);    // deletes it after "Excl" answered yes
  virtual void sbtGravarClick(ui::TComponent& sender);     // posts the pending edit
  virtual void sbtVerificarClick(ui::TComponent& sender);  // reads the list again; the base has no source to read
  virtual void sbtImprimirClick(ui::TComponent& sender);   // the base has no report
  virtual void sbtAjudaClick(ui::TComponent& sender);      // shows the screen's code and caption
  virtual void sbtFecharClick(ui::TComponent& sender);     // closes the window

  // The dataset the editing buttons act on; null when dtsPadrao has none.
  db::TDataSet* EditedDataSet() const { return dtsPadrao.DataSet(); }
};

}  // namespace lib
