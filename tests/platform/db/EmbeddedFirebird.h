#pragma once
#include <stdlib.h>

#include <filesystem>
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

}  // namespace dbtest
