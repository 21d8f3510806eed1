#pragma once
#include <string>

#include "inspection/TendenciaEstatistica.h"
#include "platform/db/DataPacket.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TControlChart.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"

class TfrmPedidoInsp;

// "Tendência do Resultado": the latest measured results of one inspection on one product as an
// individuals and moving-range chart, with the capability of the process against the accepted
// range, and its print through the report pack.
class TfrmTendencia : public ui::TForm {
 public:
  TfrmTendencia(ui::TComponent* owner, std::string name, TfrmPedidoInsp& pedido);

  ui::TPanel& panFiltro;
  ui::TLabel& lblProduto;
  ui::TEdit& edtProduto;
  ui::TLabel& lblNmProduto;
  ui::TLabel& lblInspecao;
  ui::TEdit& edtInspecao;
  ui::TLabel& lblNmInspecao;
  ui::TLabel& lblQuantidade;
  ui::TEdit& edtQuantidade;
  ui::TButton& btnAtualizar;
  ui::TControlChart& chtTendencia;
  ui::TPanel& panCapacidade;
  ui::TLabel& lblCarta;
  ui::TLabel& lblFaixa;
  ui::TLabel& lblCp;
  ui::TLabel& lblCpk;
  ui::TLabel& lblFora;
  ui::TLabel& lblVeredito;
  ui::TLabel& lblMotivo;
  ui::TButton& btnImprimir;
  ui::TButton& btnFechar;

  // Reads the three fields, fetches the results and shows them; false (with a message and the
  // focus on the field at fault) when a field is wrong, leaving the last chart as it was.
  bool Atualiza();

  const tendencia::Carta& Carta() const { return carta_; }
  const tendencia::Capacidade& Capacidade() const { return capacidade_; }
  const tendencia::Faixa& Faixa() const { return faixa_; }
  const std::string& NomeProduto() const { return nmProduto_; }
  const std::string& NomeInspecao() const { return nmInspecao_; }
  // The figures as the window and the printout show them, one line each.
  std::vector<std::string> LinhasCapacidade() const;

 private:
  void btnAtualizarClick(ui::TComponent& sender);
  void btnImprimirClick(ui::TComponent& sender);
  void FormKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  bool Falha(ui::TWinControl& field, const std::string& text);
  void Mostra(const db::DataPacket& results, const db::DataPacket& answers);

  TfrmPedidoInsp& pedido_;
  tendencia::Carta carta_;
  tendencia::Capacidade capacidade_;
  tendencia::Faixa faixa_;
  std::string nmProduto_, nmInspecao_;
};
