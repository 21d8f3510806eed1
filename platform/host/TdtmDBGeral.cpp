#include "platform/host/TdtmDBGeral.h"

#include "platform/db/Errors.h"

namespace host {

void TdtmDBGeral::Open(const std::string& path, db::TDialect dialect) {
  auto conn = db::TSqlConnection::OpenSqlite(path);
  conn->SetDialect(dialect);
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
