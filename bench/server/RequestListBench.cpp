// The request list of 100,000 requests end to end (GetAuditoria on the embedded server, the packet
// over loopback, decoded and loaded into cdsAuditoria) against the same statement stepped by the
// sqlite3 library alone; the end-to-end benchmark reports its time as a ratio to the bare one.
// The stage benchmarks split the end-to-end time where the work is done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/server/RequestListDatabase.h"
#include "data/AuditoriaFields.h"
#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"

namespace {

using bench::Clock;
using bench::ListArguments;
using bench::OpenBare;
using bench::Seconds;

constexpr int kRequests = 100000;

bench::RequestListDatabase& Bench() {
  static bench::RequestListDatabase b(kRequests);
  return b;
}

std::int64_t StepAllRows(sqlite3* db, const std::string& sql, bool read) {
  std::int64_t sink = 0;
  const std::int64_t rows = bench::StepAllRows(db, sql, read, &sink);
  benchmark::DoNotOptimize(sink);
  return rows;
}

// The machine is shared, so each benchmark runs a few times and the ratios compare fastest runs.
constexpr int kRuns = 5;
double gBareSeconds = 0;      // fastest bare stepping
double gBareReadSeconds = 0;  // fastest bare stepping that reads every column

double FastestBare(benchmark::State& state, bool read) {
  auto& b = Bench();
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

// The list end to end on a client of `options`, each run loaded by `load` (answering the packet bytes).
void EndToEnd(benchmark::State& state, const net::RpcClientOptions& options,
              const std::function<std::size_t(net::RpcClient&, db::TClientDataSet&)>& load) {
  auto& b = Bench();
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
  net::RpcClient client(options);
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  std::size_t bytes = 0;
  double fastest = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    try {
      bytes = load(client, cdsAuditoria);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    fastest = std::min(fastest, Seconds(start));
  }
  if (cdsAuditoria.RecordCount() != kRequests) state.SkipWithError("the list does not hold every request");
  state.counters["rows"] = cdsAuditoria.RecordCount();
  state.counters["packet_MiB"] = static_cast<double>(bytes) / 1048576.0;
  state.counters["fastest_ms"] = fastest * 1000;
  state.counters["x_bare_sqlite"] = fastest / gBareSeconds;
  if (gBareReadSeconds > 0) state.counters["x_sqlite_reading_columns"] = fastest / gBareReadSeconds;
}

// As the module takes it: in parts, each decoded as it arrives while the server reads on.
void BM_GetAuditoriaEndToEnd(benchmark::State& state) {
  EndToEnd(state, Bench().PartsClientOptions(), [](net::RpcClient& client, db::TClientDataSet& dataset) {
    return bench::LoadListInParts(client, dataset, ListArguments());
  });
}
BENCHMARK(BM_GetAuditoriaEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);

// As a client that asks for no parts gets it: one answer, decoded once it has arrived.
void BM_GetAuditoriaEndToEndWhole(benchmark::State& state) {
  EndToEnd(state, Bench().ClientOptions(), [](net::RpcClient& client, db::TClientDataSet& dataset) {
    const net::RpcResponse r = client.Call("GetAuditoria", ListArguments());
    if (r.IsError()) throw std::runtime_error(r.error->message);
    dataset.LoadData(r.result.Bytes());
    return r.result.Bytes().size();
  });
}
BENCHMARK(BM_GetAuditoriaEndToEndWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);

// Stages, each on its own: the operation in process (statement, packet, encoding) ...
void BM_StageOperationInProcess(benchmark::State& state) {
  auto& b = Bench();
  auto conn = db::TSqlConnection::OpenSqlite(b.Path());
  for (auto _ : state) benchmark::DoNotOptimize(b.RunInProcess(*conn, ListArguments()));
}
BENCHMARK(BM_StageOperationInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The answer of the server as the client receives it, encoded once for the two client stages.
const std::string& AnswerBytes() {
  static const std::string bytes = [] {
    auto conn = db::TSqlConnection::OpenSqlite(Bench().Path());
    return Bench().RunInProcess(*conn, ListArguments()).Bytes();
  }();
  return bytes;
}

// ... the answer carried by the server and the client over loopback (an operation that answers
// the same bytes without running anything) ...
void BM_StageTransport(benchmark::State& state) {
  auto& b = Bench();
  const std::string& bytes = AnswerBytes();
  b.Server().Operations().Register(
      "BenchAnswer", "", [&](server::CallContext&, server::Args&) { return db::Variant::FromBytes(bytes); },
      server::Access::Read);
  net::RpcClient client(b.ClientOptions());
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
