#pragma once
#include <string>

#include "platform/lib/TMessages.h"
#include "platform/lib/TOptionList.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// The library's base filter dialog: the screen code, an outer group box for the dialog's own
// controls, a button panel with confirm, cancel and the two saved-options buttons, the catalogue
// msgPadrao, and an option list of name=value lines kept with the saved options.
// Saved options live in "<Zelmora::PastaOpcoes()>/<operator>/<screen code>.opc", one file per
// operator and screen: the option list and the state of the dialog's check boxes, radio buttons,
// edits and date edits.
class TfrmFiltroPadrao : public ui::TForm {
 public:
  TfrmFiltroPadrao(ui::TComponent* owner, std::string name);

  ui::TLabel& lblCodTela;
  ui::TGroupBox& grbFiltro;
  ui::TPanel& panBotoes;
  ui::TSpeedButton& sbtConfirma;
  ui::TSpeedButton& sbtCancela;
  ui::TSpeedButton& btfSaveOpc;
  ui::TSpeedButton& btfLoadOpc;
  TMessages msgPadrao{"msgPadrao"};
  TOptionList Opcoes;

  // The file of this screen's saved options; empty when no options folder is set.
  std::string OptionsFile() const;

 protected:
  // Reads the saved option list, so it holds the stored lines before any load.
  virtual void FormCreate(ui::TComponent& sender);
  virtual void sbtConfirmaClick(ui::TComponent& sender);  // ends the dialog with mrOk
  virtual void sbtCancelaClick(ui::TComponent& sender);   // ends the dialog with mrCancel
  // Stores the option list and the controls' state; refuses with a message when there is no folder.
  virtual void btfSaveOpcClick(ui::TComponent& sender);
  // Puts the stored options back into the option list and the controls (a chosen radio's click
  // runs); tells the person when nothing was saved.
  virtual void btfLoadOpcClick(ui::TComponent& sender);

 private:
  void ReadStoredOptions();
};

}  // namespace lib
