// The request list's paths against their floors, in one run over one database:
//   bench_floors [rows] [runs]        (defaults: 100000 rows, 7 runs)
// For each path, the median time of the path and of its floor over the runs, and their ratio:
// - the list end to end (GetAuditoria over loopback, decoded, loaded into cdsAuditoria) against
//   sqlite3 stepping the same statement and reading every column;
// - decoding and loading the answer against msgpack-cxx unpacking the same bytes;
// - the module's default filter (statuses 1 and 2, a tenth of the bulk requests) in the server
//   against the unfiltered list of a database holding only as many requests.
// The small calls against a raw echo are bench_net's; a save against a trivial call, bench_module's.
#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/server/RequestListDatabase.h"
#include "data/AuditoriaFields.h"
#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"

namespace {

using bench::Clock;
using bench::ListArguments;
using bench::Seconds;

// The median of `runs` timings of the work, in seconds.
double Median(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(Seconds(start));
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<std::size_t>(runs / 2)];
}

void Print(const char* path, double seconds, const char* floor, double floorSeconds, double goal) {
  const double ratio = seconds / floorSeconds;
  std::printf("%-44s %9.2f ms | %-44s %9.2f ms | %5.2fx (meta <= %.1fx)%s\n", path, seconds * 1000, floor,
              floorSeconds * 1000, ratio, goal, ratio <= goal ? "" : "  acima da meta");
}

std::size_t RecordCount(const db::DataPacket& packet) { return packet.rows.size(); }

}  // namespace

int main(int argc, char** argv) {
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
  net::RpcClient client(all.ClientOptions());
  const db::VariantList arguments = ListArguments();
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  std::string answer;
  const double endToEnd = Median(runs, [&] {
    const net::RpcResponse r = client.Call("GetAuditoria", arguments);
    if (r.IsError()) throw std::runtime_error(r.error->message);
    cdsAuditoria.SetData(db::DecodeDataPacket(r.result.Bytes()));
    answer = r.result.Bytes();
  });
  if (cdsAuditoria.RecordCount() != rows) throw std::runtime_error("the list does not hold every request");
  Print("lista ponta a ponta (consulta a cdsAuditoria)", endToEnd, "sqlite3 lendo cada coluna", stepping, 1.2);

  // Decoding and loading the same answer against unpacking it.
  const double unpacking =
      Median(runs, [&] { benchmark::DoNotOptimize(msgpack::unpack(answer.data(), answer.size())); });
  const double loading = Median(runs, [&] { cdsAuditoria.SetData(db::DecodeDataPacket(answer)); });
  Print("decodificar e carregar a resposta", loading, "msgpack::unpack dos mesmos bytes", unpacking, 1.5);

  // The default filter against an unfiltered list of as many rows, both in the server's process.
  auto conn = db::TSqlConnection::OpenSqlite(all.Path());
  const db::VariantList byStatus = ListArguments("1_2");
  std::size_t filteredRows = 0;
  const double filtered = Median(
      runs, [&] { filteredRows = RecordCount(db::DecodeDataPacket(all.RunInProcess(*conn, byStatus).Bytes())); });
  auto small = db::TSqlConnection::OpenSqlite(selected.Path());
  std::size_t unfilteredRows = 0;
  const double unfiltered = Median(runs, [&] {
    unfilteredRows = RecordCount(db::DecodeDataPacket(selected.RunInProcess(*small, arguments).Bytes()));
  });
  // The decoding only counts the rows; it costs both sides alike.
  if (filteredRows != unfilteredRows)
    std::fprintf(stderr, "o filtro selecionou %zu pedidos, a base menor tem %zu\n", filteredRows, unfilteredRows);
  Print("filtro padrão (situações 1 e 2), no servidor", filtered, "lista sem filtro do mesmo tamanho", unfiltered, 1.3);
  benchmark::DoNotOptimize(sink);
  return 0;
}
