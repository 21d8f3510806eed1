#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/lib/TMessages.h"
#include "platform/lib/TReportDesignerDialog.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// The library's base report dialog: the screen code, a group box for the derived dialog's
// criteria, the list of stored report definitions of the screen's report family (by title), and
// the print, preview, edit and save-as buttons, usable while a report is chosen, which act on the
// chosen definition through rpddPadrao. A missing definition file is reported with the
// catalogue's "Arq_Rel_Err"; save as asks the new title with "NovoCaption" and "NovoPrompt".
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
  TReportDesignerDialog rpddPadrao{"rpddPadrao"};
  std::string ReportFamily;  // the family of the definitions the list offers

  // Fills the list with the family's definitions again, keeping the chosen code when it stays.
  void LoadReportNames(const std::string& chosenCode = {});
  // The code of the chosen definition; empty when none is chosen.
  std::string ChosenReportCode() const;

 protected:
  // Fills the report list and chooses its first definition.
  virtual void FormCreate(ui::TComponent& sender);
  virtual void FormActivate(ui::TComponent& sender);                         // enables the report buttons by the choice
  virtual void FormClose(ui::TComponent& sender, ui::TCloseAction& action);  // the dialog is freed
  virtual void sbtPrintClick(ui::TComponent& sender);
  virtual void sbtPreviewClick(ui::TComponent& sender);
  virtual void sbtReportEditClick(ui::TComponent& sender);  // the list follows a changed title
  // Asks the new title; a blank answer or a cancel stores nothing. The copy becomes the choice.
  virtual void sbtSalvarComoClick(ui::TComponent& sender);

 private:
  void cbbReportNamesChange(ui::TComponent& sender);
  // Runs a report action on the chosen definition, a missing file reported with Arq_Rel_Err.
  void OnChosen(const std::function<void()>& action);

  std::vector<std::string> reportCodes_;
};

}  // namespace lib
