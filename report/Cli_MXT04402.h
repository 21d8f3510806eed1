#pragma once
#include <string>

#include "platform/lib/TfrmDadosGerRel.h"

// The request report dialog: the report's criteria and the stored report definitions.
class TfrmRelPedidoInsp : public lib::TfrmDadosGerRel {
 public:
  TfrmRelPedidoInsp(ui::TComponent* owner, std::string name);
  ~TfrmRelPedidoInsp() override;

 protected:
  void FormClose(ui::TComponent& sender, ui::TCloseAction& action) override;
};

// The unit of the report dialog: its exported state and its creator.
namespace Cli_MXT04402 {

extern TfrmRelPedidoInsp* frmRelPedidoInsp;
extern bool boIdCriado;  // the report dialog exists
extern std::string stSetor;
extern std::string stSituacao;

// Runs the report dialog modally; every close frees it, so the next call creates a new one.
void CriaRelPedidoInsp();

}  // namespace Cli_MXT04402
