// The request list's paths and the small calls against their floors, in one run over one database:
//   bench_floors [rows] [runs]        (defaults: 100000 rows, 7 runs)
// For each path, the median time of the path and of its floor over the runs, and their ratio:
// - the list end to end (GetAuditoria over loopback, decoded, loaded into cdsAuditoria) against
//   sqlite3 stepping the same statement and reading every column: in parts, decoded as they
//   arrive, as the module takes it, and as the one answer a client that asks for no parts gets;
// - a trivial call in a read and in a write transaction against a raw loopback echo of its bytes;
// - decoding and loading the answer against msgpack-cxx unpacking the same bytes;
// - one request save (SetAuditoria of an edited reference text) against the trivial write call,
//   and the engine's share of it and of the write call: the fastest either could be here;
// - the client's memory for the loaded list against the packet, measured in a client process of
//   its own (this program started again), so the server's allocations are not counted;
// - the module's default filter (statuses 1 and 2, a tenth of the bulk requests) in the server
//   against the unfiltered list of a database holding only as many requests.
// Many clients at once are bench_concurrency's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <msgpack.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/net/LoopbackEcho.h"
#include "bench/server/RequestListDatabase.h"
#include "bench/server/RequestSave.h"
#include "data/AuditoriaFields.h"
#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"
#include "platform/net/RpcMessage.h"
#include "server/AuditTrail.h"

