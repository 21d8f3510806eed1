#pragma once
#include <optional>
#include <string>
#include <vector>

// The launcher's command line.
struct LauncherOptions {
  bool help = false;
  bool serverOnly = false;
  std::string screenshots;  // folder for the pictures of the module's windows; empty: none
  std::string error;        // what was wrong with the command line
};

LauncherOptions ParseOptions(const std::vector<std::string>& args);
// Every option, one a line.
std::string UsageText();
