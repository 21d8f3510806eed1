// The date-time picker module: lets the person choose a moment and hands it back through the cell
// whose address it is given.
#include <cstdint>
#include <string>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Variant.h"
#include "platform/lib/Lib90500.h"
#include "platform/ui/TDialogService.h"

namespace {

// The server's moment to the whole minute.
double AgoraAteMinutos() {
  const double now = Lib90500::DtServ("H");
  const db::DateParts p = db::DecodeDateTime(now);
  return db::DateOf(now) + db::EncodeTime(p.hour, p.minute);
}

}  // namespace

// Runs with (1) the integer address of a date-time cell (a double day count), (2) the mode: "O" opens
// on the current moment, any other on the cell's moment, or today at 00:00 when the cell holds 0,
// (3) an integer the picker does not use. The moment chosen goes into the cell; a closed picker
// writes 0. A missing or null cell throws db::EDatabaseError.
extern "C" void ExecutaBPL(db::VariantList* args) {
  if (!args || args->empty() || args->front().IsNull() || args->front().AsInt() == 0)
    throw db::EDatabaseError("Seletor de data e hora chamado sem a célula da data; nada foi escolhido.");
  auto* cell = reinterpret_cast<double*>(static_cast<std::intptr_t>(args->front().AsInt()));
  const std::string mode = args->size() > 1 ? (*args)[1].AsString() : std::string();
  double initial = mode == "O" ? AgoraAteMinutos() : *cell;
  if (initial == 0) initial = db::DateOf(AgoraAteMinutos());
  const auto chosen = ui::Dialogs().PickDateTime("Data e Hora", initial, mode);
  *cell = chosen ? *chosen : 0;
}
