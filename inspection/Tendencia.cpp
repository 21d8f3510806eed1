// The trend window: its fields, the fetch of the results and the figures beside the chart.
#include <cmath>

#include "inspection/TfrmTendencia.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/TDBPicture.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TDialogService.h"
#include "request/Cli_MXT04400.h"

namespace {

// Largest count Atualiza accepts; its error message is built from the same constant, so the check
// and the text stay in step.
constexpr int kMaxResultados = 1000;

// Creates a control under the given parent, places it and returns a reference, which lets the
// constructor bind its reference members in the initializer list. An empty caption leaves the
// control's caption untouched.
template <class T>
T& Placed(TfrmTendencia& form, const char* name, ui::TWinControl* parent, int left, int top, int width, int height,
          const std::string& caption = {}) {
  auto& c = form.Make<T>(name, parent);
  c.SetBounds(left, top, width, height);
  if (!caption.empty()) c.SetCaption(caption);
  return c;
}

// Format shared by the averages, limits and range bounds: three decimals with thousands grouped.
std::string Numero(double v) { return db::FormatFloat("#,##0.000", v); }
// A missing index shows as a dash, so it can't be taken for a computed 0.
std::string Indice(const std::optional<double>& v) { return v ? db::FormatFloat("0.00", *v) : "—"; }

}  // namespace

// Members are initialized in the order the class declares them, not the order listed here. The two
// panels must therefore stay declared before the controls that take them as parent, or those
// controls would receive a reference that isn't bound yet.
TfrmTendencia::TfrmTendencia(ui::TComponent* owner, std::string name, TfrmPedidoInsp& pedido)
    : ui::TForm(owner, std::move(name)),
      panFiltro(Placed<ui::TPanel>(*this, "panFiltro", this, 0, 0, 900, 64)),
      lblProduto(Placed<ui::TLabel>(*this, "lblProduto", &panFiltro, 8, 8, 60, 13, "Produto")),
      edtProduto(Placed<ui::TEdit>(*this, "edtProduto", &panFiltro, 8, 24, 110, 21)),
      lblNmProduto(Placed<ui::TLabel>(*this, "lblNmProduto", &panFiltro, 8, 48, 300, 13)),
      lblInspecao(Placed<ui::TLabel>(*this, "lblInspecao", &panFiltro, 330, 8, 60, 13, "Inspeção")),
      edtInspecao(Placed<ui::TEdit>(*this, "edtInspecao", &panFiltro, 330, 24, 90, 21)),
      lblNmInspecao(Placed<ui::TLabel>(*this, "lblNmInspecao", &panFiltro, 330, 48, 300, 13)),
      lblQuantidade(Placed<ui::TLabel>(*this, "lblQuantidade", &panFiltro, 650, 8, 80, 13, "Resultados")),
      edtQuantidade(Placed<ui::TEdit>(*this, "edtQuantidade", &panFiltro, 650, 24, 60, 21)),
      btnAtualizar(Placed<ui::TButton>(*this, "btnAtualizar", &panFiltro, 730, 22, 90, 25, "&Atualizar")),
      chtTendencia(Placed<ui::TControlChart>(*this, "chtTendencia", this, 8, 72, 884, 400)),
      panCapacidade(Placed<ui::TPanel>(*this, "panCapacidade", this, 8, 478, 884, 84)),
      lblCarta(Placed<ui::TLabel>(*this, "lblCarta", &panCapacidade, 8, 6, 868, 13)),
      lblFaixa(Placed<ui::TLabel>(*this, "lblFaixa", &panCapacidade, 8, 24, 560, 13)),
      lblCp(Placed<ui::TLabel>(*this, "lblCp", &panCapacidade, 8, 42, 120, 13)),
      lblCpk(Placed<ui::TLabel>(*this, "lblCpk", &panCapacidade, 140, 42, 120, 13)),
      lblFora(Placed<ui::TLabel>(*this, "lblFora", &panCapacidade, 270, 42, 400, 13)),
      lblVeredito(Placed<ui::TLabel>(*this, "lblVeredito", &panCapacidade, 680, 24, 200, 13)),
      lblMotivo(Placed<ui::TLabel>(*this, "lblMotivo", &panCapacidade, 8, 60, 700, 13)),
      btnImprimir(Placed<ui::TButton>(*this, "btnImprimir", this, 700, 570, 90, 25, "&Imprimir")),
      btnFechar(Placed<ui::TButton>(*this, "btnFechar", this, 800, 570, 90, 25, "&Fechar")),
      pedido_(pedido) {
  SetCaption("Tendência do Resultado");
  SetBounds(0, 0, 900, 630);
  // The starting count has to lie between 1 and kMaxResultados, since mnuTendenciaClick calls
  // Atualiza before the user can change it.
  edtQuantidade.SetText("50");
  lblVeredito.SetFontStyle(ui::fsBold);
  btnAtualizar.Default = true;
  btnFechar.Cancel = true;
  btnFechar.ModalResult = ui::mrOk;
  // Lets the form's own OnKeyDown see F5 while one of the edits has the focus.
  KeyPreview = true;
  btnAtualizar.OnClick = [this](ui::TComponent& s) { btnAtualizarClick(s); };
  btnImprimir.OnClick = [this](ui::TComponent& s) { btnImprimirClick(s); };
  OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { FormKeyDown(s, k, sh); };
}

