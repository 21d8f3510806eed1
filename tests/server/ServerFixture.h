#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/db/DataPacket.h"
#include "platform/db/TSqlConnection.h"
#include "platform/net/RpcClient.h"
#include "server/AppServer.h"
#include "server/AuditTrail.h"
#include "server/Passwords.h"
#include "server/Schema.h"
#include "tests/platform/db/EmbeddedFirebird.h"
#include "tests/platform/db/TempFolder.h"
#include "tests/server/SqlScript.h"

namespace servertest {

using dbtest::TempFolder;

// The database the server tests run on: a SQLite file, or a Firebird database on the embedded engine
// or on the test server when the suites run on Firebird.
inline bool OnFirebird() { return dbtest::TestsOnFirebird(); }
inline std::unique_ptr<db::TSqlConnection> OpenTestDatabase(const std::string& address) {
  return db::TSqlConnection::Open(db::DatabaseAddress::Parse(address), {}, 5000, db::CreateMissing::AlsoOnServer);
}
// On Firebird each test's database is a copy of one made with the schema once per process, or once
// per run over the test server, whose folder its test processes share: making the schema takes a second.
inline std::string DatabaseIn(const TempFolder& folder) {
  if (!OnFirebird()) return folder.File("test.db");
  static const TempFolder ownFolder;
  static const std::string made = [] {
    const std::string shared = dbtest::TestsOnFirebirdServer() ? getenv("MXT_TEST_FIREBIRD_SERVER") : ownFolder.Path();
    const std::string file = shared + "/schema.fdb";
    const int lock = ::open((shared + "/schema.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ::flock(lock, LOCK_EX);
    if (!std::filesystem::exists(file)) {
      {
        auto db = OpenTestDatabase(dbtest::FirebirdTestAddress(file + ".new"));
        server::CreateSchema(*db);
        server::InstallAuditTrail(*db);
        db->Exec("CREATE TABLE DIAG_NOTE (NOTE VARCHAR(200))");
      }
      std::filesystem::rename(file + ".new", file);
    }
    ::close(lock);
    return file;
  }();
  std::filesystem::copy_file(made, folder.File("test.fdb"), std::filesystem::copy_options::overwrite_existing);
  return dbtest::FirebirdTestAddress(folder.File("test.fdb"));
}

// The database's own tables, by name.
inline std::vector<std::string> TableNames(db::TSqlConnection& db) {
  std::vector<std::string> names;
  const char* sql = db.IsFirebird() ? "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
                                      " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"
                                    : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
  for (const auto& row : db.Query(sql)) names.push_back(row[0].AsString());
  return names;
}

// Operations for tests only, registered through the registry like the module's own:
//   Echo(any...)         answers its first argument (nil without arguments);
//   Note(text)           stores the text in DIAG_NOTE and answers how many notes there are;
//   NoteThenFail(text)   stores the text, then fails with "Falha de teste: <text>";
//   Notes()              answers the notes as a data packet with the one field NOTE;
//   Refs(text, date)     writes back text + "*" and date + 1, answers "ok";
//   Crash()              throws an exception that is not the system's own.
inline void RegisterDiagnostics(server::OperationRegistry& registry) {
  using server::Args;
  using server::CallContext;
  // A Firebird transaction cannot use a table it made: there the test database has it from the start.
  auto table = [](CallContext& ctx) {
    if (!ctx.Db().IsFirebird()) ctx.Db().Exec("CREATE TABLE IF NOT EXISTS DIAG_NOTE (NOTE TEXT)");
  };
  auto count = [](CallContext& ctx) { return ctx.Db().Query("SELECT COUNT(*) FROM DIAG_NOTE")[0][0]; };
  registry.Register("Echo", server::ArgSchema::Any(),
                    [](CallContext&, Args& a) { return a.Count() ? a[0] : db::Variant(); });
  registry.Register("Note", "s", [=](CallContext& ctx, Args& a) {
    table(ctx);
    ctx.Db().Execute("INSERT INTO DIAG_NOTE (NOTE) VALUES (?)", {a.Str(0)});
    return count(ctx);
  });
  registry.Register("NoteThenFail", "s", [=](CallContext& ctx, Args& a) -> db::Variant {
    table(ctx);
    ctx.Db().Execute("INSERT INTO DIAG_NOTE (NOTE) VALUES (?)", {a.Str(0)});
    throw db::EDatabaseError("Falha de teste: " + a.Str(0));
  });
  registry.Register("Notes", "", [=](CallContext& ctx, Args&) {
    table(ctx);
    db::DataPacket p;
    p.fields = {{"NOTE", db::TFieldType::String, 40}};
    const std::string order = ctx.Db().IsFirebird() ? "RDB$DB_KEY" : "rowid";
    for (auto& row : ctx.Db().Query("SELECT NOTE FROM DIAG_NOTE ORDER BY " + order)) p.rows.push_back(row);
    return server::PacketResult(p);
  });
  registry.Register("Refs", "sd", [](CallContext&, Args& a) {
    a.Set(0, a.Str(0) + "*");
    a.Set(1, db::Variant::FromDateTime(a.Date(1) + 1));
    return db::Variant("ok");
  });
  registry.Register("Crash", "", [](CallContext&, Args&) -> db::Variant { throw std::logic_error("inesperado"); });
}

// The password of the tests' operators, and its hash made at the least cost, so logging in costs
// the tests nothing.
inline constexpr const char* kTestPassword = "senha-de-teste";
inline const std::string& TestPasswordHash() {
  static const std::string hash =
      server::HashPassword(kTestPassword, {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
  return hash;
}

// Who a test's client logs in as; the defaults are the operator the fixtures' rows name.
struct Login {
  std::string branch = "0001";
  std::string operatorCode = "000000000001";
  std::string password = kTestPassword;
  bool withCins = true;  // the operator holds "CINS"
};

// An application server on 127.0.0.1, on a port the system picks, over a new database file in a
// temporary folder, with the diagnostic operations. `tweak` may change the options before start.
// Its clients log in on their first call; the session clock can be moved on by hand.
class TestServer {
 public:
  explicit TestServer(const std::function<void(server::AppServerOptions&)>& tweak = {}) {
    server::AppServerOptions o;
    o.databasePath = DatabaseIn(folder_);
    o.sessionClock = [this] { return server::SessionClock::time_point() + elapsed_; };
    o.clock = [this] {
      const double moment = moment_;
      return moment != 0 ? moment : server::LocalMoment();
    };
    if (tweak) tweak(o);
    options_ = o;
    Start();
  }

  // Starts a new server on the same database (and on the same port once one was chosen).
  void Start() {
    server_ = std::make_unique<server::AppServer>(options_);
    RegisterDiagnostics(server_->Operations());
    server_->Start();
    options_.port = server_->Port();
  }
  void Stop() { server_->Stop(); }

  server::AppServer& Server() { return *server_; }
  std::uint16_t Port() const { return options_.port; }
  const std::string& DatabasePath() const { return options_.databasePath; }
  const TempFolder& Folder() const { return folder_; }

  // A client of this server; it connects and logs in on its first call. The branch and operator
  // are registered then when missing (the operator at that branch, with the right "CINS"), and the
  // operator gets the test password.
  std::unique_ptr<net::RpcClient> NewClient(std::chrono::milliseconds callTimeout = std::chrono::seconds(10),
                                            Login login = {}) const {
    auto client = NewAnonymousClient(callTimeout);
    auto o = client->Options();
    o.onConnect = [this, login](const net::RpcCallFunction& call) -> std::optional<net::RpcError> {
      Enrol(login);
      return call("Login", {db::Variant(login.branch), db::Variant(login.operatorCode), db::Variant(login.password)})
          .error;
    };
    client->SetOptions(o);
    return client;
  }
  std::unique_ptr<net::RpcClient> NewClientAs(Login login) const { return NewClient(std::chrono::seconds(10), login); }
  // A client that does not log in.
  std::unique_ptr<net::RpcClient> NewAnonymousClient(
      std::chrono::milliseconds callTimeout = std::chrono::seconds(10)) const {
    net::RpcClientOptions o;
    o.port = options_.port;
    o.callTimeout = callTimeout;
    return std::make_unique<net::RpcClient>(o);
  }
  // Registers the branch and the operator (with the test password, and with or without "CINS")
  // where missing; only reads when they are there.
  void Enrol(const Login& login = {}) const {
    // Clients of one test may enrol at the same moment; on Firebird the later writer of a row is
    // refused (Busy) rather than kept waiting, and tries again.
    for (int attempt = 1;; ++attempt) {
      try {
        return EnrolOnce(login);
      } catch (const db::EEngineError& e) {
        if (e.Cause() != db::EEngineError::Trouble::Busy || attempt == 5) throw;
      }
    }
  }
  void EnrolOnce(const Login& login) const {
    const std::string &branch = login.branch, &operatorCode = login.operatorCode;
    auto db = OpenDatabase();
    if (login.withCins &&
        !db->Query("SELECT 1 FROM FILIAL F, OPERADOR O, OPERDIREITO D WHERE F.CDFILIAL = ? AND O.CDOPERADOR = ?"
                   " AND O.DSSENHAOPER = ? AND D.CDOPERADOR = O.CDOPERADOR AND D.CDDIREITO = 'CINS'",
                   {branch, operatorCode, TestPasswordHash()})
             .empty())
      return;
    auto insertMissing = [&](const std::string& table, const std::string& where, const std::string& values,
                             const std::vector<db::Variant>& key) {
      // The key's first values are the condition's.
      const std::vector<db::Variant> whereKey(key.begin(), key.begin() + std::count(where.begin(), where.end(), '?'));
      if (!db->Query("SELECT 1 FROM " + table + " WHERE " + where, whereKey).empty()) return;
      try {
        db->Execute("INSERT INTO " + table + " " + values, key);
      } catch (const db::EDatabaseError&) {
        // Another client of the test enrolled it in the meantime.
        if (db->Query("SELECT 1 FROM " + table + " WHERE " + where, whereKey).empty()) throw;
      }
    };
    insertMissing("FILIAL", "CDFILIAL = ?", "(CDFILIAL, NMFILIAL) VALUES (?, 'Filial de teste')", {branch});
    insertMissing("OPERADOR", "CDOPERADOR = ?", "(CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES (?, ?, 'Operador de teste')",
                  {operatorCode, branch});
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = ? WHERE CDOPERADOR = ?", {TestPasswordHash(), operatorCode});
    insertMissing("DIREITO", "CDDIREITO = 'CINS'", "(CDDIREITO, NMDIREITO) VALUES ('CINS', 'Manutenção de inspeções')",
                  {});
    if (login.withCins)
      insertMissing("OPERDIREITO", "CDOPERADOR = ? AND CDDIREITO = 'CINS'",
                    "(CDOPERADOR, CDDIREITO) VALUES (?, 'CINS')", {operatorCode});
    else db->Execute("DELETE FROM OPERDIREITO WHERE CDOPERADOR = ? AND CDDIREITO = 'CINS'", {operatorCode});
  }
  // Logs in as the host does and answers the session's token, for connections that present it.
  std::string NewSession(const Login& login = {}) const {
    Enrol(login);
    const auto r = NewAnonymousClient()->Call(
        "Login", {db::Variant(login.branch), db::Variant(login.operatorCode), db::Variant(login.password)});
    if (r.error) throw std::runtime_error(r.error->message);
    return r.result.AsString();
  }
  // Moves the session clock on.
  void Wait(std::chrono::seconds time) { elapsed_ += time; }
  // Sets the server's wall clock (a day count); 0: this machine's local time.
  void SetMoment(double moment) { moment_ = moment; }
  // A connection of the test's own, to look at what the calls left in the database.
  std::unique_ptr<db::TSqlConnection> OpenDatabase() const { return OpenTestDatabase(DatabasePath()); }

 private:
  TempFolder folder_;
  std::chrono::seconds elapsed_{0};
  std::atomic<double> moment_{0};
  server::AppServerOptions options_;
  std::unique_ptr<server::AppServer> server_;
};

// A started TestServer and one client for each test.
class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>();
    client_ = server_->NewClient();
  }

  // Starts the server and the client as SetUp does, then writes the rows of `script` (SqlScript.h)
  // into the database; answers a connection to it, for rows a script cannot write.
  std::unique_ptr<db::TSqlConnection> SetUpWithRows(const std::string& script) {
    ServerFixture::SetUp();
    auto db = server_->OpenDatabase();
    RunScript(*db, script);
    return db;
  }

  TestServer& Test() { return *server_; }
  server::AppServer& Server() { return server_->Server(); }
  net::RpcClient& Client() { return *client_; }
  // A client logged in at another branch, as an operator of that branch, kept for the test.
  net::RpcClient& ClientAt(const std::string& branch) {
    if (branch == Login().branch) return Client();
    auto& client = branchClients_[branch];
    if (!client) client = server_->NewClientAs({.branch = branch, .operatorCode = "00000009" + branch});
    return *client;
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<net::RpcClient> client_;
  std::map<std::string, std::unique_ptr<net::RpcClient>> branchClients_;
};

}  // namespace servertest
