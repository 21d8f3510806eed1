#pragma once
#include <string>

#include "platform/lib/TMessages.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// The library's base report dialog: the screen code, a group box for the derived dialog's
// criteria, the list of stored report definitions of the screen's report family, and the print,
// preview, edit and save-as buttons, usable while a report is chosen.
class TfrmDadosGerRel : public ui::TForm {
 public:
  TfrmDadosGerRel(ui::TComponent* owner, std::string name);

  ui::TLabel& lblCodTela;
  ui::TGroupBox& grbCriterios;
  ui::TLabel& lblRelatorio;
  ui::TComboBox& cbbReportNames;
  ui::TPanel& panBotoes;
  ui::TSpeedButton& sbtPrint;
  ui::TSpeedButton& sbtPreview;
  ui::TSpeedButton& sbtReportEdit;
  ui::TSpeedButton& sbtSalvarComo;
  ui::TSpeedButton& sbtFechar;
  TMessages msgPadrao{"msgPadrao"};
  TMessages msgMensagens{"msgMensagens"};

 protected:
  virtual void FormCreate(ui::TComponent& sender);
  virtual void FormActivate(ui::TComponent& sender);  // enables the report buttons by the choice
  virtual void FormClose(ui::TComponent& sender, ui::TCloseAction& action);  // the dialog is freed
  virtual void sbtPrintClick(ui::TComponent& sender) {}
  virtual void sbtPreviewClick(ui::TComponent& sender) {}
  virtual void sbtReportEditClick(ui::TComponent& sender) {}
  virtual void sbtSalvarComoClick(ui::TComponent& sender) {}

 private:
  void cbbReportNamesChange(ui::TComponent& sender);
};

}  // namespace lib