// The focus moves to the chart only after a successful fetch; on a wrong field Falha has already
// put it where the correction is needed.
void TfrmTendencia::btnAtualizarClick(ui::TComponent&) {
  if (Atualiza()) chtTendencia.SetFocus();
}

// F5 fetches again, as the button does.
void TfrmTendencia::FormKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState shift) {
  // Only a plain F5 counts. The key is consumed before the fetch, so it goes no further even when
  // Atualiza fails, and on success the focus stays where it was.
  if (key == ui::VK_F5 && shift == 0) {
    key = 0;
    Atualiza();
  }
}

// Always returns false, so Atualiza can focus the field, show the message and leave in a single
// return statement.
bool TfrmTendencia::Falha(ui::TWinControl& field, const std::string& text) {
  field.SetFocus();
  ui::Dialogs().ShowError(text);
  return false;
}

// The count is checked first because it needs no lookup, then the product, then the inspection.
// Names, labels and figures change only after the results have been fetched, which is what keeps
// the previous chart intact on an early return.
bool TfrmTendencia::Atualiza() {
  const auto count = db::StrToInt(db::Trim(edtQuantidade.Text()));
  // The first test catches text that gives no number; it must come before the two that read the
  // value.
  if (!count || *count < 1 || *count > kMaxResultados)
    return Falha(edtQuantidade, "Informe quantos resultados mostrar, de 1 a " + std::to_string(kMaxResultados) + ".");

  const std::string tree = db::Trim(edtProduto.Text());
  if (tree.empty()) return Falha(edtProduto, "Informe o produto.");
  pedido_.LoadFromServer(pedido_.Lookups->cdsVdProduto, "GetVdProduto", {pedido_.TotalNiveisProduto(), tree});
  if (pedido_.Lookups->cdsVdProduto.IsEmpty()) return Falha(edtProduto, "Produto " + tree + " não cadastrado.");
  // The user types one code, but GetTendencia is given the CDPRODUTO of the row found. Both values
  // are copied into locals because the lookup dataset belongs to the order window and isn't
  // private to this form.
  const std::string product = pedido_.Lookups->cdsVdProduto.FieldByName("CDPRODUTO").AsString();
  const std::string productName = pedido_.Lookups->cdsVdProduto.FieldByName("NMPRODUTO").AsString();

  const std::string code = db::Trim(edtInspecao.Text());
  if (code.empty()) return Falha(edtInspecao, "Informe a inspeção.");
  lib::TADOIBQuery& query = pedido_.Lookups->qryVdInspecao;
  // The query is closed before its parameters change, so that Open runs it again with the new code
  // instead of keeping the earlier rows.
  query.Close();
  query.ParamByName("P_CDNVINSPECAO")
      .SetAsString(std::to_string(Zelmora::DBPictObj(Zelmora::kTipoInspecao).GetTtNiveis()));
  query.ParamByName("P_CDARVINSPEC").SetAsString(code);
  query.Open();
  if (query.IsEmpty()) return Falha(edtInspecao, "Inspeção " + code + " não cadastrada.");
  // The menu makes the same check on the current item, but here the user may have typed another
  // inspection code.
  if (pedido_.Lookups->qryVdInspecaoIDTPRESPINSP.AsString() != "VALR")
    return Falha(edtInspecao,
                 "A inspeção " + code + " não é do tipo Valor: não há resultados medidos para a tendência.");
  const std::string inspection = pedido_.Lookups->qryVdInspecaoCDINSPECAO.AsString();
  const std::string inspectionName = pedido_.Lookups->qryVdInspecaoNMINSPECAO.AsString();

  // The call delivers two packets: the measured results as its return value and the inspection's
  // answers through this variant.
  db::Variant answers;
  const db::DataPacket results = Consiste::CheckResultServ(
      pedido_.NetPedidoInsp.AppServer().Call("GetTendencia", Zelmora::FiliProc(), product, inspection,
                                             static_cast<std::int64_t>(*count), lib::Ref(answers)),
      true, 0);
  // The names are kept in members as well as in the labels because the printout reads them through
  // NomeProduto and NomeInspecao.
  nmProduto_ = productName;
  nmInspecao_ = inspectionName;
  lblNmProduto.SetCaption(productName);
  lblNmInspecao.SetCaption(inspectionName);
  // When no answers came back as bytes, an empty packet is used. It leads to an empty accepted
  // range, so the chart still appears and the capability shows its reason for having no figures.
  Mostra(results, answers.Type() == db::VarType::Bytes ? db::DecodeDataPacket(answers.Bytes()) : db::DataPacket{});
  return true;
}

