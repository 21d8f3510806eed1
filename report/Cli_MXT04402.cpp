#include "report/Cli_MXT04402.h"

#include "catalog/Catalogues.h"
#include "data/SetorListaQuery.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/TUnitFinalization.h"
#include "platform/ui/Placed.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TScreen.h"

namespace Cli_MXT04402 {

TfrmRelPedidoInsp* frmRelPedidoInsp = nullptr;
// FormClose clears this while the form still exists, so for a time frmRelPedidoInsp can be set
// although the flag is already false. CriaRelPedidoInsp goes by the flag alone when it decides
// whether to create a form.
bool boIdCriado = false;
std::string stSetor;
std::string stSituacao;

// Only forgets the form, without destroying it.
void ResetUnit() noexcept {
  frmRelPedidoInsp = nullptr;
  boIdCriado = false;
  stSetor.clear();
  stSituacao.clear();
}

// Unloading the module returns the unit's state to its start.
const lib::TUnitFinalization finalization(&ResetUnit);

void CriaRelPedidoInsp() {
  ui::Screen().Cursor = ui::crHourGlass;
  if (!boIdCriado) {
    frmRelPedidoInsp = &ui::Application().CreateForm<TfrmRelPedidoInsp>("frmRelPedidoInsp");
    boIdCriado = true;
  }
  // The cursor comes back also when the dialog's modal run ends by an error.
  struct CursorBack {
    ~CursorBack() { ui::Screen().Cursor = ui::crDefault; }
  } cursorBack;
  // The modal run can end with the form destroyed, so the pointer is copied first. The destructor
  // nulls the global, and the comparison below then keeps the dead form from being touched.
  TfrmRelPedidoInsp* dialog = frmRelPedidoInsp;
  dialog->ShowModal();
  if (frmRelPedidoInsp == dialog) dialog->WindowState = ui::TWindowState::Normal;
}

namespace {

// The unit's strings are emptied when the module is unloaded.
struct UnitShutdown {
  // Constructed after the strings of this file, so it is destroyed before them and still finds
  // them alive.
  ~UnitShutdown() {
    stSetor.clear();
    stSituacao.clear();
  }
} unitShutdown;

}  // namespace

}  // namespace Cli_MXT04402

using ui::Placed;

TfrmRelPedidoInsp::TfrmRelPedidoInsp(ui::TComponent* owner, std::string name)
    : lib::TfrmDadosGerRel(owner, std::move(name)),
      grbIntervalo(Placed<ui::TGroupBox>(*this, grbCriterios, "grbIntervalo", "Produto", 8, 16, 404)),
      lblProdIni(Placed<ui::TLabel>(*this, grbIntervalo, "lblProdIni", "de", 8, 22, 20)),
      medProdIni(Placed<ui::TMaskEdit>(*this, grbIntervalo, "medProdIni", "", 30, 18, 100)),
      BtnPesquisa1(Placed<lib::TBtnPesquisa>(*this, grbIntervalo, "BtnPesquisa1", "", 132, 18, 21)),
      edtProdIni(Placed<ui::TEdit>(*this, grbIntervalo, "edtProdIni", "", 156, 18, 240)),
      lblProdFin(Placed<ui::TLabel>(*this, grbIntervalo, "lblProdFin", "até", 8, 48, 20)),
      medProdFin(Placed<ui::TMaskEdit>(*this, grbIntervalo, "medProdFin", "", 30, 44, 100)),
      BtnPesquisa2(Placed<lib::TBtnPesquisa>(*this, grbIntervalo, "BtnPesquisa2", "", 132, 44, 21)),
      edtProdFin(Placed<ui::TEdit>(*this, grbIntervalo, "edtProdFin", "", 156, 44, 240)),
      grbPeriodo(Placed<ui::TGroupBox>(*this, grbCriterios, "grbPeriodo", "Período", 8, 92, 404)),
      lblPerIni(Placed<ui::TLabel>(*this, grbPeriodo, "lblPerIni", "de", 8, 22, 20)),
      depIni(Placed<lib::TDateEditPlus>(*this, grbPeriodo, "depIni", "", 30, 18, 100)),
      lblPerFim(Placed<ui::TLabel>(*this, grbPeriodo, "lblPerFim", "até", 150, 22, 20)),
      depFim(Placed<lib::TDateEditPlus>(*this, grbPeriodo, "depFim", "", 172, 18, 100)),
      grbSetor(Placed<ui::TGroupBox>(*this, grbCriterios, "grbSetor", "Setor", 8, 148, 120)),
      rbtTodosSetor(Placed<ui::TRadioButton>(*this, grbSetor, "rbtTodosSetor", "Todos", 8, 16, 60)),
      rbtListaSetor(Placed<ui::TRadioButton>(*this, grbSetor, "rbtListaSetor", "Lista", 8, 40, 60)),
      btpSetor(Placed<ui::TButton>(*this, grbSetor, "btpSetor", "...", 72, 40, 25)),
      grbSituacao(Placed<ui::TGroupBox>(*this, grbCriterios, "grbSituacao", "Situação", 136, 148, 276)),
      chbPendente(Placed<ui::TCheckBox>(*this, grbSituacao, "chbPendente", "Pendente", 8, 16, 120)),
      chbAndamento(Placed<ui::TCheckBox>(*this, grbSituacao, "chbAndamento", "Em Andamento", 8, 36, 120)),
      chbOK(Placed<ui::TCheckBox>(*this, grbSituacao, "chbOK", "Concluído OK", 8, 56, 120)),
      chbNaoOK(Placed<ui::TCheckBox>(*this, grbSituacao, "chbNaoOK", "Concluído Não OK", 140, 16, 130)),
      chbCancelado(Placed<ui::TCheckBox>(*this, grbSituacao, "chbCancelado", "Cancelada", 140, 36, 130)) {
  SetCaption("Pedido de Inspeção");
  lblCodTela.SetCaption("MXT04402");
  ReportFamily = "MXT044";
  msgPadrao.SetMessages(catalog::RelPedidoInspMessages());
  grbIntervalo.SetHeight(72);
  grbPeriodo.SetHeight(50);
  grbSetor.SetHeight(70);
  grbSituacao.SetHeight(86);
  for (auto* button : {&BtnPesquisa1, &BtnPesquisa2}) {
    button->SetHint("Pesquisar");
    button->ShowHint = true;
  }
  for (auto* date : {&depIni, &depFim}) {
    date->SetValidDateColor(ui::clBlue);
    date->SetColor(ui::clInfoBk);
  }
  rbtTodosSetor.SetChecked(true);
  btpSetor.SetHint("Pesquisar");
  btpSetor.ShowHint = true;
  btpSetor.SetEnabled(false);
  chbPendente.SetChecked(true);
  chbAndamento.SetChecked(true);
  rpddPadrao.Connection = &host::dtmDBGeral().adcGeral();
  DeclareQueries();
  WireEvents();
}

