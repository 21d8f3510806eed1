#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace dbtest {

// True when the suites that run on either engine are to run on Firebird: MXT_TEST_DATABASE=firebird
// (ctest runs them both ways from the same binaries).
inline bool TestsOnFirebird() {
  const char* backend = getenv("MXT_TEST_DATABASE");
  return backend != nullptr && std::string(backend) == "firebird";
}

// Prepares this process for Firebird's embedded engine: its lock and sort files go to a folder of
// the process's own under the temporary folder (the engine's default folder belongs to a server
// that is not installed), unless FIREBIRD_LOCK already names one that other processes share.
// Call before the first attachment; the engine reads the settings once.
inline void PrepareEmbeddedFirebird() {
  static const bool prepared = [] {
    if (getenv("FIREBIRD_LOCK") == nullptr) {
      std::string pattern = (std::filesystem::temp_directory_path() / "mxt-firebird-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      setenv("FIREBIRD_LOCK", pattern.c_str(), 1);
      setenv("FIREBIRD_TMP", pattern.c_str(), 1);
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

}  // namespace dbtest
