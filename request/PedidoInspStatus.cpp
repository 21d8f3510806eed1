// The status workflow's server side: the conclusion situation of a request inspection, the lot
// situation after a change of inspections, the production-step dates and the scheduled tasks.
#include "filter/Cli_MXT04401.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Zelmora.h"
#include "platform/rules/InspectionRules.h"
#include "platform/rules/LotRules.h"
#include "platform/rules/StatusRules.h"
#include "platform/ui/TDialogService.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"

namespace {

using PedidoInspRotinas::Campo;

}  // namespace

void TfrmPedidoInsp::SitConc() {
  const std::string branch = Campo(cdsInspecAudit, "CDFILIAL");
  const std::string number = Campo(cdsInspecAudit, "NRAUDITORIA");
  const std::string inspection = Campo(cdsInspecAudit, "NRINSPECAUDI");
  LoadFromServer(cdsContador, "GetContador", {branch, number, inspection});
  Cli_MXT04400::inTotal = static_cast<int>(cdsContador.FieldByName("CONTADOR").AsInteger());
  LoadFromServer(cdsPesqItemInsAudit, "GetPesqItemInsAudit", {branch, number, inspection});

  rules::ItemTally itens;
  for (cdsPesqItemInsAudit.First(); !cdsPesqItemInsAudit.Eof(); cdsPesqItemInsAudit.Next())
    itens.Add(Campo(cdsPesqItemInsAudit, "IDOPCACEITIN"));
  if (const auto situacao = rules::SitConc(itens, Cli_MXT04400::inTotal)) {
    cdsInspecAudit.FieldByName("IDINSPCONC").SetAsString(*situacao);
    return;
  }
  dbgInspecAudit.SetFocus();
  if (const int col = Consiste::IndiceCol(dbgInspecAudit, "DTFINRINSAUD"); col >= 0)
    dbgInspecAudit.SetSelectedIndex(col);
  Consiste::MensErro(msgPadrao.Msg("Insp_nConc"), true);
}

void TfrmPedidoInsp::Verifica_Conclusao() {
  const std::string branch = Campo(cdsAuditoria, "CDFILIAL");
  const std::string number = Campo(cdsAuditoria, "NRAUDITORIA");
  const std::string lot = Campo(cdsAuditoria, "NRLOTEESTQ");
  const std::string subLot = Campo(cdsAuditoria, "NRSUBLOTE");
  const std::string product = Campo(cdsAuditoria, "CDPRODUTO");
  const std::string order = Campo(cdsAuditoria, "NRORDPROD");
  const std::string subOrder = Campo(cdsAuditoria, "NRSUBORDPROD");
  const bool semOrdem = Consiste::EmptyString(order);
  auto upLote = [&](lib::TCallArg situacao) {
    Consiste::CheckResultServ(
        NetPedidoInsp.AppServer().Call("GetUp_Lote", std::move(situacao), Zelmora::FiliProc(), lot, subLot, product),
        true, 0);
  };

  LoadFromServer(cdsSitPend, "GetSitPend", {branch, number});
  if (cdsSitPend.IsEmpty()) {
    LoadFromServer(cdsSitConcOK, "GetSitConcOK", {branch, number});
    stConclusao = std::string(rules::ExpectedConclusion(!cdsSitConcOK.IsEmpty()));
    Cli_MXT04400::boControle = false;
    try {
      auto liberaOuRejeita = [&] {
        LoadFromServer(cdsVerifItemAudit, "GetVerifItemAudit", {branch, number});
        std::string situacao(rules::LotWhenConcluded(stConclusao, !cdsVerifItemAudit.IsEmpty()));
        upLote(lib::Ref(situacao));
      };
      if (!lot.empty()) {
        if (semOrdem) {
          liberaOuRejeita();
        } else {
          LoadFromServer(cdsOrdProd, "GetOrdProd", {Zelmora::FiliProc(), order, subOrder});
          if (!cdsOrdProd.IsEmpty()) liberaOuRejeita();
        }
      }
    } catch (...) {
      Cli_MXT04400::boControle = true;
      throw;
    }
    Cli_MXT04400::boControle = true;
    dtsPadraoStateChange(dtsPadrao);
  }
  if (!cdsSitPend.IsEmpty() || cdsInspecAudit.IsEmpty()) LotePorItens();
  if (!semOrdem)
    Consiste::CheckResultServ(NetPedidoInsp.AppServer().Call("GetVerMDtConc", branch, order, subOrder), true, 0);
}

