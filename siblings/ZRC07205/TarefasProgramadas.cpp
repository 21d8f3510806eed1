// The scheduled-task module: creates the requests of every due scheduled task of one origin.
#include <string>

#include "platform/db/Errors.h"
#include "platform/db/Variant.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/Zelmora.h"

// Runs with the origin of the tasks as the only argument ("QUA"): asks the application server to
// create one request for each due task of the user's branch and origin, dated at the server's
// moment. A missing origin throws db::EDatabaseError; a failed call is shown and throws db::EAbort.
extern "C" void ExecutaBPL(db::VariantList* args) {
  const std::string origin = args && !args->empty() ? (*args)[0].AsString() : std::string();
  if (Consiste::EmptyString(origin))
    throw db::EDatabaseError("Origem das tarefas programadas não informada; nenhuma tarefa foi gerada.");
  lib::TNetConnection connection;
  connection.BeforeConnect = [](lib::TNetConnection& c) {
    c.Host = Zelmora::WebURL();
    c.Port = Zelmora::WebPort();
  };
  Showavi::TShowAviGuard wait(1);
  Consiste::CheckResultServ(
      connection.AppServer().Call("SetGeraTarefas", Zelmora::FiliProc(), origin, Zelmora::Operador(),
                                  db::Variant::FromDateTime(Lib90500::DtServ("H"))),
      true, 0);
}
