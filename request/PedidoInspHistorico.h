#pragma once
#include <string>

#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPanel.h"

class TfrmPedidoInsp;

// The history of one request as the server keeps it: every change to it, its inspections, items
// and stock movements, with who, when and each value before and after; read-only, oldest first.
// Values show as the request window shows them, each field by its caption beside its column name.
class TfrmHistPedido : public ui::TForm {
 public:
  TfrmHistPedido(ui::TComponent* owner, std::string name);

  // Shows the trail of the request, as GetHistorico answered it; `pedido` gives the fields'
  // captions, types and texts.
  void Mostra(const std::string& number, const db::DataPacket& trail, const TfrmPedidoInsp& pedido);

  ui::TDBGrid& dbgHistorico;
  ui::TPanel& panBotoes;
  ui::TButton& btnFechar;
  db::TClientDataSet cdsHistorico{"cdsHistorico"};
  db::TDataSource dtsHistorico{"dtsHistorico"};
};