namespace {

// Keeps a null bound apart from a bound of 0, which FaixaAceita would treat as a real limit.
std::optional<double> Opcional(const db::Variant& v) {
  if (v.IsNull()) return std::nullopt;
  return v.AsFloat();
}

}  // namespace

void TfrmTendencia::Mostra(const db::DataPacket& results, const db::DataPacket& answers) {
  std::vector<tendencia::Resposta> respostas;
  const int kind = answers.IndexOf("IDFAIXRESINS"), lower = answers.IndexOf("VRINIFAIXRES"),
            upper = answers.IndexOf("VRFINFAIXRES"), score = answers.IndexOf("VRPONTRESINS");
  for (const auto& row : answers.rows)
    respostas.push_back({row[kind].IsNull() ? std::string() : row[kind].AsString(), Opcional(row[lower]),
                         Opcional(row[upper]), row[score].IsNull() ? 2.0 : row[score].AsFloat()});
  faixa_ = tendencia::FaixaAceita(respostas);

  ui::TControlChart::TSeries series;
  const int request = results.IndexOf("NRAUDITORIA"), moment = results.IndexOf("DTRESULTADO"),
            value = results.IndexOf("VRRESPINSAUD");
  for (const auto& row : results.rows) {
    series.values.push_back(row[value].AsFloat());
    series.moments.push_back(row[moment].AsFloat());
    series.labels.push_back(row[request].AsString());
  }
  carta_ = tendencia::CalculaCarta(series.values);
  capacidade_ = tendencia::CalculaCapacidade(carta_, faixa_);
  for (std::size_t i = 0; i < carta_.valores.size(); ++i) series.marked.push_back(carta_.Marcado(i));
  series.ranges = carta_.amplitudes;
  series.mean = carta_.media;
  series.upper = carta_.lsc;
  series.lower = carta_.lic;
  series.rangeMean = carta_.amplitudeMedia;
  series.rangeUpper = carta_.lscAmplitude;
  series.bandLower = faixa_.inferior;
  series.bandUpper = faixa_.superior;
  chtTendencia.SetSeries(std::move(series));
  chtTendencia.SetCursorIndex(static_cast<int>(carta_.valores.size()) - 1);

  const auto lines = LinhasCapacidade();
  lblCarta.SetCaption(lines[0]);
  lblFaixa.SetCaption(lines[1]);
  lblCp.SetCaption(lines[2]);
  lblCpk.SetCaption(lines[3]);
  lblFora.SetCaption(lines[4]);
  lblVeredito.SetCaption(capacidade_.veredito);
  lblVeredito.SetFontColor(capacidade_.veredito == "Processo capaz" ? ui::clGreen
                           : capacidade_.veredito == "—"            ? ui::clBlack
                                                                    : ui::clRed);
  lblMotivo.SetCaption(capacidade_.motivo);
}

