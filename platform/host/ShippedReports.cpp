/*
 * Walks the shipped folder once and copies what the target lacks by file name, so a repeated run
 * adds only new definitions.
 */
#include "platform/host/ShippedReports.h"

#include <filesystem>

#include "platform/db/Errors.h"

namespace host {

namespace fs = std::filesystem;

int InstallShippedReports(const std::string& shippedFolder, const std::string& reportsFolder) {
  std::error_code ec;
  fs::create_directories(reportsFolder, ec);
  if (ec) throw db::EDatabaseError("Não foi possível criar a pasta de relatórios " + reportsFolder + ".");
  int copied = 0;
  // A missing shipped folder gives no entries here, so the answer is 0.
  for (const auto& entry : fs::directory_iterator(shippedFolder, ec)) {
    // The match is case-sensitive: "A.REL" is skipped.
    if (entry.path().extension() != ".rel") continue;
    const fs::path target = fs::path(reportsFolder) / entry.path().filename();
    if (fs::exists(target)) continue;
    fs::copy_file(entry.path(), target, ec);
    if (ec)
      throw db::EDatabaseError("Não foi possível copiar " + entry.path().string() + " para " + reportsFolder + ".");
    ++copied;
  }
  return copied;
}

}  // namespace host
