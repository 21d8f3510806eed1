#pragma once
#include <string>

namespace host {

// Copies the report definitions shipped with the program ("*.rel" of `shippedFolder`) into the
// reports folder, creating it; a definition already there is kept, so a person's edits stay.
// Answers how many were copied. Throws db::EDatabaseError when the folder cannot be written.
int InstallShippedReports(const std::string& shippedFolder, const std::string& reportsFolder);

}  // namespace host
