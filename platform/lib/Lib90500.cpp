/*
 * Passes rights checks on to Zelmora and cuts its server clock to the part asked for.
 */
#include "platform/lib/Lib90500.h"

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/lib/Zelmora.h"

namespace Lib90500 {

bool Autorizacao(const std::string& operador, const std::string& direito) {
  return Zelmora::TemDireito(operador, direito);
}

double DtServ(const std::string& kind) {
  // One reading serves every kind. Kinds are matched exactly, so "h" ends in the throw.
  const double now = Zelmora::AgoraServidor();
  if (kind == "H") return now;
  if (kind == "S") return db::TimeOf(now);
  if (kind == "D") return db::DateOf(now);
  throw db::EDatabaseError("DtServ: tipo de data desconhecido '" + kind + "'.");
}

}  // namespace Lib90500
