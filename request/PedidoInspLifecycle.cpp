// Creation, activation and close of the maintenance window, and its server connection.
#include "platform/lib/Consiste.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TDialogService.h"
#include "request/Cli_MXT04400.h"

void TfrmPedidoInsp::FormCreate(ui::TComponent& sender) {
  lib::TfrmPadraoGrid::FormCreate(sender);
  {
    // The block ends the wait display as soon as the connection is open, or when opening it
    // throws.
    Showavi::TShowAviGuard wait(0);
    NetPedidoInsp.Open();
  }
  boFiltroCriado = false;
  std::vector<std::string> statuses, processes;
  // The list order only decides what the user sees: an entered text is turned back into its code
  // by comparing texts, not by position.
  for (const char* code : {"1", "2", "3", "4", "5"}) statuses.push_back(msgPadrao.Msg(code));
  for (const char* code : {"M", "E", "P", "A"}) processes.push_back(msgPadrao.Msg(code));
  dbcSit.SetItems(std::move(statuses));
  dbcProcesso.SetItems(std::move(processes));

  const std::string dateMask = Consiste::DateMask();
  // The date mask's last four characters are cut off and a time part with its own ending is added.
  // A mask "99/99/9999;1; " would become "99/99/9999 99:99;1; ".
  const std::string dateTimeMask = dateMask.substr(0, dateMask.size() - 4) + " 99:99;1; ";
  cdsInspecAudit.FieldByName("DTINIRINSAUD").SetEditMask(dateTimeMask);
  cdsInspecAudit.FieldByName("DTFINRINSAUD").SetEditMask(dateTimeMask);

  const std::string productMask = Zelmora::DBPict(Zelmora::kTipoProduto);
  // The request's fields and the lookup lists get the same mask, so a product code looks alike
  // where it is picked and where it is shown.
  cdsAuditoria.FieldByName("CDARVPROD").SetEditMask(productMask);
  cdsAuditoria.FieldByName("CDARVPRODANTE").SetEditMask(productMask);
  Lookups->cdsProdutoCDARVPROD.SetEditMask(productMask);
  Lookups->cdsProdutoPorLoteCDARVPROD.SetEditMask(productMask);

  const std::string inspectionMask = Zelmora::DBPict(Zelmora::kTipoInspecao);
  cdsInspecAudit.FieldByName("CDARVINSPEC").SetEditMask(inspectionMask);
  cdsItemInsAudit.FieldByName("CDARVINSPEC").SetEditMask(inspectionMask);
  Lookups->qryInspUltNvCDARVINSPEC.SetEditMask(inspectionMask);
  Lookups->qryInspecaoCDARVINSPEC.SetEditMask(inspectionMask);

  cdsAuditoria.FieldByName("NRSUBLOTE").Tag = 1;
  cdsAuditoria.FieldByName("NRAUDITORIA").Tag = 1;
  pgcPadrao.SetActivePage(&tshPadrao);
}

void TfrmPedidoInsp::FormActivate(ui::TComponent&) { Repaint(); }

void TfrmPedidoInsp::FormCloseQuery(ui::TComponent&, bool& canClose) {
  if (!HaPendentes()) return;
  switch (ui::Dialogs().MessageDlg(msgPadrao.Msg("Fechar_Pend"), ui::TMsgDlgType::Confirmation,
                                   ui::mbYes | ui::mbNo | ui::mbCancel)) {
    case ui::mrYes: GravaPendentes(); break;
    case ui::mrNo: DescartaPendentes(); break;
    default: canClose = false;
  }
}

void TfrmPedidoInsp::FormClose(ui::TComponent& sender, ui::TCloseAction& action) {
  lib::TfrmPadraoGrid::FormClose(sender, action);
  Cli_MXT04400::boIdCriado = false;
  // The connection is closed last, after the base class has finished its own closing work.
  NetPedidoInsp.Close();
}

// Host and port are filled in just before connecting, so each opening uses the current settings.
void TfrmPedidoInsp::NetPedidoInspBeforeConnect(lib::TNetConnection& sender) {
  sender.Host = Zelmora::WebURL();
  sender.Port = Zelmora::WebPort();
}
