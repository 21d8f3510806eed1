/*
 * Holds settings as key and value texts: Load parses them from "key=value" lines, Get and GetInt
 * look them up with a fallback, and Save rewrites the whole file from them. Comments and lines
 * without '=' are not kept, so saving over a loaded file drops them.
 */
#include "platform/host/TSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/db/Errors.h"

namespace host {

namespace {

std::string Trim(const std::string& s) {
  // Taking '\r' as blank lets a file with Windows line ends read the same.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string XdgDir(const char* variable, const char* fallback) {
  const char* base = std::getenv(variable);
  // A variable that is set but empty counts as unset. With no HOME either, the folder is relative
  // to the current one.
  if (base && *base) return (std::filesystem::path(base) / "mxt04400").string();
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / fallback / "mxt04400").string();
}

}  // namespace

TSettings TSettings::Load(const std::string& path) {
  TSettings s;
  // A missing file is no error: the settings are empty and every lookup gives its fallback.
  if (!std::filesystem::exists(path)) return s;
  std::ifstream in(path);
  if (!in) throw db::EDatabaseError("Não foi possível ler as configurações em " + path + ".");
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The first '=' splits the line, so "a = b=c" stores "b=c" under "a"; a repeated key keeps its
    // last value.
    s.values_[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return s;
}

// The file may hold a password: only its owner may read it, also when it was there before.
void TSettings::Save(const std::string& path) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string text;
  for (const auto& [k, v] : values_) text += k + '=' + v + '\n';
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open counts only for a new file, so an existing one is narrowed here, before
  // any text is written.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Closing can report a write error that came late, so it counts as a failure too.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) throw db::EDatabaseError("Não foi possível gravar as configurações em " + path + ".");
}

std::string TSettings::Get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

int TSettings::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  // The whole value must be a number: "80" gives 80, while "80x" and an empty value give the
  // fallback.
  return end && *end == '\0' && !it->second.empty() ? static_cast<int>(v) : fallback;
}

std::string UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::string UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

}  // namespace host
