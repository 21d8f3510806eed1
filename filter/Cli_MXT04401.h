#pragma once
#include <string>

#include "data/TIntervaloProduto.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/lib/TADOIBQuery.h"
#include "platform/lib/TBtnPesquisa.h"
#include "platform/lib/TDateEditPlus.h"
#include "platform/lib/TfrmFiltroPadrao.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TRadioButton.h"

// The saved state of the dialog's controls, taken at each confirmation and put back on reopening.
struct TDADOS {
  bool boMatPrima = false;
  bool boProdProc = false;
  bool boProdAcabado = false;
  bool boMatEmbalagem = false;
  bool boPendente = false;
  bool boAndamento = false;
  bool boCancelado = false;
  bool boOK = false;
  bool boNaoOK = false;
  bool boListaSetor = false;
  std::string stListaSetor;
  std::string stListaOP;
  std::string stIntIni;
  std::string stIntFim;
  double dtPerIni = 0;
  double dtPerFim = 0;
};

struct TFILTRO {
  TDADOS Dados;
};

// The request list filter: checks its criteria, asks the server for the matching requests and
// fills the maintenance window's list; hidden, not destroyed, between uses.
class TfrmFiltroPedIns : public lib::TfrmFiltroPadrao {
 public:
  TfrmFiltroPedIns(ui::TComponent* owner, std::string name);
  ~TfrmFiltroPedIns() override;

  ui::TGroupBox& grbIntervalo;
  ui::TLabel& lblIni;
  ui::TMaskEdit& medIni;
  ui::TLabel& lblFim;
  ui::TMaskEdit& medFim;
  lib::TBtnPesquisa& BtnPesquisa1;
  lib::TBtnPesquisa& BtnPesquisa2;
  ui::TEdit& edtProdIni;
  ui::TEdit& edtProdFin;
  ui::TGroupBox& grbSituacao;
  ui::TCheckBox& chbPendente;
  ui::TCheckBox& chbAndamento;
  ui::TCheckBox& chbCancelado;
  ui::TCheckBox& chbOK;
  ui::TCheckBox& chbNaoOK;
  ui::TGroupBox& grbProcesso;
  ui::TCheckBox& chbMatPrima;
  ui::TCheckBox& chbProdProc;
  ui::TCheckBox& chbProdAcabado;
  ui::TCheckBox& chbMatEmbalagem;
  ui::TGroupBox& GroupBox2;
  ui::TRadioButton& rbtTOP;
  ui::TRadioButton& rbtLOP;
  ui::TButton& btpOP;
  ui::TGroupBox& grbSetor;
  ui::TRadioButton& rbtTodosSetor;
  ui::TRadioButton& rbtListaSetor;
  ui::TButton& btpSetor;
  ui::TGroupBox& grbPeriodo;
  ui::TLabel& lblPerIni;
  lib::TDateEditPlus& depIni;
  ui::TLabel& lblPerFim;
  lib::TDateEditPlus& depFim;

  lib::TADOIBQuery qryProduto{"qryProduto"};
  lib::TADOIBQuery qrySetor{"qrySetor"};
  db::TClientDataSet cdsOP{"cdsOP"};
  db::TDataSource dtsProduto{"dtsProduto", &qryProduto};
  db::TDataSource dtsSetor{"dtsSetor", &qrySetor};
  db::TDataSource dtsOP{"dtsOP", &cdsOP};
  data::TIntervaloProduto intervaloProduto{
      {medIni, BtnPesquisa1, edtProdIni}, {medFim, BtnPesquisa2, edtProdFin}, qryProduto, dtsProduto};

  TFILTRO Filtro;
  // The request-list arguments, sent by reference and kept as the server leaves them.
  std::string stArgProdIni, stArgProdFim, stArgProdTodos, stArgProcTodos, stArgProcesso;
  std::string stArgSetor, stArgSetorTodos, stArgOP, stArgOPTodos, stArgSituacao;
  double dtArgIni = 0, dtArgFim = 0;

  // Fetches the request list with the current arguments into the maintenance window's list.
  void GetAuditoria();
  // restore: puts Filtro.Dados back into the controls and globals; otherwise takes them into it.
  void Atualiza_Filtro(bool restore);
  // Shows the name of the product whose code is in the edit (medIni or medFim).
  void Vd_Produto(ui::TMaskEdit& edit);

 protected:
  // FiltroLifecycle.cpp
  void FormCreate(ui::TComponent& sender) override;
  void FormActivate(ui::TComponent& sender);
  void FormClose(ui::TComponent& sender, ui::TCloseAction& action);
  // FiltroConfirmation.cpp
  void sbtConfirmaClick(ui::TComponent& sender) override;
  // FiltroChoices.cpp
  void medIniExit(ui::TComponent& sender);
  void medFimExit(ui::TComponent& sender);
  void BtnPesquisa2BeforePesq(ui::TComponent& sender, bool& cancel);
  void BtnPesquisa1AfterPesq(ui::TComponent& sender);
  void BtnPesquisa2AfterPesq(ui::TComponent& sender);
  void rbtTOPClick(ui::TComponent& sender);
  void rbtLOPClick(ui::TComponent& sender);
  void rbtLOPKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void btpOPClick(ui::TComponent& sender);
  void rbtTodosSetorClick(ui::TComponent& sender);
  void rbtListaSetorClick(ui::TComponent& sender);
  void rbtListaSetorKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void btpSetorClick(ui::TComponent& sender);
  void depIniExit(ui::TComponent& sender);
  void depFimExit(ui::TComponent& sender);
  // FiltroOpcoes.cpp
  void btfSaveOpcClick(ui::TComponent& sender) override;
  void btfLoadOpcClick(ui::TComponent& sender) override;

 private:
  void DeclareQueries();
  void WireEvents();
};

// The unit of the filter dialog: its exported state and its creator.
namespace Cli_MXT04401 {

extern TfrmFiltroPedIns* frmFiltroPedIns;
extern bool boIdCriado;         // the dialog was closed at least once, so its next activation restores it
extern std::string stSetor;     // sector selection of the list-selection dialog
extern std::string stOP;        // production-order selection
extern std::string stSituacao;  // status criterion: "T" or "_1".."_5" joined
extern std::string stProcesso;  // process criterion: "_M", "_P", "_A", "_E" joined

// Runs the filter dialog modally, creating it once per maintenance window.
void CriaFiltroPedIns();
// Returns every variable of the unit to its value at load; unloading the module calls it.
void ResetUnit() noexcept;

}  // namespace Cli_MXT04401
