#pragma once
#include <memory>
#include <string>

#include "platform/db/TSqlConnection.h"

namespace host {

// The host's data module: the shared database connection `adcGeral` that the modules' lookup
// queries run on (the same database the application server uses).
class TdtmDBGeral {
 public:
  // Opens the shared database at its address (db::DatabaseAddress); throws db::EDatabaseError when it
  // cannot be opened. The dialect is the given one on SQLite, InterBase on Firebird.
  void Open(const std::string& address, db::TDialect dialect = db::TDialect::Default,
            const db::DatabaseLogin& login = {});
  // Opens a database that exists, for reading only: the desk of a plant's server changes nothing in
  // it (on SQLite every write is refused). Throws db::EDatabaseError when a local file is missing or
  // the database cannot be opened.
  void OpenForReading(const std::string& address, const db::DatabaseLogin& login);
  void Close() noexcept { adcGeral_.reset(); }
  bool Connected() const { return adcGeral_ != nullptr; }
  // The open connection; throws db::EDatabaseError "Banco de dados ... não conectado." when closed.
  db::TSqlConnection& adcGeral() const;

 private:
  std::unique_ptr<db::TSqlConnection> adcGeral_;
};

// The process's data module.
TdtmDBGeral& dtmDBGeral();

}  // namespace host
