#include "request/PedidoInspHistorico.h"

#include <charconv>

#include "platform/db/NumberFormat.h"
#include "platform/lib/Consiste.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TDialogService.h"
#include "request/Cli_MXT04400.h"

namespace {

// The request window's dataset of a table of the trail; null for a table it does not show.
const db::TDataSet* DataSetDe(const TfrmPedidoInsp& pedido, const std::string& tabela) {
  if (tabela == "AUDITORIA") return &pedido.cdsAuditoria;
  if (tabela == "INSPECAUDIT") return &pedido.cdsInspecAudit;
  if (tabela == "ITEMINSAUDIT") return &pedido.cdsItemInsAudit;
  return nullptr;
}

// The stored text of a real: digits with a decimal point, as the database writes it.
std::optional<double> Real(const std::string& texto) {
  double v = 0;
  const char* end = texto.data() + texto.size();
  const auto [at, fault] = std::from_chars(texto.data(), end, v);
  if (fault != std::errc() || at != end || texto.find('.') == std::string::npos) return std::nullopt;
  return v;
}

// A value of the trail as the window shows it: a code by its name, a real with the decimal comma;
// moments come from the server as dates already.
std::string Mostrado(const TfrmPedidoInsp& pedido, const std::string& tabela, const std::string& coluna,
                     const std::string& texto) {
  if (texto.empty()) return texto;
  if (coluna == "IDSTATUSAUDI" || coluna == "IDTPAUDITADO" || coluna == "IDTPRESPINSP")
    if (const std::string nome = pedido.msgPadrao.Msg(texto); !nome.empty()) return nome;
  const db::TDataSet* ds = DataSetDe(pedido, tabela);
  const db::TField* campo = ds ? ds->FindField(coluna) : nullptr;
  if (campo && campo->DataType() != db::TFieldType::Float) return texto;
  const std::optional<double> real = Real(texto);
  return real ? db::FloatToStr(*real) : texto;
}

// The column of the trail with the field's caption in the window, when it has one.
std::string Campo(const TfrmPedidoInsp& pedido, const std::string& tabela, const std::string& coluna) {
  const db::TDataSet* ds = DataSetDe(pedido, tabela);
  const db::TField* campo = ds ? ds->FindField(coluna) : nullptr;
  const std::string legenda = campo ? campo->DisplayLabel : std::string();
  return legenda.empty() || legenda == coluna ? coluna : legenda + " (" + coluna + ")";
}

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

void TfrmHistPedido::Mostra(const std::string& number, const db::DataPacket& trail, const TfrmPedidoInsp& pedido) {
  SetCaption("Histórico do Pedido " + number);
  cdsHistorico.SetData(trail);
  cdsHistorico.FieldByName("DTHISTORICO").DisplayFormat = "dd/mm/yyyy hh:nn:ss";
  db::TField& tabela = cdsHistorico.FieldByName("NMTABELA");
  db::TField& coluna = cdsHistorico.FieldByName("NMCOLUNA");
  coluna.OnGetText = [&pedido, &tabela](db::TField& sender, std::string& text, bool) {
    text = Campo(pedido, tabela.AsString(), sender.AsString());
  };
  for (const char* valor : {"DSANTERIOR", "DSNOVO"})
    cdsHistorico.FieldByName(valor).OnGetText = [&pedido, &tabela, &coluna](db::TField& sender, std::string& text,
                                                                            bool) {
      text = Mostrado(pedido, tabela.AsString(), coluna.AsString(), sender.AsString());
    };
}

void TfrmPedidoInsp::mnuHistoricoClick(ui::TComponent&) {
  if (!cdsAuditoria.Active() || cdsAuditoria.IsEmpty() || Editando()) return;
  const std::string number = cdsAuditoria.FieldByName("NRAUDITORIA").AsString();
  const db::DataPacket trail = Consiste::CheckResultServ(
      NetPedidoInsp.AppServer().Call("GetHistorico", cdsAuditoria.FieldByName("CDFILIAL").AsString(), number), true, 0);
  if (trail.rows.empty()) {
    ui::Dialogs().ShowInformation(Consiste::Format(msgPadrao.Msg("Sem_Hist"), {number}));
    return;
  }
  auto& form = ui::Application().CreateForm<TfrmHistPedido>("frmHistPedido");
  struct Release {
    ui::TForm& form;
    ~Release() { ui::Application().DestroyHeld(&form); }
  } release{form};
  form.Mostra(number, trail, *this);
  form.ShowModal();
}
