#pragma once
#include <cstdint>
#include <string>

#include "platform/db/DatabaseAddress.h"
#include "platform/host/TSettings.h"

namespace host {

// Where a desk works, from its settings:
//   servidor=HOST:PORTA  the plant's application server: the desk starts none and logs in there
//                        through the login window, checking it against tls_autoridade when set;
//   banco=ENDEREÇO       the plant's database (db::DatabaseAddress), which the host's lookups read;
//                        without servidor the desk serves it itself, on loopback;
//   neither              the desk's own demo database in its data folder, with the demo plant and the
//                        demo password (senha_demo), the only database a desk ever fills or changes.
struct DeskSetup {
  enum class Kind { OwnDemo, OwnServer, PlantServer };
  Kind kind = Kind::OwnDemo;
  std::string database;             // the host's database, and the own server's
  db::DatabaseLogin databaseLogin;  // banco_usuario and banco_senha, else MXT_DB_USER and MXT_DB_PASSWORD
  std::string serverHost;           // PlantServer only
  std::uint16_t serverPort = 0;
  std::string authority;  // tls_autoridade: the CA the host checks its server against; empty: plain TCP
  std::string branch;     // filial, 0001 unless set
  std::string operador;   // operador, 000000000001 unless set

  // Reads the settings of `settingsFile`; `demoDatabase` is the own demo database's file. Throws
  // db::EDatabaseError naming the setting that is wrong (a servidor without a port, or without banco).
  static DeskSetup Read(const TSettings& settings, const std::string& settingsFile, const std::string& demoDatabase);
  bool HasOwnServer() const { return kind != Kind::PlantServer; }
};

// Joins an application server that is not the desk's own demo one: opens the host's database for
// reading only (never creating it), points the component library at the server (Zelmora::SetServidor
// and SetAutoridadeServidor, for an own server at `ownPort` on loopback) and shows the login window,
// which also serves when the session ends. False when the person gives up; throws db::EDatabaseError
// when the database cannot be opened.
bool JoinServer(const DeskSetup& desk, std::uint16_t ownPort = 0);

}  // namespace host
