#pragma once
#include <map>
#include <string>

namespace host {

// The host's settings: "key=value" lines in a text file; '#' starts a comment line.
class TSettings {
 public:
  // Reads the file; a missing file gives empty settings. Throws db::EDatabaseError when it exists
  // but cannot be read.
  static TSettings Load(const std::string& path);
  // Writes every setting back (creating the folder). Throws db::EDatabaseError on failure.
  void Save(const std::string& path) const;

  std::string Get(const std::string& key, const std::string& fallback = {}) const;
  // The value as a whole number; the fallback when missing or not a number.
  int GetInt(const std::string& key, int fallback) const;
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  bool Has(const std::string& key) const { return values_.count(key) > 0; }

 private:
  std::map<std::string, std::string> values_;
};

// The folder for the user's data: $XDG_DATA_HOME/mxt04400, else ~/.local/share/mxt04400.
std::string UserDataDir();
// The folder for the user's settings: $XDG_CONFIG_HOME/mxt04400, else ~/.config/mxt04400.
std::string UserConfigDir();

}  // namespace host
