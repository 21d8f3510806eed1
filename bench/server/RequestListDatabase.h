#pragma once
// A database of the demo plant whose requests are replaced by bulk ones, the statement GetAuditoria
// runs on it (captured from SQLite with its values), a server over it, and the bare sqlite3
// stepping the request-list benchmarks measure themselves against. The same database may be made on
// Firebird's embedded engine instead (the same bulk requests: their generator is seeded).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "platform/db/TClientDataSet.h"
#include "platform/net/RpcClient.h"
#include "server/AppServer.h"
#include "server/DemoData.h"
#include "server/Operations.h"
#include "server/Schema.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The median of `runs` timings of the work, in seconds.
inline double Median(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(Seconds(start));
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<std::size_t>(runs / 2)];
}

// A path against its floor: the medians of their seconds per call and of the runs' ratios.
struct BackToBack {
  double path = 0, floor = 0, ratio = 0;
};

// Each run times `calls` of the floor in a row and then `calls` of the path, so both see the same
// moment of a shared machine.
inline BackToBack TimeBackToBack(int runs, int calls, const std::function<void()>& path,
                                 const std::function<void()>& floor) {
  std::vector<double> paths, floors, ratios;
  const auto time = [calls](const std::function<void()>& work) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) work();
    return Seconds(start) / calls;
  };
  for (int i = 0; i < runs; ++i) {
    floors.push_back(time(floor));
    paths.push_back(time(path));
    ratios.push_back(paths.back() / floors.back());
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {median(paths), median(floors), median(ratios)};
}

constexpr const char* kBranch = "0001";
// The answer is tens of megabytes: far above the default message limit.
constexpr std::size_t kMaxMessage = std::size_t{1} << 30;

// The filter over every day up to the demo plant's "today", with the status selection given
// ("T": every status; "1_2": the module's default, pending and in progress).
inline db::VariantList ListArguments(const char* situacao = "T") {
  db::VariantList args = {db::Variant(kBranch)};
  const char* const criteria[] = {"", "T", "", "T", "", "T", situacao, "", "", "T"};
  for (const char* c : criteria) args.emplace_back(c);
  args.push_back(db::Variant::FromDateTime(0));
  args.push_back(db::Variant::FromDateTime(server::kDemoAnchorDay + 1));
  return args;
}

enum class Engine { Sqlite, Firebird };

class RequestListDatabase {
 public:
  explicit RequestListDatabase(int requests, Engine engine = Engine::Sqlite) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    if (engine == Engine::Firebird) {
      // The embedded engine's lock and sort files in the bench's own folder, unless given.
      setenv("FIREBIRD_LOCK", folder_.c_str(), 0);
      setenv("FIREBIRD_TMP", folder_.c_str(), 0);
    }
    path_ = folder_ + (engine == Engine::Firebird ? "/requests.fdb" : "/requests.db");
    address_ = engine == Engine::Firebird ? "firebird:" + path_ : path_;
    const auto start = Clock::now();
    auto conn = OpenConnection();
    server::CreateSchema(*conn);
    server::FillDemoData(*conn);
    conn->Exec("DELETE FROM AUDITORIA");
    server::FillBulkRequests(*conn, kBranch, requests);
    std::fprintf(stderr, "Base de %d pedidos criada em %.1f s.\n", requests, Seconds(start));

    registry_ = std::make_unique<server::OperationRegistry>();
    server::RegisterOperations(*registry_);
    operation_ = registry_->Find("GetAuditoria");
    if (engine == Engine::Sqlite) statement_ = CaptureStatement(*conn);

