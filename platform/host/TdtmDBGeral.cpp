#include "platform/host/TdtmDBGeral.h"

#include <filesystem>

#include "platform/db/Errors.h"

namespace host {

void TdtmDBGeral::Open(const std::string& address, db::TDialect dialect, const db::DatabaseLogin& login) {
  // The new connection is fully set up in a local, so a failed open leaves the current one in
  // place.
  auto conn = db::TSqlConnection::Open(db::DatabaseAddress::Parse(address), login);
  if (!conn->IsFirebird()) conn->SetDialect(dialect);
  adcGeral_ = std::move(conn);
}

void TdtmDBGeral::OpenForReading(const std::string& address, const db::DatabaseLogin& login) {
  const auto where = db::DatabaseAddress::Parse(address);
  // Both engines would make a missing local file: an empty database where the plant's was named.
  if (where.kind != db::DatabaseAddress::Kind::FirebirdServer && !std::filesystem::exists(where.path))
    throw db::EDatabaseError("O banco de dados " + where.Shown() + " não existe.");
  auto conn = db::TSqlConnection::Open(where, login);
  if (!conn->IsFirebird()) conn->Exec("PRAGMA query_only = ON");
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
