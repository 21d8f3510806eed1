/*
 * Builds a modal, read-only grid window over a request's change trail and opens it from the
 * maintenance window's menu. The menu handler fetches the trail from the server first, then
 * creates the form, hands it the packet through Mostra and shows it. The grid reads the form's own
 * client dataset through a data source, so the trail is a copy in memory, apart from the request
 * being browsed. The form must be filled before it is shown, and it is destroyed when the handler
 * ends.
 */
#include "request/PedidoInspHistorico.h"

#include "platform/lib/Consiste.h"
#include "platform/ui/TApplication.h"
#include "request/Cli_MXT04400.h"

namespace {

struct ShownColumn {
  const char* field;
  const char* title;
  int width;
};
// The order here is the order of the columns on screen. The widths add up to 990, which fits the
// form's width of 1000; widening one column calls for narrowing another or enlarging the form.
constexpr ShownColumn kColumns[] = {
    {"DTHISTORICO", "Data e hora", 120}, {"NMOPERADOR", "Operador", 140}, {"NMOPERACAO", "Operação", 110},
    {"NMTABELA", "Tabela", 90},          {"DSCHAVE", "Registro", 150},    {"NMCOLUNA", "Campo", 100},
    {"DSANTERIOR", "Antes", 140},        {"DSNOVO", "Depois", 140},
};

}  // namespace

// btnFechar is given panBotoes, so the class must go on declaring panBotoes before it: members are
// initialised in declaration order, whatever the order written here.
TfrmHistPedido::TfrmHistPedido(ui::TComponent* owner, std::string name)
    : ui::TForm(owner, std::move(name)),
      dbgHistorico(Make<ui::TDBGrid>("dbgHistorico", this)),
      panBotoes(Make<ui::TPanel>("panBotoes", this)),
      btnFechar(Make<ui::TButton>("btnFechar", &panBotoes)) {
  SetBounds(0, 0, 1000, 420);
  panBotoes.SetAlign(ui::TAlign::Bottom);
  panBotoes.SetHeight(36);
  btnFechar.SetCaption("&Fechar");
  btnFechar.SetBounds(910, 6, 80, 25);
  // A button with a modal result ends ShowModal by itself, so it needs no click handler.
  btnFechar.ModalResult = ui::mrOk;
  dbgHistorico.SetAlign(ui::TAlign::Client);
  dbgHistorico.SetReadOnly(true);
  dbgHistorico.SetOptions(ui::dgTitles | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines | ui::dgRowSelect);
  for (const auto& c : kColumns) {
    ui::TColumn& column = dbgHistorico.AddColumn(c.field);
    column.SetTitleCaption(c.title);
    column.SetWidth(c.width);
  }
  dtsHistorico.SetDataSet(&cdsHistorico);
  dbgHistorico.SetDataSource(&dtsHistorico);
}

void TfrmHistPedido::Mostra(const std::string& number, const db::DataPacket& trail) {
  SetCaption("Histórico do Pedido " + number);
  cdsHistorico.SetData(trail);
  // The format is set after the data because the dataset declares no fields of its own and gets
  // them with the packet. In this format "nn" stands for minutes, as "mm" is the month.
  cdsHistorico.FieldByName("DTHISTORICO").DisplayFormat = "dd/mm/yyyy hh:nn:ss";
}

void TfrmPedidoInsp::mnuHistoricoClick(ui::TComponent&) {
  // The trail is shown only for an existing request that is not being edited.
  if (!cdsAuditoria.Active() || cdsAuditoria.IsEmpty() || Editando()) return;
  const std::string number = cdsAuditoria.FieldByName("NRAUDITORIA").AsString();
  // Fetching before the form is created means that a failing call leaves no form to destroy.
  const db::DataPacket trail = Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call("GetHistorico", cdsAuditoria.FieldByName("CDFILIAL").AsString(), number), true, 0);
  auto& form = ui::Application().CreateForm<TfrmHistPedido>("frmHistPedido");
  // The destructor gives the form back to the application also when Mostra or ShowModal throws.
  struct Release {
    ui::TForm& form;
    ~Release() { ui::Application().DestroyHeld(&form); }
  } release{form};
  form.Mostra(number, trail);
  form.ShowModal();
}
