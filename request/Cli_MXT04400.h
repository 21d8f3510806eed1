#pragma once
#include <memory>
#include <string>

#include "data/PedidoInspLookups.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/TfrmPadraoGrid.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"

// The request maintenance window: the request list, the header of one request and its
// inspections and items, on three tabs. Handlers live in files named after their concern.
class TfrmPedidoInsp : public lib::TfrmPadraoGrid {
 public:
  TfrmPedidoInsp(ui::TComponent* owner, std::string name);
  ~TfrmPedidoInsp() override;

  // --- toolbar and icons
  ui::TSpeedButton& sbtFiltro;
  ui::TSpeedButton& sbtGeraTarefa;
  ui::TImage& imgPendente;
  ui::TImage& imgAndamento;
  ui::TImage& imgCancelado;
  ui::TImage& imgOK;
  ui::TImage& imgCancela;

  // --- tabs
  ui::TTabSheet& tshDados;
  ui::TTabSheet& tshItemAna;
  ui::TGroupBox& grbDados;
  ui::TLabel& lblProcesso;
  ui::TDBComboBox& dbcProcesso;
  ui::TLabel& lblSit;
  ui::TDBComboBox& dbcSit;
  ui::TDBText& dbtNome;

  // --- menus
  ui::TMenuItem& mnuPedidoAna;
  ui::TMenuItem& mnuFormulrio;
  ui::TMenuItem& mnuItensAna;
  ui::TMenuItem& mnuFiltrar;
  ui::TMenuItem& mnuGeraTarefa;

  // --- data
  lib::TNetConnection NetPedidoInsp;
  db::TClientDataSet cdsAuditoria{"cdsAuditoria"};
  db::TDataSource dtsAuditoria{"dtsAuditoria"};
  db::TClientDataSet cdsInspecAudit{"cdsInspecAudit"};
  db::TDataSource dtsInspecAudit{"dtsInspecAudit"};
  db::TClientDataSet cdsItemInsAudit{"cdsItemInsAudit"};
  db::TDataSource dtsItemInsAudit{"dtsItemInsAudit"};
  std::unique_ptr<data::TPedidoInspLookups> Lookups;

  // The filter dialog has been created for this window.
  bool boFiltroCriado = false;

 protected:
  // PedidoInspLifecycle.cpp
  void FormCreate(ui::TComponent& sender) override;
  void FormActivate(ui::TComponent& sender);
  void FormClose(ui::TComponent& sender, ui::TCloseAction& action) override;
  void NetPedidoInspBeforeConnect(lib::TNetConnection& sender);

  // PedidoInspRecord.cpp: display and entry of the coded fields, the calculated caption
  void cdsAuditoriaIDSTATUSAUDIGetText(db::TField& sender, std::string& text, bool displayText);
  void cdsAuditoriaIDSTATUSAUDISetText(db::TField& sender, const std::string& text);
  void cdsAuditoriaIDTPAUDITADOGetText(db::TField& sender, std::string& text, bool displayText);
  void cdsAuditoriaIDTPAUDITADOSetText(db::TField& sender, const std::string& text);
  void cdsAuditoriaCalcFields(db::TDataSet& dataSet);

  // PedidoInspList.cpp: the list grid and the toolbar commands that act on the list
  void dbgPadraoDrawColumnCell(ui::TComponent& sender, const ui::TRect& rect, int dataCol, ui::TColumn& column,
                               ui::TGridDrawState state);
  void sbtFiltroClick(ui::TComponent& sender);
  void sbtImprimirClick(ui::TComponent& sender) override;
  void sbtVerificarClick(ui::TComponent& sender) override;

 private:
  void DeclareDataSets();
  void DeclareListColumns();
  void WireEvents();
};

// The unit of the maintenance window: its exported state and its creator.
namespace Cli_MXT04400 {

extern TfrmPedidoInsp* frmPedidoInsp;
extern bool boIdCriado;    // the maintenance window exists
extern bool boControle;    // handlers that post or reload on their own silence the others while false
extern bool boConcAnalise;  // the request being saved is concluded OK with a stock transfer
extern bool boIdInsert;     // an insert of a request inspection began
extern int inTotal;         // item total of the current request inspection, as the server counted it

// Opens the maintenance window (creating it once) and then runs the filter dialog.
void CriaPedidoInsp();

}  // namespace Cli_MXT04400
