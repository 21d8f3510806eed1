// Many list clients and writers at once on one server, against the same calls alone:
//   bench_concurrency [rows] [seconds] [runs] [server cores]
//   (defaults: 100000 rows, 3 s, 3 runs; the server's threads on every core, as the clients')
// Given server cores ("4,5"), the server's threads run on those and the benchmark's own clients on
// the others, as a server machine of that many cores serving clients elsewhere would.
// For 1, 2, 4, 8 and 16 list clients, each asking for the whole list over and over, together with
// as many writers, each saving its own request (SetAuditoria) every 10 ms as a person at a form
// would at most: the list calls per second of one client against one list client alone, and the
// writes' median and 95th percentile against a writer alone. Each figure is the median of the
// runs; a run lasts the given seconds. The list clients take the list in parts, as the module
// does, and only receive it (no decoding), so the figures are the server's. Each line ends with the size of the
// database's write-ahead log after it, which grows for good when checkpoints cannot finish under the readers.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/server/RequestListDatabase.h"
#include "bench/server/RequestSave.h"
#include "platform/db/DataPacket.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr auto kWriterPause = std::chrono::milliseconds(10);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto at =
      v.begin() + static_cast<std::ptrdiff_t>((v.size() * 95) / 100 == v.size() ? v.size() - 1 : (v.size() * 95) / 100);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// The write-ahead log's size in megabytes; none is no log.
double WalMegabytes(const bench::RequestListDatabase& db) {
  std::error_code missing;
  const auto bytes = std::filesystem::file_size(db.Path() + "-wal", missing);
  return missing ? 0 : static_cast<double>(bytes) / (1 << 20);
}

struct RunFigures {
  double listPerSecond = 0;  // median over the list clients
  double writeMedian = 0, writeP95 = 0;
};