// The client process counts the bytes it holds on the heap, and their peak, through every
// allocation of the program; the server's process leaves the count off.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gHeld{0}, gPeak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting.load(std::memory_order_relaxed)) {
    const std::int64_t held = gHeld += static_cast<std::int64_t>(malloc_usable_size(p));
    for (std::int64_t peak = gPeak; held > peak && !gPeak.compare_exchange_weak(peak, held);) {
    }
  }
  return p;
}
void Release(void* p) noexcept {
  if (p && gCounting.load(std::memory_order_relaxed)) gHeld -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using bench::Clock;
using bench::Median;
using bench::ListArguments;
using bench::Seconds;

// A measure that only shows where the time goes has no goal.
constexpr double kNoGoal = 0;

void PrintRatio(double ratio, double goal) {
  if (goal == kNoGoal) return (void)std::printf("%5.2fx\n", ratio);
  std::printf("%5.2fx (meta <= %.1fx)%s\n", ratio, goal, ratio <= goal ? "" : "  acima da meta");
}

void Print(const char* path, double seconds, const char* floor, double floorSeconds, double goal) {
  std::printf("%-44s %9.3f ms | %-44s %9.3f ms | ", path, seconds * 1000, floor, floorSeconds * 1000);
  PrintRatio(seconds / floorSeconds, goal);
}

// The path against its floor timed back to back, `calls` of each in a row per run.
bench::BackToBack PrintBackToBack(int runs, int calls, const char* path, const std::function<void()>& call,
                                  const char* floor, const std::function<void()>& floorCall, double goal) {
  const bench::BackToBack t = bench::TimeBackToBack(runs, calls, call, floorCall);
  std::printf("%-44s %9.3f ms | %-44s %9.3f ms | ", path, t.path * 1000, floor, t.floor * 1000);
  PrintRatio(t.ratio, goal);
  return t;
}

// Small calls are timed over this many in a row, so each timing is milliseconds long.
constexpr int kSmallCalls = 200;

bench::BackToBack PrintSmallCalls(int runs, const char* path, const std::function<void()>& call, const char* floor,
                                  const std::function<void()>& floorCall, double goal) {
  return PrintBackToBack(runs, kSmallCalls, path, call, floor, floorCall, goal);
}

// A save's statements on a connection of this process, made as the server makes its own (the
// trail's triggers, who writes, checkpoints left to the server's thread), without the server: the
// stored row read by its key, the update of its reference text with the trail's line, the commit;
// and an empty write transaction.
class BareSave {
 public:
  BareSave(const std::string& path, const std::string& branch, const std::string& number)
      : conn_(db::TSqlConnection::OpenSqlite(path)) {
    conn_->LeaveCheckpointsToOthers();
    server::InstallAuditTrail(*conn_);
    server::SetAuditContext(*conn_, "BENCH", "SetAuditoria", 46000.0);
    for (auto& [stmt, sql] :
         {std::pair{&begin_, "BEGIN IMMEDIATE"},
          {&commit_, "COMMIT"},
          {&select_, "SELECT * FROM AUDITORIA WHERE CDFILIAL = ?1 AND NRAUDITORIA = ?2"},
          {&update_, "UPDATE AUDITORIA SET DSREFEAUDIT = ?3 WHERE CDFILIAL = ?1 AND NRAUDITORIA = ?2"}})
      if (sqlite3_prepare_v3(conn_->Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(conn_->Handle()));
    for (sqlite3_stmt* stmt : {select_, update_}) {
      sqlite3_bind_text(stmt, 1, branch.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, number.c_str(), -1, SQLITE_TRANSIENT);
    }
  }
  ~BareSave() {
    for (sqlite3_stmt* stmt : {begin_, commit_, select_, update_}) sqlite3_finalize(stmt);
  }
  BareSave(const BareSave&) = delete;
  BareSave& operator=(const BareSave&) = delete;

  void Empty() {
    Run(begin_);
    Run(commit_);
  }

  void Save() {
    Run(begin_);
    if (sqlite3_step(select_) != SQLITE_ROW) throw std::runtime_error("the saved request is gone");
    for (int c = 0; c < sqlite3_column_count(select_); ++c)
      if (sqlite3_column_type(select_, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(select_, c));
    sqlite3_reset(select_);
    const std::string reference = "Medição " + std::to_string(++saves_);
    sqlite3_bind_text(update_, 3, reference.c_str(), -1, SQLITE_TRANSIENT);
    Run(update_);
    if (sqlite3_changes(conn_->Handle()) != 1) throw std::runtime_error("the save changed no request");
    Run(commit_);
  }

 private:
  void Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(conn_->Handle()));
  }

  std::unique_ptr<db::TSqlConnection> conn_;
  sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *select_ = nullptr, *update_ = nullptr;
  int saves_ = 0;
};

// The client process: one list call on its own connection, decoded and loaded into cdsAuditoria.
// The dataset's bytes are what is held with it loaded less what is held once it is emptied; what
// is still held then, against the moment before the call, is what the connection kept.
int MeasureClientMemory(std::uint16_t port, int rows) {
  net::RpcClientOptions o;
  o.port = port;
  o.maxAnswer = bench::kMaxMessage;
  o.callTimeout = std::chrono::minutes(5);
  bench::LogInAsRegisteredBenchOperator(o, bench::kBranch);
  o.onConnect = [logIn = o.onConnect](const net::RpcCallFunction& call) {
    call("AnswersInParts", {});
    return logIn(call);
  };
  net::RpcClient client(o);
  if (client.Call("EchoRead", {}).IsError()) throw std::runtime_error("the client cannot call the server");
  const db::VariantList arguments = bench::ListArguments();

  gCounting = true;
  auto cdsAuditoria = std::make_unique<db::TClientDataSet>("cdsAuditoria");
  data::DeclareAuditoriaFields(*cdsAuditoria);
  const std::size_t packetBytes = bench::LoadListInParts(client, *cdsAuditoria, arguments);
  const std::int64_t loaded = gHeld, peak = gPeak;
  if (cdsAuditoria->RecordCount() != rows) throw std::runtime_error("the list does not hold every request");
  cdsAuditoria.reset();
  const std::int64_t kept = gHeld;
  gCounting = false;

  const double packetPerRow = static_cast<double>(packetBytes) / rows;
  const double datasetPerRow = static_cast<double>(loaded - kept) / rows;
  const double peakPerRow = static_cast<double>(peak) / rows;
  std::printf("%-44s %9.0f B/pd | %-44s %9.0f B/pd | ", "memória do cliente: cdsAuditoria carregado", datasetPerRow,
              "o pacote da resposta", packetPerRow);
  PrintRatio(datasetPerRow / packetPerRow, 2.0);
  std::printf("%-44s %9.0f B/pd | %-44s %9.0f B/pd | ", "memória do cliente: pico durante a chamada", peakPerRow,
              "o pacote da resposta", packetPerRow);
  PrintRatio(peakPerRow / packetPerRow, 3.0);
  std::printf("%-44s %9.0f B    | (meta: nada guardado depois da chamada)%s\n", "memória do cliente: guardada pela conexão",
              static_cast<double>(kept), kept <= 64 * 1024 ? "" : "  acima da meta");
  return 0;
}

// Starts this program again as the client process and waits for it.
void RunClientProcess(const char* self, std::uint16_t port, int rows) {
  std::fflush(stdout);
  std::string portText = std::to_string(port), rowsText = std::to_string(rows);
  char flag[] = "--cliente";
  char* argv[] = {const_cast<char*>(self), flag, portText.data(), rowsText.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot start the client process");
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "o processo cliente falhou\n");
}

std::size_t RecordCount(const db::DataPacket& packet) { return packet.rows.size(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--cliente") == 0)
    return MeasureClientMemory(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atoi(argv[3]));
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (rows < 10 || runs < 1) {
    std::fprintf(stderr, "uso: %s [pedidos >= 10] [repetições >= 1]\n", argv[0]);
    return 2;
  }
  bench::RequestListDatabase all(rows);
  // The bulk requests cycle through ten statuses, one of which is 1 and none 2.
  bench::RequestListDatabase selected(rows / 10);
  std::printf("%d pedidos, mediana de %d execuções\n", rows, runs);

  // The list end to end against the bare stepping that reads every column.
  sqlite3* bare = bench::OpenBare(all.Path());
  std::int64_t sink = 0;
  const double stepping = Median(runs, [&] { bench::StepAllRows(bare, all.Statement(), true, &sink); });
  sqlite3_close_v2(bare);
  net::RpcClient inParts(all.PartsClientOptions());
  net::RpcClient client(all.ClientOptions());
  const db::VariantList arguments = ListArguments();
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  const double endToEnd = Median(runs, [&] { bench::LoadListInParts(inParts, cdsAuditoria, arguments); });
  if (cdsAuditoria.RecordCount() != rows) throw std::runtime_error("the list does not hold every request");
  Print("lista ponta a ponta, em partes", endToEnd, "sqlite3 lendo cada coluna", stepping, 1.2);
  std::string answer;
  const double whole = Median(runs, [&] {
    const net::RpcResponse r = client.Call("GetAuditoria", arguments);
    if (r.IsError()) throw std::runtime_error(r.error->message);
    cdsAuditoria.LoadData(r.result.Bytes());
    answer = r.result.Bytes();
  });
  if (cdsAuditoria.RecordCount() != rows) throw std::runtime_error("the list does not hold every request");
  Print("lista ponta a ponta, resposta única", whole, "sqlite3 lendo cada coluna", stepping, 1.2);

  // A trivial call against a raw echo of its request's bytes (one echo for both: the write call's
  // request is as long but for a letter).
  const db::VariantList echoArguments = {"0001", "0000000042"};
  bench::LoopbackEcho echo(
      net::EncodeRequest(net::RpcRequest{.msgid = 1, .method = "EchoRead", .params = echoArguments}));
  const auto call = [&](const char* method) {
    if (client.Call(method, echoArguments).IsError()) throw std::runtime_error(std::string(method) + " failed");
  };
  PrintSmallCalls(runs, "chamada trivial, transação de leitura", [&] { call("EchoRead"); },
                  "eco TCP local dos mesmos bytes", [&] { echo.RoundTrip(); }, 1.3);
  const bench::BackToBack trivialWrite =
      PrintSmallCalls(runs, "chamada trivial, transação de escrita", [&] { call("Echo"); },
                      "eco TCP local dos mesmos bytes", [&] { echo.RoundTrip(); }, 1.5);

  // Decoding and loading the same answer against unpacking it.
  const double unpacking =
      Median(runs, [&] { benchmark::DoNotOptimize(msgpack::unpack(answer.data(), answer.size())); });
  const double loading = Median(runs, [&] { cdsAuditoria.LoadData(answer); });
  Print("decodificar e carregar a resposta", loading, "msgpack::unpack dos mesmos bytes", unpacking, 1.5);

  // One request saved against the trivial write call, one after the other on the same connection.
  const db::DataPacket list = db::DecodeDataPacket(answer);
  const std::vector<std::size_t> editable = bench::RequestSave::EditableRows(list, 2);
  bench::RequestSave save(list, editable[0], "BENCH");
  const bench::BackToBack saved = PrintSmallCalls(runs, "gravar um pedido (SetAuditoria)", [&] { save.Save(client); },
                                                  "chamada trivial de escrita", [&] { call("Echo"); }, 1.6);

  // The engine's own share of those two: a write call cannot take less than the echo and an empty
  // write transaction, nor a save less than the trivial write call and what its statements add to
  // that transaction; the ratios of those sums are the lowest any server could reach here.
  const auto text = [&](std::size_t row, const char* field) {
    return list.rows[row][static_cast<std::size_t>(list.IndexOf(field))].AsString();
  };
  BareSave engineOnly(all.Path(), text(editable[1], "CDFILIAL"), text(editable[1], "NRAUDITORIA"));
  const bench::BackToBack engine =
      PrintSmallCalls(runs, "o SQLite da gravação, no processo", [&] { engineOnly.Save(); },
                      "transação de escrita vazia, no processo", [&] { engineOnly.Empty(); }, kNoGoal);
  Print("a escrita trivial mais rápida possível aqui", trivialWrite.floor + engine.floor,
        "eco TCP local dos mesmos bytes", trivialWrite.floor, 1.5);
  Print("a gravação mais rápida possível aqui", saved.floor + engine.path - engine.floor,
        "chamada trivial de escrita", saved.floor, 1.6);
  answer = {};
  cdsAuditoria.Close();

  RunClientProcess(argv[0], all.Server().Port(), rows);

  // The default filter against an unfiltered list of as many rows, both in the server's process and
  // timed alone: the rows are counted once afterwards, so decoding them dilutes neither side.
  auto conn = db::TSqlConnection::OpenSqlite(all.Path());
  auto small = db::TSqlConnection::OpenSqlite(selected.Path());
  const db::VariantList byStatus = ListArguments("1_2");
  db::Variant filtered, unfiltered;
  PrintBackToBack(
      runs, 1, "filtro padrão (situações 1 e 2), no servidor", [&] { filtered = all.RunInProcess(*conn, byStatus); },
      "lista sem filtro do mesmo tamanho", [&] { unfiltered = selected.RunInProcess(*small, arguments); }, 1.3);
  const std::size_t filteredRows = RecordCount(db::DecodeDataPacket(filtered.Bytes()));
  const std::size_t unfilteredRows = RecordCount(db::DecodeDataPacket(unfiltered.Bytes()));
  if (filteredRows != unfilteredRows)
    std::fprintf(stderr, "o filtro selecionou %zu pedidos, a base menor tem %zu\n", filteredRows, unfilteredRows);
  benchmark::DoNotOptimize(sink);
  return 0;
}
