#include "filter/Cli_MXT04401.h"

#include "catalog/Catalogues.h"
#include "data/SetorListaQuery.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/TUnitFinalization.h"
#include "platform/ui/Placed.h"
#include "platform/ui/TApplication.h"
#include "request/Cli_MXT04400.h"

namespace Cli_MXT04401 {

// Null while no dialog exists. CriaFiltroPedIns sets it, and both the dialog's destructor and
// ResetUnit put it back to null.
TfrmFiltroPedIns* frmFiltroPedIns = nullptr;
bool boIdCriado = false;
std::string stSetor;
std::string stOP;
std::string stSituacao;
std::string stProcesso;

// The flag that decides on creation lives in the maintenance window, not here: a new window starts
// with its own flag and so gets a fresh dialog, even if the pointer still holds one from before.
// frmPedidoInsp is dereferenced unchecked and must be set.
void CriaFiltroPedIns() {
  TfrmPedidoInsp& main = *Cli_MXT04400::frmPedidoInsp;
  if (!main.boFiltroCriado) {
    // The dialog of an earlier, closed maintenance window goes with it.
    if (frmFiltroPedIns) ui::Application().DestroyHeld(frmFiltroPedIns);
    frmFiltroPedIns = &ui::Application().CreateForm<TfrmFiltroPedIns>("frmFiltroPedIns");
    // Set after CreateForm has returned, so a creation that throws leaves the flag false and the
    // next call tries again.
    main.boFiltroCriado = true;
  }
  // Runs for a new and a kept dialog alike; a kept one gets its saved criteria back in
  // FormActivate.
  frmFiltroPedIns->ShowModal();
}

// Forgets the dialog without destroying it, and touches nothing that could throw, as noexcept
// demands.
void ResetUnit() noexcept {
  frmFiltroPedIns = nullptr;
  boIdCriado = false;
  stSetor.clear();
  stOP.clear();
  stSituacao.clear();
  stProcesso.clear();
}

// Unloading the module returns the unit's state to its start.
const lib::TUnitFinalization finalization(&ResetUnit);

}  // namespace Cli_MXT04401

using ui::Placed;

TfrmFiltroPedIns::TfrmFiltroPedIns(ui::TComponent* owner, std::string name)
    : lib::TfrmFiltroPadrao(owner, std::move(name)),
      grbIntervalo(Placed<ui::TGroupBox>(*this, grbFiltro, "grbIntervalo", "Intervalo de Produto", 8, 16, 424)),
      lblIni(Placed<ui::TLabel>(*this, grbIntervalo, "lblIni", "de", 8, 22, 20)),
      medIni(Placed<ui::TMaskEdit>(*this, grbIntervalo, "medIni", "", 30, 18, 100)),
      lblFim(Placed<ui::TLabel>(*this, grbIntervalo, "lblFim", "até", 8, 48, 20)),
      medFim(Placed<ui::TMaskEdit>(*this, grbIntervalo, "medFim", "", 30, 44, 100)),
      BtnPesquisa1(Placed<lib::TBtnPesquisa>(*this, grbIntervalo, "BtnPesquisa1", "", 132, 18, 21)),
      BtnPesquisa2(Placed<lib::TBtnPesquisa>(*this, grbIntervalo, "BtnPesquisa2", "", 132, 44, 21)),
      edtProdIni(Placed<ui::TEdit>(*this, grbIntervalo, "edtProdIni", "", 156, 18, 260)),
      edtProdFin(Placed<ui::TEdit>(*this, grbIntervalo, "edtProdFin", "", 156, 44, 260)),
      grbSituacao(Placed<ui::TGroupBox>(*this, grbFiltro, "grbSituacao", "Situação", 8, 90, 140)),
      chbPendente(Placed<ui::TCheckBox>(*this, grbSituacao, "chbPendente", "Pendente", 8, 16, 120)),
      chbAndamento(Placed<ui::TCheckBox>(*this, grbSituacao, "chbAndamento", "Em Andamento", 8, 36, 120)),
      chbCancelado(Placed<ui::TCheckBox>(*this, grbSituacao, "chbCancelado", "Cancelada", 8, 56, 120)),
      chbOK(Placed<ui::TCheckBox>(*this, grbSituacao, "chbOK", "Concluído OK", 8, 76, 120)),
      chbNaoOK(Placed<ui::TCheckBox>(*this, grbSituacao, "chbNaoOK", "Concluído Não OK", 8, 96, 120)),
      grbProcesso(Placed<ui::TGroupBox>(*this, grbFiltro, "grbProcesso", "Processo", 156, 90, 160)),
      chbMatPrima(Placed<ui::TCheckBox>(*this, grbProcesso, "chbMatPrima", "Matéria Prima", 8, 16, 140)),
      chbProdProc(Placed<ui::TCheckBox>(*this, grbProcesso, "chbProdProc", "Produto em processo", 8, 36, 140)),
      chbProdAcabado(Placed<ui::TCheckBox>(*this, grbProcesso, "chbProdAcabado", "Produto acabado", 8, 56, 140)),
      chbMatEmbalagem(
          Placed<ui::TCheckBox>(*this, grbProcesso, "chbMatEmbalagem", "Material de Embalagem", 8, 76, 140)),
      GroupBox2(Placed<ui::TGroupBox>(*this, grbFiltro, "GroupBox2", "OP", 324, 90, 108)),
      rbtTOP(Placed<ui::TRadioButton>(*this, GroupBox2, "rbtTOP", "Todos", 8, 16, 60)),
      rbtLOP(Placed<ui::TRadioButton>(*this, GroupBox2, "rbtLOP", "Lista", 8, 36, 60)),
      btpOP(Placed<ui::TButton>(*this, GroupBox2, "btpOP", "...", 70, 36, 25)),
      grbSetor(Placed<ui::TGroupBox>(*this, grbFiltro, "grbSetor", "Setor", 324, 160, 108)),
      rbtTodosSetor(Placed<ui::TRadioButton>(*this, grbSetor, "rbtTodosSetor", "Todos", 8, 16, 60)),
      rbtListaSetor(Placed<ui::TRadioButton>(*this, grbSetor, "rbtListaSetor", "Lista", 8, 36, 60)),
      btpSetor(Placed<ui::TButton>(*this, grbSetor, "btpSetor", "...", 70, 36, 25)),
      grbPeriodo(Placed<ui::TGroupBox>(*this, grbFiltro, "grbPeriodo", "Período", 8, 220, 308)),
      lblPerIni(Placed<ui::TLabel>(*this, grbPeriodo, "lblPerIni", "de", 8, 22, 20)),
      depIni(Placed<lib::TDateEditPlus>(*this, grbPeriodo, "depIni", "", 30, 18, 100)),
      lblPerFim(Placed<ui::TLabel>(*this, grbPeriodo, "lblPerFim", "até", 150, 22, 20)),
      depFim(Placed<lib::TDateEditPlus>(*this, grbPeriodo, "depFim", "", 172, 18, 100)) {
  SetCaption("Filtro de Pedido de Inspeção");
  lblCodTela.SetCaption("MXT04401");
  for (auto* group : {&grbIntervalo, &grbSituacao, &grbProcesso, &GroupBox2, &grbSetor, &grbPeriodo})
    group->SetHeight(group == &grbIntervalo ? 70 : group == &grbPeriodo ? 50 : 120);
  chbPendente.SetChecked(true);
  chbAndamento.SetChecked(true);
  rbtTOP.SetChecked(true);
  rbtTodosSetor.SetChecked(true);
  for (auto* search : {&btpOP, &btpSetor}) {
    search->SetHint("Pesquisar");
    search->ShowHint = true;
    search->SetEnabled(false);
  }
  for (auto* date : {&depIni, &depFim}) date->SetValidDateColor(ui::clBlue);
  msgPadrao.SetMessages(catalog::FiltroPedInsMessages());
  // The list dialog's selection mark: its column shows a mark, not the field's name.
  cdsOP.AddField("IDMARCADO", db::TFieldType::FixedChar, 1).DisplayLabel = "✓";
  cdsOP.AddField("NRORDPROD", db::TFieldType::String, 12).DisplayLabel = "Ordem de Produção";
  cdsOP.AddField("NMPRODUTO", db::TFieldType::String, 50).DisplayLabel = "Produto";
  DeclareQueries();
  WireEvents();
}