std::vector<std::string> TfrmTendencia::LinhasCapacidade() const {
  std::size_t beyond = 0, inRun = 0;
  for (std::size_t i = 0; i < carta_.valores.size(); ++i) {
    beyond += carta_.foraLimite[i] ? 1 : 0;
    inRun += carta_.sequencia[i] ? 1 : 0;
  }
  const std::string n = std::to_string(carta_.valores.size());
  std::string faixa = "Faixa aceita: ";
  if (faixa_.inferior && faixa_.superior) faixa += Numero(*faixa_.inferior) + " a " + Numero(*faixa_.superior);
  else if (faixa_.inferior) faixa += "acima de " + Numero(*faixa_.inferior);
  else if (faixa_.superior) faixa += "abaixo de " + Numero(*faixa_.superior);
  else faixa += "—";
  std::string fora = "Fora da faixa: " + std::to_string(capacidade_.foraFaixa) + " de " + n;
  fora +=
      "; estimativa: " + (capacidade_.partesFora ? db::FormatFloat("0.00", *capacidade_.partesFora * 100) + " %" : "—");
  return {
      "Valores: " + n + "; Média: " + Numero(carta_.media) + "; LSC: " + Numero(carta_.lsc) +
          "; LIC: " + Numero(carta_.lic) + "; Amplitude média: " + Numero(carta_.amplitudeMedia) +
          "; Fora de controle: " + std::to_string(beyond) + "; Em sequência: " + std::to_string(inRun),
      faixa,
      "Cp: " + Indice(capacidade_.cp),
      "Cpk: " + Indice(capacidade_.cpk),
      fora,
      capacidade_.veredito,
  };
}

void TfrmPedidoInsp::mnuTendenciaClick(ui::TComponent&) {
  // The order of the tests matters: the field is read only once the dataset is known to be open
  // and to have a row.
  if (!cdsItemInsAudit.Active() || cdsItemInsAudit.IsEmpty() ||
      cdsItemInsAudit.FieldByName("IDTPRESPINSP").AsString() != "VALR") {
    ui::Dialogs().ShowInformation(
        "A tendência do resultado é mostrada para um item do tipo Valor: escolha um na aba "
        "de itens de inspeção.");
    return;
  }
  auto& form = ui::Application().CreateForm<TfrmTendencia>("frmTendencia", *this);
  // Destroys the window on every way out of the method, including an exception from the fetch or
  // from the modal loop.
  struct Release {
    TfrmTendencia& form;
    ~Release() { ui::Application().DestroyHeld(&form); }
  } release{form};
  form.edtProduto.SetText(cdsAuditoria.FieldByName("CDARVPROD").AsString());
  form.edtInspecao.SetText(cdsItemInsAudit.FieldByName("CDARVINSPEC").AsString());
  // Fetching before ShowModal opens the window with its chart ready. The result is ignored on
  // purpose: after a failure the window still opens, so the fields can be corrected.
  form.Atualiza();
  form.ShowModal();
}
