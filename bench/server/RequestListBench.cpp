// The request list of 100,000 requests end to end (GetAuditoria on the embedded server, the packet
// over loopback, decoded and loaded into cdsAuditoria) against the same statement stepped by the
// sqlite3 library alone; the end-to-end benchmark reports its time as a ratio to the bare one.
// The stage benchmarks split the end-to-end time where the work is done.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/AuditoriaFields.h"
#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"
#include "bench/BenchSession.h"
#include "platform/net/RpcClient.h"
#include "server/AppServer.h"
#include "server/DemoData.h"
#include "server/Operations.h"
#include "server/Schema.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRequests = 100000;
constexpr const char* kBranch = "0001";
// The answer is tens of megabytes: far above the default message limit.
constexpr std::size_t kMaxMessage = std::size_t{1} << 30;

// The filter with no restriction over every day up to the demo plant's "today".
db::VariantList ListArguments() {
  db::VariantList args = {db::Variant(kBranch)};
  const char* const criteria[] = {"", "T", "", "T", "", "T", "T", "", "", "T"};
  for (const char* c : criteria) args.emplace_back(c);
  args.push_back(db::Variant::FromDateTime(0));
  args.push_back(db::Variant::FromDateTime(server::kDemoAnchorDay + 1));
  return args;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A database of the demo plant whose requests are replaced by kRequests bulk ones, the statement
// GetAuditoria runs on it (captured from the engine with its values), and a server over it.
class Bench {
 public:
  static Bench& Get() {
    static Bench b;
    return b;
  }

  const std::string& Path() const { return path_; }
  const std::string& Statement() const { return statement_; }
  server::AppServer& Server() { return *server_; }
  const server::OperationRegistry::Entry& Operation() const { return *operation_; }

  ~Bench() {
    server_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  Bench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    path_ = folder_ + "/requests.db";
    const auto start = Clock::now();
    auto conn = db::TSqlConnection::OpenSqlite(path_);
    server::CreateSchema(*conn);
    server::FillDemoData(*conn);
    conn->Exec("DELETE FROM AUDITORIA");
    server::FillBulkRequests(*conn, kBranch, kRequests);
    std::fprintf(stderr, "Base de %d pedidos criada em %.1f s.\n", kRequests, Seconds(start));

    registry_ = std::make_unique<server::OperationRegistry>();
    server::RegisterOperations(*registry_);
    operation_ = registry_->Find("GetAuditoria");
    statement_ = CaptureStatement(*conn);

    server::AppServerOptions o;
    o.databasePath = path_;
    o.maxMessage = kMaxMessage;
    server_ = std::make_unique<server::AppServer>(o);
    server_->Start();
  }

  // Runs the operation once on our own connection and keeps the expanded text of its SELECT.
  std::string CaptureStatement(db::TSqlConnection& conn) {
    std::string captured;
    sqlite3_trace_v2(
        conn.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* stmt, void*) {
          char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
          if (sql && std::string(sql).find("FROM AUDITORIA A") != std::string::npos) *static_cast<std::string*>(out) = sql;
          sqlite3_free(sql);
          return 0;
        },
        &captured);
    server::Args args(operation_->name, ListArguments());
    server::CallContext ctx(conn, operation_->name);
    conn.Exec("BEGIN");
    operation_->run(ctx, args);
    conn.Commit();
    sqlite3_trace_v2(conn.Handle(), 0, nullptr, nullptr);
    if (captured.empty()) throw std::runtime_error("GetAuditoria ran no statement over AUDITORIA");
    return captured;
  }

  std::string folder_, path_, statement_;
  std::unique_ptr<server::OperationRegistry> registry_;
  std::shared_ptr<const server::OperationRegistry::Entry> operation_;
  std::unique_ptr<server::AppServer> server_;
};

// Prepares the statement, steps through every row, finalizes; with `read`, each column of each row
// is also read in its stored kind, as any consumer of the rows must.
std::int64_t StepAllRows(sqlite3* db, const std::string& sql, bool read) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  std::int64_t rows = 0, sink = 0;
  const int columns = sqlite3_column_count(stmt);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++rows;
    if (!read) continue;
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, c); break;
        case SQLITE_FLOAT: sink += static_cast<std::int64_t>(sqlite3_column_double(stmt, c)); break;
        case SQLITE_TEXT: sink += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c); break;
        default: break;
      }
    }
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(sink);
  return rows;
}

sqlite3* OpenBare(const std::string& path) {
  sqlite3* db = nullptr;
  // Without the library's own locking, as one connection per thread may run: the fastest bare stepping.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the bench database");
  return db;
}

// The machine is shared, so each benchmark runs a few times and the ratios compare fastest runs.
constexpr int kRuns = 5;
double gBareSeconds = 0;      // fastest bare stepping
double gBareReadSeconds = 0;  // fastest bare stepping that reads every column

double FastestBare(benchmark::State& state, bool read) {
  Bench& b = Bench::Get();
  sqlite3* db = OpenBare(b.Path());
  std::int64_t rows = 0;
  double fastest = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    rows = StepAllRows(db, b.Statement(), read);
    fastest = std::min(fastest, Seconds(start));
  }
  sqlite3_close_v2(db);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["fastest_ms"] = fastest * 1000;
  return fastest;
}