// The components go first, while the queries and data sources are still there: those are members
// and end only after this body, and the search buttons point to dtsProduto. The global is cleared
// only if it still names this form, since a newer dialog may have taken its place.
TfrmRelPedidoInsp::~TfrmRelPedidoInsp() {
  DestroyComponents();
  if (Cli_MXT04402::frmRelPedidoInsp == this) Cli_MXT04402::frmRelPedidoInsp = nullptr;
}

void TfrmRelPedidoInsp::DeclareQueries() {
  qryProduto.Connection = &host::dtmDBGeral().adcGeral();
  qrySetor.Connection = &host::dtmDBGeral().adcGeral();
  data::DeclaraQrySetor(qrySetor);
}

// Each lambda holds a bare pointer to the form, so no component may raise its events once the form
// is gone.
void TfrmRelPedidoInsp::WireEvents() {
  medProdIni.OnExit = [this](ui::TComponent& s) { medProdIniExit(s); };
  medProdFin.OnExit = [this](ui::TComponent& s) { medProdFinExit(s); };
  BtnPesquisa1.BeforePesq = [this](ui::TComponent& s, bool& c) { BtnPesquisa1BeforePesq(s, c); };
  BtnPesquisa2.BeforePesq = [this](ui::TComponent& s, bool& c) { BtnPesquisa2BeforePesq(s, c); };
  BtnPesquisa1.AfterPesq = [this](ui::TComponent& s) { BtnPesquisa1AfterPesq(s); };
  BtnPesquisa2.AfterPesq = [this](ui::TComponent& s) { BtnPesquisa2AfterPesq(s); };
  depIni.OnExit = [this](ui::TComponent& s) { depIniExit(s); };
  depFim.OnExit = [this](ui::TComponent& s) { depFimExit(s); };
  rbtTodosSetor.OnClick = [this](ui::TComponent& s) { rbtTodosSetorClick(s); };
  rbtListaSetor.OnClick = [this](ui::TComponent& s) { rbtListaSetorClick(s); };
  rbtListaSetor.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) {
    rbtListaSetorKeyDown(s, k, sh);
  };
  btpSetor.OnClick = [this](ui::TComponent& s) { btpSetorClick(s); };
  rpddPadrao.BeforeGetQueryParams = [this](std::vector<lib::TParam>& p, bool& h) {
    rpddPadraoBeforeGetQueryParams(p, h);
  };
}

void TfrmRelPedidoInsp::FormCreate(ui::TComponent& sender) {
  lib::TfrmDadosGerRel::FormCreate(sender);
  intervaloProduto.PoeMascara();
  Cli_MXT04402::stSetor.clear();
  Cli_MXT04402::stSituacao.clear();
}

void TfrmRelPedidoInsp::FormActivate(ui::TComponent& sender) {
  lib::TfrmDadosGerRel::FormActivate(sender);
  Repaint();
}

// Dropping the flag makes the next CriaRelPedidoInsp create a form instead of showing this closed
// one. The pointer is left to the destructor.
void TfrmRelPedidoInsp::FormClose(ui::TComponent& sender, ui::TCloseAction& action) {
  lib::TfrmDadosGerRel::FormClose(sender, action);
  Cli_MXT04402::boIdCriado = false;
}
