#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/Variant.h"

namespace host {

// What a sibling module exports under the C name "ExecutaBPL": runs with its argument array and
// may write values back into it.
using ModuleEntry = void (*)(db::VariantList* args);
constexpr const char* kModuleEntryName = "ExecutaBPL";

// Finds modules by name: registered in-process ones first, else the shared library
// "lib<name in lower case>.so" in the search folders, loaded once and kept for the process.
// Only plain module names (letters, digits, '_') are accepted, so a name never reaches outside
// the search folders.
class TModuleLoader {
 public:
  explicit TModuleLoader(std::vector<std::string> searchDirs = {});
  ~TModuleLoader();
  TModuleLoader(const TModuleLoader&) = delete;
  TModuleLoader& operator=(const TModuleLoader&) = delete;

  void AddSearchDir(const std::string& dir) { searchDirs_.push_back(dir); }
  // Makes a module available without a library file (built-in or test modules).
  void Register(const std::string& name, std::function<void(db::VariantList&)> run);

  // Runs a module's entry. Throws db::EDatabaseError naming the module when it cannot be found
  // or has no entry; passes on what the module throws.
  void Run(const std::string& name, db::VariantList& args);
  // The address of an exported symbol of a module's library, loading it when needed. Throws
  // db::EDatabaseError when the library or the symbol is missing.
  void* Symbol(const std::string& name, const std::string& symbol);

 private:
  void* Library(const std::string& name);

  std::vector<std::string> searchDirs_;
  std::map<std::string, std::function<void(db::VariantList&)>> registered_;
  std::map<std::string, void*> libraries_;
};

}  // namespace host
