#pragma once
#include <string>
#include <vector>

#include "data/TIntervaloProduto.h"
#include "platform/db/TDataSource.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/lib/TBtnPesquisa.h"
#include "platform/lib/TDateEditPlus.h"
#include "platform/lib/TfrmDadosGerRel.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TRadioButton.h"

// The request report dialog: the report's criteria (product range, period, executing sectors,
// statuses), checked before each report action and handed to the report's query as parameters.
class TfrmRelPedidoInsp : public lib::TfrmDadosGerRel {
 public:
  TfrmRelPedidoInsp(ui::TComponent* owner, std::string name);
  ~TfrmRelPedidoInsp() override;

  ui::TGroupBox& grbIntervalo;
  ui::TLabel& lblProdIni;
  ui::TMaskEdit& medProdIni;
  lib::TBtnPesquisa& BtnPesquisa1;
  ui::TEdit& edtProdIni;
  ui::TLabel& lblProdFin;
  ui::TMaskEdit& medProdFin;
  lib::TBtnPesquisa& BtnPesquisa2;
  ui::TEdit& edtProdFin;
  ui::TGroupBox& grbPeriodo;
  ui::TLabel& lblPerIni;
  lib::TDateEditPlus& depIni;
  ui::TLabel& lblPerFim;
  lib::TDateEditPlus& depFim;
  ui::TGroupBox& grbSetor;
  ui::TRadioButton& rbtTodosSetor;
  ui::TRadioButton& rbtListaSetor;
  ui::TButton& btpSetor;  // a plain button, so that a check can give it the focus
  ui::TGroupBox& grbSituacao;
  ui::TCheckBox& chbPendente;
  ui::TCheckBox& chbAndamento;
  ui::TCheckBox& chbOK;
  ui::TCheckBox& chbNaoOK;
  ui::TCheckBox& chbCancelado;

  lib::TADOIBQuery qryProduto{"qryProduto"};
  lib::TADOIBQuery qrySetor{"qrySetor"};
  db::TDataSource dtsProduto{"dtsProduto", &qryProduto};
  db::TDataSource dtsSetor{"dtsSetor", &qrySetor};
  data::TIntervaloProduto intervaloProduto{
      {medProdIni, BtnPesquisa1, edtProdIni}, {medProdFin, BtnPesquisa2, edtProdFin}, qryProduto, dtsProduto};

  // Checks the criteria; the first failure focuses its control, shows its message and stops.
  void Valida();
  // Shows the name of the product whose code is in the edit (medProdIni or medProdFin).
  void Vd_Produto(ui::TMaskEdit& edit);

 protected:
  // Cli_MXT04402.cpp
  void FormCreate(ui::TComponent& sender) override;
  void FormActivate(ui::TComponent& sender) override;
  void FormClose(ui::TComponent& sender, ui::TCloseAction& action) override;
  // RelPedidoInspCriteria.cpp
  void medProdIniExit(ui::TComponent& sender);
  void medProdFinExit(ui::TComponent& sender);
  void BtnPesquisa1BeforePesq(ui::TComponent& sender, bool& cancel);
  void BtnPesquisa2BeforePesq(ui::TComponent& sender, bool& cancel);
  void BtnPesquisa1AfterPesq(ui::TComponent& sender);
  void BtnPesquisa2AfterPesq(ui::TComponent& sender);
  void depIniExit(ui::TComponent& sender);
  void depFimExit(ui::TComponent& sender);
  void rbtTodosSetorClick(ui::TComponent& sender);
  void rbtListaSetorClick(ui::TComponent& sender);
  void rbtListaSetorKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void btpSetorClick(ui::TComponent& sender);
  // RelPedidoInspReport.cpp
  void rpddPadraoBeforeGetQueryParams(std::vector<lib::TParam>& params, bool& handled);
  void sbtPrintClick(ui::TComponent& sender) override;
  void sbtPreviewClick(ui::TComponent& sender) override;
  void sbtReportEditClick(ui::TComponent& sender) override;
  void sbtSalvarComoClick(ui::TComponent& sender) override;

 private:
  void DeclareQueries();
  void WireEvents();
};

// The unit of the report dialog: its exported state and its creator.
namespace Cli_MXT04402 {

extern TfrmRelPedidoInsp* frmRelPedidoInsp;
extern bool boIdCriado;         // the report dialog exists
extern std::string stSetor;     // sector selection of the list-selection dialog
extern std::string stSituacao;  // status list of the last report run: "1_", "2_", ... joined

// Runs the report dialog modally; every close frees it, so the next call creates a new one.
void CriaRelPedidoInsp();
// Returns every variable of the unit to its value at load; unloading the module calls it.
void ResetUnit() noexcept;

}  // namespace Cli_MXT04402
