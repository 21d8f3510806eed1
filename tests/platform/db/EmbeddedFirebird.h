#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/platform/db/TempFolder.h"

namespace dbtest {

// True when the suites that run on either engine are to run over the private Firebird server that
// ctest started for them: MXT_TEST_FIREBIRD_SERVER names its folder.
inline bool TestsOnFirebirdServer() {
  const char* folder = getenv("MXT_TEST_FIREBIRD_SERVER");
  return folder != nullptr && *folder != '\0';
}
// True when they are to run on Firebird: on its embedded engine (MXT_TEST_DATABASE=firebird) or over
// that server (ctest runs them each way from the same binaries).
inline bool TestsOnFirebird() {
  const char* backend = getenv("MXT_TEST_DATABASE");
  return (backend != nullptr && std::string(backend) == "firebird") || TestsOnFirebirdServer();
}

// Prepares this process for Firebird's embedded engine: its lock and sort files go to a folder of
// the process's own under the temporary folder (the engine's default folder belongs to a server
// that is not installed), unless FIREBIRD_LOCK already names one that other processes share.
// Call before the first attachment; the engine reads the settings once.
inline void PrepareEmbeddedFirebird() {
  static const bool prepared = [] {
    if (getenv("FIREBIRD_LOCK") == nullptr) {
      // Removed with the engine's files at the process's exit.
      static const TempFolder folder("mxt-firebird");
      setenv("FIREBIRD_LOCK", folder.Path().c_str(), 1);
      setenv("FIREBIRD_TMP", folder.Path().c_str(), 1);
    }
    return true;
  }();
  (void)prepared;
}

// As PrepareEmbeddedFirebird, for a test whose database several processes open at once: the
// engine's root is a folder of its own whose firebird.conf asks for SuperClassic (the default,
// Super, keeps a database to one process), with the installed engine's plugins and messages.
// Processes started afterwards inherit it. Call before the first attachment of this process.
inline void PrepareSharedEmbeddedFirebird(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path installed = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
  const fs::path root = fs::path(folder) / "firebird";
  fs::create_directories(root / "lock");
  for (const char* part : {"plugins", "intl", "firebird.msg", "plugins.conf"})
    fs::create_symlink(installed / part, root / part);
  std::ofstream(root / "firebird.conf") << "ServerMode = SuperClassic\n";
  setenv("FIREBIRD", root.c_str(), 1);
  setenv("FIREBIRD_LOCK", (root / "lock").c_str(), 1);
  setenv("FIREBIRD_TMP", (root / "lock").c_str(), 1);
}

// The address of a Firebird database file for the suites: on the embedded engine, or on the test
// server whose folder MXT_TEST_FIREBIRD_SERVER names. There this process then attaches as its SYSDBA
// wherever no login is given (ISC_USER and ISC_PASSWORD, read from the server's folder).
inline std::string FirebirdTestAddress(const std::string& file) {
  if (!TestsOnFirebirdServer()) {
    PrepareEmbeddedFirebird();
    return "firebird:" + file;
  }
  static const std::string server = [] {
    const char* folder = getenv("MXT_TEST_FIREBIRD_SERVER");
    std::string port, password;
    std::ifstream(std::string(folder) + "/port") >> port;
    std::ifstream(std::string(folder) + "/sysdba") >> password;
    if (port.empty() || password.empty())
      throw std::runtime_error("no Firebird test server runs in " + std::string(folder));
    setenv("ISC_USER", "SYSDBA", 1);
    setenv("ISC_PASSWORD", password.c_str(), 1);
    return "firebird://127.0.0.1:" + port + "/";
  }();
  return server + file;
}

}  // namespace dbtest