// The components go first, while the queries, data sources and other members that they and their
// handlers point to are still alive; the base destructor would run after those are gone. The
// pointer is cleared only if it still names this dialog, so a newer one is not lost.
TfrmFiltroPedIns::~TfrmFiltroPedIns() {
  DestroyComponents();
  if (Cli_MXT04401::frmFiltroPedIns == this) Cli_MXT04401::frmFiltroPedIns = nullptr;
}

void TfrmFiltroPedIns::DeclareQueries() {
  qryProduto.Connection = &host::dtmDBGeral().adcGeral();
  qrySetor.Connection = &host::dtmDBGeral().adcGeral();
  data::DeclaraQrySetor(qrySetor);
}

void TfrmFiltroPedIns::WireEvents() {
  OnActivate = [this](ui::TComponent& s) { FormActivate(s); };
  OnClose = [this](ui::TComponent& s, ui::TCloseAction& a) { FormClose(s, a); };
  medIni.OnExit = [this](ui::TComponent& s) { medIniExit(s); };
  medFim.OnExit = [this](ui::TComponent& s) { medFimExit(s); };
  // Both buttons share one handler before the search, since it only reopens the common query in
  // full. The handlers after it differ, because they write to different ends of the range.
  BtnPesquisa1.BeforePesq = [this](ui::TComponent& s, bool& c) { BtnPesquisa2BeforePesq(s, c); };
  BtnPesquisa2.BeforePesq = [this](ui::TComponent& s, bool& c) { BtnPesquisa2BeforePesq(s, c); };
  BtnPesquisa1.AfterPesq = [this](ui::TComponent& s) { BtnPesquisa1AfterPesq(s); };
  BtnPesquisa2.AfterPesq = [this](ui::TComponent& s) { BtnPesquisa2AfterPesq(s); };
  rbtTOP.OnClick = [this](ui::TComponent& s) { rbtTOPClick(s); };
  rbtLOP.OnClick = [this](ui::TComponent& s) { rbtLOPClick(s); };
  rbtLOP.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { rbtLOPKeyDown(s, k, sh); };
  btpOP.OnClick = [this](ui::TComponent& s) { btpOPClick(s); };
  rbtTodosSetor.OnClick = [this](ui::TComponent& s) { rbtTodosSetorClick(s); };
  rbtListaSetor.OnClick = [this](ui::TComponent& s) { rbtListaSetorClick(s); };
  rbtListaSetor.OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) {
    rbtListaSetorKeyDown(s, k, sh);
  };
  btpSetor.OnClick = [this](ui::TComponent& s) { btpSetorClick(s); };
  depIni.OnExit = [this](ui::TComponent& s) { depIniExit(s); };
  depFim.OnExit = [this](ui::TComponent& s) { depFimExit(s); };
}
