#pragma once
#include <string>

#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPanel.h"

// The history of one request as the server keeps it: every change to it, its inspections, items
// and stock movements, with who, when and each value before and after; read-only, oldest first.
class TfrmHistPedido : public ui::TForm {
 public:
  TfrmHistPedido(ui::TComponent* owner, std::string name);

  // Shows the trail of the request, as GetHistorico answered it.
  void Mostra(const std::string& number, const db::DataPacket& trail);

  ui::TDBGrid& dbgHistorico;
  ui::TPanel& panBotoes;
  ui::TButton& btnFechar;
  db::TClientDataSet cdsHistorico{"cdsHistorico"};
  db::TDataSource dtsHistorico{"dtsHistorico"};
};
