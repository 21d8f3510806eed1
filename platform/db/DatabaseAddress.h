#pragma once
#include <string>

namespace db {

// Where a database lives, from its written form:
//   "firebird://HOST[:PORT]/PATH"  a Firebird database on a server (PATH as the server sees it);
//   "firebird:PATH"                a local Firebird file opened by the embedded engine;
//   anything else                  a SQLite file.
struct DatabaseAddress {
  enum class Kind { Sqlite, FirebirdEmbedded, FirebirdServer };
  Kind kind = Kind::Sqlite;
  std::string host;
  int port = 0;  // a server's port: 3050, Firebird's own, unless the address names another; 0 for a local file
  std::string path;

  // Throws EDatabaseError on a Firebird address without a host or a path, or with a bad port.
  static DatabaseAddress Parse(const std::string& written);
  bool IsFirebird() const { return kind != Kind::Sqlite; }
  // The database as the Firebird client library names it ("host/port:path", or the path alone).
  std::string FirebirdName() const;
  // The address as a person may be shown it, port included (never holds a user or a password).
  std::string Shown() const;
};

// Who connects to a database server. Never written on a command line nor in a log.
struct DatabaseLogin {
  std::string user;
  std::string password;
  // MXT_DB_USER and MXT_DB_PASSWORD when set; empty otherwise (the Firebird client then falls back
  // on its own ISC_USER and ISC_PASSWORD).
  static DatabaseLogin FromEnvironment();
};

}  // namespace db
