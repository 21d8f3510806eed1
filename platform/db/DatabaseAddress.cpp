#include "platform/db/DatabaseAddress.h"

#include <cstdlib>

#include "platform/db/Errors.h"

namespace db {

namespace {

constexpr const char* kServerPrefix = "firebird://";
constexpr const char* kEmbeddedPrefix = "firebird:";
// Said in every server address: the client library would otherwise take its own machine's setting.
constexpr int kFirebirdPort = 3050;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

[[noreturn]] void Refuse(const std::string& written, const std::string& why) {
  throw EDatabaseError("Endereço de banco de dados inválido '" + written + "': " + why);
}

}  // namespace

DatabaseAddress DatabaseAddress::Parse(const std::string& written) {
  DatabaseAddress a;
  if (StartsWith(written, kServerPrefix)) {
    a.kind = Kind::FirebirdServer;
    const std::string rest = written.substr(std::char_traits<char>::length(kServerPrefix));
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || slash + 1 >= rest.size()) Refuse(written, "falta o caminho do banco.");
    std::string host = rest.substr(0, slash);
    a.path = rest.substr(slash + 1);
    // As the server names it: an alias, or an absolute path after a second slash (firebird://host//var/db.fdb).
    a.port = kFirebirdPort;
    const std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
      const std::string port = host.substr(colon + 1);
      host.erase(colon);
      char* end = nullptr;
      const long n = std::strtol(port.c_str(), &end, 10);
      if (port.empty() || *end != '\0' || n < 1 || n > 65535) Refuse(written, "porta inválida.");
      a.port = static_cast<int>(n);
    }
    if (host.empty()) Refuse(written, "falta o servidor.");
    a.host = host;
  } else if (StartsWith(written, kEmbeddedPrefix)) {
    a.kind = Kind::FirebirdEmbedded;
    a.path = written.substr(std::char_traits<char>::length(kEmbeddedPrefix));
    if (a.path.empty()) Refuse(written, "falta o caminho do banco.");
  } else {
    a.path = written;
  }
  return a;
}

std::string DatabaseAddress::FirebirdName() const {
  if (kind != Kind::FirebirdServer) return path;
  return host + "/" + std::to_string(port) + ":" + path;
}

std::string DatabaseAddress::Shown() const {
  switch (kind) {
    case Kind::FirebirdServer:
      return kServerPrefix + host + ":" + std::to_string(port) + "/" + path;
    case Kind::FirebirdEmbedded: return kEmbeddedPrefix + path;
    default: return path;
  }
}

DatabaseLogin DatabaseLogin::FromEnvironment() {
  DatabaseLogin login;
  if (const char* user = std::getenv("MXT_DB_USER")) login.user = user;
  if (const char* password = std::getenv("MXT_DB_PASSWORD")) login.password = password;
  return login;
}

}  // namespace db
