#include "server/DatabaseBackup.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"

extern char** environ;

namespace server {

namespace {

namespace fs = std::filesystem;

void RefuseExisting(const std::string& path, const char* what) {
  if (fs::exists(path))
    throw db::EDatabaseError(std::string(what) + " " + path + " já existe; escolha outro nome. Nada foi gravado.");
}

// Runs Firebird's backup tool with `args` after its user option; the login, when given, reaches it
// through its environment only. Throws when it cannot start or does not end well.
void RunBackupTool(const db::DatabaseLogin& login, const std::vector<std::string>& args, const char* failed) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ISC_USER=", 0) != 0 && entry.rfind("ISC_PASSWORD=", 0) != 0) env.push_back(entry);
  }
  const char* user = getenv("ISC_USER");
  const char* password = getenv("ISC_PASSWORD");
  env.push_back("ISC_USER=" + (login.user.empty() ? std::string(user ? user : "") : login.user));
  env.push_back("ISC_PASSWORD=" + (login.user.empty() ? std::string(password ? password : "") : login.password));
  std::vector<char*> envp, argv{const_cast<char*>("gbak")};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> owned = args;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "gbak", nullptr, nullptr, argv.data(), envp.data()) != 0)
    throw db::EDatabaseError(std::string(failed) +
                             ": a ferramenta de cópia do Firebird (gbak, do pacote firebird3.0-utils) não foi "
                             "encontrada.");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw db::EDatabaseError(std::string(failed) + ": a ferramenta de cópia do Firebird não terminou bem (veja a " +
                             "saída de erros acima).");
}

}  // namespace

// A copy holds the operators' password hashes: it is its owner's only, as the database is.
void OwnerOnly(const std::string& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }

void BackupDatabase(const db::DatabaseAddress& database, const db::DatabaseLogin& login, const std::string& file) {
  RefuseExisting(file, "A cópia");
  if (database.IsFirebird()) {
    RunBackupTool(login, {"-b", "-g", database.FirebirdName(), file}, "A cópia do banco não foi feita");
    return OwnerOnly(file);
  }
  if (!fs::exists(database.path)) throw db::EDatabaseError("O banco " + database.path + " não existe.");
  auto db = db::TSqlConnection::Open(database, login);
  // VACUUM INTO writes into an empty file as into a new one, so the copy is made with its mode.
  std::ofstream(file).close();
  OwnerOnly(file);
  db->Execute("VACUUM INTO ?", {db::Variant(file)});
}

void RestoreDatabase(const db::DatabaseAddress& database, const db::DatabaseLogin& login, const std::string& file) {
  if (!fs::exists(file)) throw db::EDatabaseError("A cópia " + file + " não existe.");
  if (database.IsFirebird()) {
    RunBackupTool(login, {"-c", file, database.FirebirdName()}, "O banco não foi restaurado");
    if (database.kind == db::DatabaseAddress::Kind::FirebirdEmbedded) OwnerOnly(database.path);
    return;
  }
  RefuseExisting(database.path, "O banco");
  {
    auto copy = db::TSqlConnection::Open(db::DatabaseAddress::Parse(file), login);
    const auto check = copy->Query("PRAGMA integrity_check");
    if (check.empty() || check[0][0].AsString() != "ok")
      throw db::EDatabaseError("A cópia " + file + " está danificada; o banco não foi restaurado.");
  }
  // Copied beside the target first, so a restore cut short leaves no half database under its name.
  const std::string partial = database.path + ".restaurando";
  fs::copy_file(file, partial, fs::copy_options::overwrite_existing);
  OwnerOnly(partial);
  fs::rename(partial, database.path);
}

}  // namespace server