// The baseline of the ratio: sqlite3_step through every row, nothing read.
void BM_SqliteStepsTheSameStatement(benchmark::State& state) { gBareSeconds = FastestBare(state, false); }
BENCHMARK(BM_SqliteStepsTheSameStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);

// The same, reading every column of every row through sqlite3_column_*.
void BM_SqliteStepsAndReadsEveryColumn(benchmark::State& state) { gBareReadSeconds = FastestBare(state, true); }
BENCHMARK(BM_SqliteStepsAndReadsEveryColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);

void BM_GetAuditoriaEndToEnd(benchmark::State& state) {
  Bench& b = Bench::Get();
  if (gBareSeconds == 0) {
    // Run alone (filtered): time the bare stepping here so the ratio is still reported.
    sqlite3* db = OpenBare(b.Path());
    gBareSeconds = 1e9;
    for (int i = 0; i < kRuns; ++i) {
      const auto start = Clock::now();
      StepAllRows(db, b.Statement(), false);
      gBareSeconds = std::min(gBareSeconds, Seconds(start));
    }
    sqlite3_close_v2(db);
  }
  net::RpcClientOptions o;
  o.port = b.Server().Port();
  o.maxMessage = kMaxMessage;
  o.callTimeout = std::chrono::minutes(5);
  bench::LogInAsBenchOperator(b.Path(), o, kBranch);
  net::RpcClient client(o);
  const db::VariantList args = ListArguments();
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  std::size_t bytes = 0;
  double fastest = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    const net::RpcResponse r = client.Call("GetAuditoria", args);
    if (r.IsError()) {
      state.SkipWithError(r.error->message.c_str());
      return;
    }
    bytes = r.result.Bytes().size();
    cdsAuditoria.SetData(db::DecodeDataPacket(r.result.Bytes()));
    fastest = std::min(fastest, Seconds(start));
  }
  if (cdsAuditoria.RecordCount() != kRequests) state.SkipWithError("the list does not hold every request");
  state.counters["rows"] = cdsAuditoria.RecordCount();
  state.counters["packet_MiB"] = static_cast<double>(bytes) / 1048576.0;
  state.counters["fastest_ms"] = fastest * 1000;
  state.counters["x_bare_sqlite"] = fastest / gBareSeconds;
  if (gBareReadSeconds > 0) state.counters["x_sqlite_reading_columns"] = fastest / gBareReadSeconds;
}
BENCHMARK(BM_GetAuditoriaEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);

// Stages, each on its own: the operation in process (statement, packet, encoding) ...
void BM_StageOperationInProcess(benchmark::State& state) {
  Bench& b = Bench::Get();
  auto conn = db::TSqlConnection::OpenSqlite(b.Path());
  const auto& op = b.Operation();
  for (auto _ : state) {
    server::Args args(op.name, ListArguments());
    server::CallContext ctx(*conn, op.name);
    conn->Exec("BEGIN");
    benchmark::DoNotOptimize(op.run(ctx, args));
    conn->Commit();
  }
}
BENCHMARK(BM_StageOperationInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The answer of the server as the client receives it, encoded once for the two client stages.
const std::string& AnswerBytes() {
  static const std::string bytes = [] {
    Bench& b = Bench::Get();
    auto conn = db::TSqlConnection::OpenSqlite(b.Path());
    server::Args args(b.Operation().name, ListArguments());
    server::CallContext ctx(*conn, b.Operation().name);
    return b.Operation().run(ctx, args).Bytes();
  }();
  return bytes;
}

// ... the answer carried by the server and the client over loopback (an operation that answers
// the same bytes without running anything) ...
void BM_StageTransport(benchmark::State& state) {
  Bench& b = Bench::Get();
  const std::string& bytes = AnswerBytes();
  b.Server().Operations().Register(
      "BenchAnswer", 0, [&](server::CallContext&, server::Args&) { return db::Variant::FromBytes(bytes); },
      server::Access::Read);
  net::RpcClientOptions o;
  o.port = b.Server().Port();
  o.maxMessage = kMaxMessage;
  o.callTimeout = std::chrono::minutes(5);
  bench::LogInAsBenchOperator(b.Path(), o, kBranch);
  net::RpcClient client(o);
  for (auto _ : state) {
    const net::RpcResponse r = client.Call("BenchAnswer", {});
    if (r.IsError() || r.result.Bytes().size() != bytes.size()) state.SkipWithError("transport failed");
  }
}
BENCHMARK(BM_StageTransport)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... the packet decoded ...
void BM_StageDecode(benchmark::State& state) {
  const std::string& bytes = AnswerBytes();
  for (auto _ : state) benchmark::DoNotOptimize(db::DecodeDataPacket(bytes));
}
BENCHMARK(BM_StageDecode)->Unit(benchmark::kMillisecond);

// ... and loaded into the request dataset, as the end-to-end loop hands it over.
void BM_StageLoadClientDataSet(benchmark::State& state) {
  const db::DataPacket packet = db::DecodeDataPacket(AnswerBytes());
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  for (auto _ : state) {
    state.PauseTiming();
    db::DataPacket decoded = packet;
    state.ResumeTiming();
    cdsAuditoria.SetData(std::move(decoded));
    benchmark::DoNotOptimize(cdsAuditoria.RecordCount());
  }
}
BENCHMARK(BM_StageLoadClientDataSet)->Unit(benchmark::kMillisecond);

}  // namespace