// One run: `lists` list clients and `writers` writers for the given seconds.
RunFigures Run(bench::RequestListDatabase& db, std::vector<bench::RequestSave>& saves, int lists, int writers,
               double seconds) {
  std::vector<std::unique_ptr<net::RpcClient>> listClients, writerClients;
  for (int i = 0; i < lists; ++i) listClients.push_back(std::make_unique<net::RpcClient>(db.PartsClientOptions()));
  for (int i = 0; i < writers; ++i) writerClients.push_back(std::make_unique<net::RpcClient>(db.ClientOptions()));
  for (auto& c : listClients) c->Connect();
  for (auto& c : writerClients) c->Connect();

  std::atomic<bool> stop{false};
  std::vector<double> listRates(static_cast<std::size_t>(lists));
  std::vector<std::vector<double>> writeTimes(static_cast<std::size_t>(writers));
  std::vector<std::thread> threads;
  const db::VariantList arguments = bench::ListArguments();
  const auto start = Clock::now();
  for (int i = 0; i < lists; ++i)
    threads.emplace_back([&, i] {
      int calls = 0;
      double last = 0;
      while (!stop) {
        const auto skip = [](const db::Variant&) {};
        if (listClients[static_cast<std::size_t>(i)]->Call("GetAuditoria", arguments, skip).IsError())
          throw std::runtime_error("GetAuditoria failed");
        ++calls;
        last = Seconds(start);
      }
      listRates[static_cast<std::size_t>(i)] = last > 0 ? calls / last : 0;
    });
  for (int i = 0; i < writers; ++i)
    threads.emplace_back([&, i] {
      while (!stop) {
        const auto began = Clock::now();
        saves[static_cast<std::size_t>(i)].Save(*writerClients[static_cast<std::size_t>(i)]);
        writeTimes[static_cast<std::size_t>(i)].push_back(Seconds(began) * 1000);
        std::this_thread::sleep_for(kWriterPause);
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();

  std::vector<double> writes;
  for (const auto& w : writeTimes) writes.insert(writes.end(), w.begin(), w.end());
  return {Median(listRates), Median(writes), Percentile95(writes)};
}

// The median of each figure over the runs.
RunFigures Medians(int runs, const std::function<RunFigures()>& run) {
  std::vector<double> rates, medians, p95s;
  for (int i = 0; i < runs; ++i) {
    const RunFigures f = run();
    rates.push_back(f.listPerSecond);
    medians.push_back(f.writeMedian);
    p95s.push_back(f.writeP95);
  }
  return {Median(rates), Median(medians), Median(p95s)};
}

// The cores of a list such as "4,5"; none on a malformed list.
cpu_set_t Cores(const char* list) {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  for (const char* p = list; *p;) {
    char* end = nullptr;
    const long core = std::strtol(p, &end, 10);
    if (end == p || core < 0 || core >= CPU_SETSIZE || (*end != ',' && *end != '\0')) {
      CPU_ZERO(&cores);
      return cores;
    }
    CPU_SET(static_cast<int>(core), &cores);
    p = *end ? end + 1 : end;
  }
  return cores;
}

void RunThisThreadOn(const cpu_set_t& cores) {
  if (pthread_setaffinity_np(pthread_self(), sizeof cores, &cores) != 0)
    throw std::runtime_error("cannot run the thread on the cores asked for");
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  // Threads take the cores of the thread that makes them: the server's are made on the server's cores.
  cpu_set_t serverCores, clientCores;
  CPU_ZERO(&serverCores);
  if (argc > 4) {
    serverCores = Cores(argv[4]);
    sched_getaffinity(0, sizeof clientCores, &clientCores);
    CPU_AND(&serverCores, &serverCores, &clientCores);
    CPU_XOR(&clientCores, &clientCores, &serverCores);
  }
  if (rows < 16 || seconds <= 0 || runs < 1 ||
      (argc > 4 && (CPU_COUNT(&serverCores) == 0 || CPU_COUNT(&clientCores) == 0))) {
    std::fprintf(stderr, "uso: %s [pedidos >= 16] [segundos] [repetições >= 1] [núcleos do servidor, como 4,5]\n",
                 argv[0]);
    return 2;
  }
  if (argc > 4) RunThisThreadOn(serverCores);
  bench::RequestListDatabase db(rows);
  if (argc > 4) {
    RunThisThreadOn(clientCores);
    std::printf("servidor em %d núcleos (%s), clientes nos outros %d\n", CPU_COUNT(&serverCores), argv[4],
                CPU_COUNT(&clientCores));
  }
  // Each writer saves its own request, so that no save conflicts with another's.
  std::vector<bench::RequestSave> saves;
  {
    net::RpcClient client(db.ClientOptions());
    const net::RpcResponse r = client.Call("GetAuditoria", bench::ListArguments());
    if (r.IsError()) throw std::runtime_error(r.error->message);
    const db::DataPacket list = db::DecodeDataPacket(r.result.Bytes());
    for (const std::size_t row : bench::RequestSave::EditableRows(list, 16)) saves.emplace_back(list, row, "BENCH");
  }
  std::printf("%d pedidos, %.1f s por execução, mediana de %d execuções; gravações a cada %lld ms\n", rows, seconds,
              runs, static_cast<long long>(kWriterPause.count()));
  const RunFigures soloList = Medians(runs, [&] { return Run(db, saves, 1, 0, seconds); });
  const RunFigures soloWrite = Medians(runs, [&] { return Run(db, saves, 0, 1, seconds); });
  std::printf("sozinhos: lista %.2f/s; gravação mediana %.2f ms, p95 %.2f ms; WAL %.1f MB\n", soloList.listPerSecond,
              soloWrite.writeMedian, soloWrite.writeP95, WalMegabytes(db));
  std::printf("%-20s %12s %18s %16s %14s %10s\n", "listas + gravações", "lista/s cada", "x sozinha (>=0.8)",
              "gravação mediana", "p95 (<=5 ms)", "WAL");
  for (const int n : {1, 2, 4, 8, 16}) {
    const RunFigures f = Medians(runs, [&] { return Run(db, saves, n, n, seconds); });
    const double ratio = f.listPerSecond / soloList.listPerSecond;
    std::printf("%9d + %-8d %12.2f %17.2fx %13.2f ms %11.2f ms %7.1f MB%s\n", n, n, f.listPerSecond, ratio,
                f.writeMedian, f.writeP95, WalMegabytes(db), ratio >= 0.8 && f.writeP95 <= 5 ? "" : "  acima da meta");
    std::fflush(stdout);
  }
  return 0;
}
