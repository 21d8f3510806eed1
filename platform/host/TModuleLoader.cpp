/*
 * Runs modules by name: Run tries the registered callbacks and otherwise goes through Symbol to
 * Library, which opens the shared object and remembers its handle. Both maps are keyed by the
 * lower-case name, so calls may differ in case.
 */
#include "platform/host/TModuleLoader.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>

#include "platform/db/Errors.h"

namespace host {

namespace {

std::string Key(const std::string& name) {
  std::string k;
  for (char c : name) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

bool PlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

TModuleLoader::TModuleLoader(std::vector<std::string> searchDirs) : searchDirs_(std::move(searchDirs)) {}

// Libraries stay loaded: code of a module may still be referenced by what it registered.
TModuleLoader::~TModuleLoader() = default;

void TModuleLoader::Register(const std::string& name, std::function<void(db::VariantList&)> run) {
  // Registering a name again, in whatever case, replaces the earlier callback.
  registered_[Key(name)] = std::move(run);
}

void* TModuleLoader::Library(const std::string& name) {
  if (!PlainName(name)) throw db::EDatabaseError("Nome de módulo inválido: '" + name + "'.");
  const std::string key = Key(name);
  if (auto it = libraries_.find(key); it != libraries_.end()) return it->second;
  std::string errors;
  for (const auto& dir : searchDirs_) {
    const auto path = std::filesystem::path(dir) / ("lib" + key + ".so");
    if (!std::filesystem::exists(path)) continue;
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a run;
    // RTLD_LOCAL keeps the modules' equal entry names apart. Only a successful load is remembered,
    // so a failed one is tried again.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      libraries_[key] = handle;
      return handle;
    }
    // A file that does not load does not end the search; its reason joins the final message.
    errors += std::string(" ") + dlerror();
  }
  throw db::EDatabaseError("Módulo " + name + " não encontrado." + errors);
}

void* TModuleLoader::Symbol(const std::string& name, const std::string& symbol) {
  void* handle = Library(name);
  dlerror();
  void* address = dlsym(handle, symbol.c_str());
  if (!address) throw db::EDatabaseError("Módulo " + name + " não exporta " + symbol + ".");
  return address;
}

void TModuleLoader::Run(const std::string& name, db::VariantList& args) {
  if (auto it = registered_.find(Key(name)); it != registered_.end()) {
    it->second(args);
    return;
  }
  // The cast cannot be checked: the module must export exactly this signature.
  auto entry = reinterpret_cast<ModuleEntry>(Symbol(name, kModuleEntryName));
  entry(&args);
}

}  // namespace host
