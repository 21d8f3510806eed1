#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/DataPacket.h"
#include "platform/db/TSqlConnection.h"
#include "platform/net/RpcClient.h"
#include "server/AppServer.h"

namespace servertest {

// A new folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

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
  auto table = [](CallContext& ctx) { ctx.Db().Exec("CREATE TABLE IF NOT EXISTS DIAG_NOTE (NOTE TEXT)"); };
  auto count = [](CallContext& ctx) { return ctx.Db().Query("SELECT COUNT(*) FROM DIAG_NOTE")[0][0]; };
  registry.Register("Echo", server::OperationRegistry::kAnyCount,
                    [](CallContext&, Args& a) { return a.Count() ? a[0] : db::Variant(); });
  registry.Register("Note", 1, [=](CallContext& ctx, Args& a) {
    table(ctx);
    ctx.Db().Execute("INSERT INTO DIAG_NOTE (NOTE) VALUES (?)", {a.Str(0)});
    return count(ctx);
  });
  registry.Register("NoteThenFail", 1, [=](CallContext& ctx, Args& a) -> db::Variant {
    table(ctx);
    ctx.Db().Execute("INSERT INTO DIAG_NOTE (NOTE) VALUES (?)", {a.Str(0)});
    throw db::EDatabaseError("Falha de teste: " + a.Str(0));
  });
  registry.Register(
      "Notes", 0,
      [=](CallContext& ctx, Args&) {
        table(ctx);
        db::DataPacket p;
        p.fields = {{"NOTE", db::TFieldType::String, 40}};
        for (auto& row : ctx.Db().Query("SELECT NOTE FROM DIAG_NOTE ORDER BY rowid")) p.rows.push_back(row);
        return server::PacketResult(p);
      });
  registry.Register("Refs", 2, [](CallContext&, Args& a) {
    a.Set(0, a.Str(0) + "*");
    a.Set(1, db::Variant::FromDateTime(a.Date(1) + 1));
    return db::Variant("ok");
  });
  registry.Register("Crash", 0, [](CallContext&, Args&) -> db::Variant { throw std::logic_error("inesperado"); });
}

// An application server on 127.0.0.1, on a port the system picks, over a new database file in a
// temporary folder, with the diagnostic operations. `tweak` may change the options before start.
class TestServer {
 public:
  explicit TestServer(const std::function<void(server::AppServerOptions&)>& tweak = {}) {
    server::AppServerOptions o;
    o.databasePath = folder_.File("test.db");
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

  // A client of this server; it connects on its first call.
  std::unique_ptr<net::RpcClient> NewClient(std::chrono::milliseconds callTimeout = std::chrono::seconds(10)) const {
    net::RpcClientOptions o;
    o.port = options_.port;
    o.callTimeout = callTimeout;
    return std::make_unique<net::RpcClient>(o);
  }
  // A connection of the test's own, to look at what the calls left in the database.
  std::unique_ptr<db::TSqlConnection> OpenDatabase() const { return db::TSqlConnection::OpenSqlite(DatabasePath()); }

 private:
  TempFolder folder_;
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

  TestServer& Test() { return *server_; }
  server::AppServer& Server() { return server_->Server(); }
  net::RpcClient& Client() { return *client_; }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<net::RpcClient> client_;
};

}  // namespace servertest
