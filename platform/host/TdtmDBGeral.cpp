/*
 * Holds the one shared connection: Open replaces it, and adcGeral hands it out by reference.
 */
#include "platform/host/TdtmDBGeral.h"

#include "platform/db/Errors.h"

namespace host {

void TdtmDBGeral::Open(const std::string& address, db::TDialect dialect, const db::DatabaseLogin& login) {
  // The new connection is fully set up in a local, so a failed open leaves the current one in
  // place.
  auto conn = db::TSqlConnection::Open(db::DatabaseAddress::Parse(address), login);
  if (!conn->IsFirebird()) conn->SetDialect(dialect);
  adcGeral_ = std::move(conn);
}

db::TSqlConnection& TdtmDBGeral::adcGeral() const {
  if (!adcGeral_) throw db::EDatabaseError("Banco de dados geral não conectado.");
  return *adcGeral_;
}

TdtmDBGeral& dtmDBGeral() {
  static TdtmDBGeral module;
  return module;
}

}  // namespace host