void TfrmPedidoInsp::LotePorItens() {
  LoadFromServer(cdsVerifItemAudit, "GetVerifItemAudit",
                 {Campo(cdsAuditoria, "CDFILIAL"), Campo(cdsAuditoria, "NRAUDITORIA")});
  if (Campo(cdsAuditoria, "NRLOTEESTQ").empty() || !Consiste::EmptyString(Campo(cdsAuditoria, "NRORDPROD"))) return;
  Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call("GetUp_Lote",
                                     db::Variant(std::string(rules::LotWhileOpen(!cdsVerifItemAudit.IsEmpty()))),
                                     Zelmora::FiliProc(), Campo(cdsAuditoria, "NRLOTEESTQ"),
                                     Campo(cdsAuditoria, "NRSUBLOTE"), Campo(cdsAuditoria, "CDPRODUTO")),
      true, 0);
}

void TfrmPedidoInsp::DtIniEtapa() {
  // Branch, order, suborder and step together identify the production step, and DtFinEtapa passes
  // the same four in the same order.
  Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call("GetDtIniEtapa", Campo(cdsAuditoria, "CDFILIAL"), Campo(cdsAuditoria, "NRORDPROD"),
                                     Campo(cdsAuditoria, "NRSUBORDPROD"), Campo(cdsAuditoria, "CDETAPAPROD")),
      true, 0);
}

void TfrmPedidoInsp::DtFinEtapa() {
  const std::string status = Campo(cdsAuditoria, "IDSTATUSAUDI");
  // An open request reopens the step's end; any other status closes it.
  const char* operation = status == "1" || status == "2" ? "GetudDtFinEtapa" : "GetDtFinEtapa";
  Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call(operation, Campo(cdsAuditoria, "CDFILIAL"), Campo(cdsAuditoria, "NRORDPROD"),
                                     Campo(cdsAuditoria, "NRSUBORDPROD"), Campo(cdsAuditoria, "CDETAPAPROD")),
      true, 0);
}

void TfrmPedidoInsp::InformaTransferencia() {
  const std::string filialNF = Campo(cdsAuditoria, "CDFILIALNF");
  lib::TADOIBQuery& movimentos = Lookups->qryMovEstoque;
  movimentos.Close();
  movimentos.ParamByName("P_CDFILIAL")
      .SetAsString(Consiste::EmptyString(filialNF) ? Campo(cdsAuditoria, "CDFILIAL") : filialNF);
  movimentos.ParamByName("P_NRAUDITORIA").SetAsString(Campo(cdsAuditoria, "NRAUDITORIA"));
  movimentos.Open();
  if (movimentos.IsEmpty()) return;
  std::string lote = db::Trim(Campo(cdsAuditoria, "NRLOTEESTQ"));
  if (const std::string sub = db::Trim(Campo(cdsAuditoria, "NRSUBLOTE")); !sub.empty()) lote += "/" + sub;
  std::string texto =
      Consiste::Format(msgPadrao.Msg("Est_Transf"),
                       {Campo(cdsAuditoria, "NRAUDITORIA"),
                        db::Trim(Campo(cdsAuditoria, "CDARVPROD")) + " - " + Campo(cdsAuditoria, "NMPRODUTO"), lote});
  auto almoxarifado = [](const db::TField& code, const db::TField& name) {
    return name.AsString().empty() ? code.AsString() : code.AsString() + " - " + name.AsString();
  };
  for (movimentos.First(); !movimentos.Eof(); movimentos.Next())
    texto +=
        "\n" + Consiste::Format(msgPadrao.Msg("Est_Transf_Almox"),
                                {db::FloatToStr(Lookups->qryMovEstoqueQTMOVESTQ.AsFloat()),
                                 almoxarifado(Lookups->qryMovEstoqueCDALMOXORIG, Lookups->qryMovEstoqueNMALMOXORIG),
                                 almoxarifado(Lookups->qryMovEstoqueCDALMOXDEST, Lookups->qryMovEstoqueNMALMOXDEST)});
  ui::Dialogs().ShowInformation(texto);
}

void TfrmPedidoInsp::sbtGeraTarefaClick(ui::TComponent&) {
  GravaPendentes();
  db::VariantList args{db::Variant("QUA")};
  Zelmora::LoadBPL("ZRC07205", args);
  if (Cli_MXT04401::frmFiltroPedIns) RecarregaLista();
}