    server::AppServerOptions o;
    o.databasePath = address_;
    o.maxMessage = kMaxMessage;
    server_ = std::make_unique<server::AppServer>(o);
    // The trivial calls the small paths are measured against, in a write and in a read transaction.
    const auto echo = [](server::CallContext&, server::Args& a) { return a.Count() ? a[0] : db::Variant(); };
    server_->Operations().Register("Echo", server::ArgSchema::Any(), echo, server::Access::Write);
    server_->Operations().Register("EchoRead", server::ArgSchema::Any(), echo, server::Access::Read);
    server_->Start();
  }

  ~RequestListDatabase() {
    server_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The database file, and its address for the server (the file itself on SQLite).
  const std::string& Path() const { return path_; }
  const std::string& Address() const { return address_; }
  std::unique_ptr<db::TSqlConnection> OpenConnection() const {
    return db::TSqlConnection::Open(db::DatabaseAddress::Parse(address_), {});
  }
  // GetAuditoria's statement over every request with its values written in (SQLite only; the text
  // is the same on Firebird).
  const std::string& Statement() const { return statement_; }
  server::AppServer& Server() { return *server_; }
  const server::OperationRegistry::Entry& Operation() const { return *operation_; }

  // Options of a client of the server, logged in, that waits for the largest answer.
  net::RpcClientOptions ClientOptions() const {
    net::RpcClientOptions o;
    o.port = server_->Port();
    o.maxMessage = kMaxMessage;
    o.callTimeout = std::chrono::minutes(5);
    LogInAsBenchOperator(address_, o, kBranch);
    // The bench operator edits requests as quality staff do.
    auto conn = OpenConnection();
    if (conn->Query("SELECT 1 FROM OPERDIREITO WHERE CDOPERADOR = 'BENCH' AND CDDIREITO = 'CINS'").empty())
      conn->Execute("INSERT INTO OPERDIREITO (CDOPERADOR, CDDIREITO) VALUES ('BENCH', 'CINS')");
    return o;
  }

  // The same client taking long lists in parts, as the library's connection does.
  net::RpcClientOptions PartsClientOptions() const {
    net::RpcClientOptions o = ClientOptions();
    o.onConnect = [logIn = o.onConnect](const net::RpcCallFunction& call) {
      call("AnswersInParts", {});
      return logIn(call);
    };
    return o;
  }

  // The operation run in process on the given connection, as the server runs it for a call.
  db::Variant RunInProcess(db::TSqlConnection& conn, const db::VariantList& arguments) const {
    server::Args args(operation_->name, arguments);
    server::CallContext ctx(conn, operation_->name);
    conn.BeginRead();
    db::Variant answer = operation_->run(ctx, args);
    conn.Commit();
    return answer;
  }

 private:
  // Runs the operation once on our own connection and keeps the expanded text of its SELECT.
  std::string CaptureStatement(db::TSqlConnection& conn) {
    std::string captured;
    sqlite3_trace_v2(
        conn.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* stmt, void*) {
          char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
          if (sql && std::string(sql).find("FROM AUDITORIA A") != std::string::npos)
            *static_cast<std::string*>(out) = sql;
          sqlite3_free(sql);
          return 0;
        },
        &captured);
    RunInProcess(conn, ListArguments());
    sqlite3_trace_v2(conn.Handle(), 0, nullptr, nullptr);
    if (captured.empty()) throw std::runtime_error("GetAuditoria ran no statement over AUDITORIA");
    return captured;
  }

  std::string folder_, path_, address_, statement_;
  std::unique_ptr<server::OperationRegistry> registry_;
  std::shared_ptr<const server::OperationRegistry::Entry> operation_;
  std::unique_ptr<server::AppServer> server_;
};

// GetAuditoria on a client of PartsClientOptions, loaded into the dataset as the module loads it:
// each part as it arrives, then the answer's packet. Answers the packet bytes received.
inline std::size_t LoadListInParts(net::RpcClient& client, db::TClientDataSet& dataset,
                                   const db::VariantList& arguments) {
  db::TClientDataSet::PartLoad list(dataset);
  std::size_t bytes = 0;
  const net::RpcResponse r = client.Call("GetAuditoria", arguments, [&](const db::Variant& part) {
    bytes += part.Bytes().size();
    list.Add(part.Bytes());
  });
  if (r.IsError()) throw std::runtime_error(r.error->message);
  bytes += r.result.Bytes().size();
  list.Add(r.result.Bytes());
  list.Finish();
  return bytes;
}

// Prepares the statement, steps through every row, finalizes; with `read`, each column of each row
// is also read in its stored kind, as any consumer of the rows must. Answers the rows stepped.
inline std::int64_t StepAllRows(sqlite3* db, const std::string& sql, bool read, std::int64_t* sink) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  std::int64_t rows = 0;
  const int columns = sqlite3_column_count(stmt);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++rows;
    if (!read) continue;
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: *sink += sqlite3_column_int64(stmt, c); break;
        case SQLITE_FLOAT: *sink += static_cast<std::int64_t>(sqlite3_column_double(stmt, c)); break;
        case SQLITE_TEXT: *sink += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c); break;
        default: break;
      }
    }
  }
  sqlite3_finalize(stmt);
  return rows;
}

inline sqlite3* OpenBare(const std::string& path) {
  sqlite3* db = nullptr;
  // Without the library's own locking, as one connection per thread may run: the fastest bare stepping.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the bench database");
  return db;
}

}  // namespace bench
