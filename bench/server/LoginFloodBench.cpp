// bench_login_flood [calls] [flooders]: an ordinary call's 95th percentile (GetAuditoria of a day's
// few requests, logged in) quiet and while 32 connections that never log in loop wrong logins, each
// under an operator code of its own, as a guesser that dodges the wait would; and the server's
// resident memory above idle meanwhile. Goals: at most 2x the quiet figure, 100 MiB above idle.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/RequestListDatabase.h"
#include "platform/net/RpcClient.h"

namespace {

using bench::Clock;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The 95th percentile of `calls` ordinary calls, in milliseconds.
double P95(net::RpcClient& client, int calls, const db::VariantList& args) {
  std::vector<double> times;
  for (int i = 0; i < calls; ++i) {
    const auto start = Clock::now();
    const auto r = client.Call("GetAuditoria", args);
    times.push_back(bench::Seconds(start) * 1000);
    if (r.IsError()) {
      std::fprintf(stderr, "GetAuditoria falhou: %s\n", r.error->message.c_str());
      std::exit(1);
    }
  }
  const auto at = times.begin() + static_cast<std::ptrdiff_t>(times.size() * 95 / 100);
  std::nth_element(times.begin(), at, times.end());
  return *at;
}

void Line(const char* what, double figure, const char* unit, double goal, double goalFigure) {
  std::printf("%-58s %9.3f %s (meta <= %.0f %s)%s\n", what, figure, unit, goal, unit,
              goalFigure <= goal ? "" : "  acima da meta");
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int flooders = argc > 2 ? std::atoi(argv[2]) : 32;
  bench::RequestListDatabase database(20);
  net::RpcClient client(database.ClientOptions());
  const auto args = bench::ListArguments();
  P95(client, 200, args);  // warm: statements prepared, pages cached
  const double idle = ResidentMiB();
  const double quiet = P95(client, calls, args);

  std::atomic<bool> stop{false};
  std::atomic<long> logins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < flooders; ++t)
    threads.emplace_back([&, t] {
      net::RpcClientOptions o;
      o.port = database.Server().Port();
      o.callTimeout = std::chrono::minutes(2);
      net::RpcClient guesser(o);
      for (long i = 0; !stop; ++i) {
        guesser.Call("Login", {db::Variant(bench::kBranch),
                               db::Variant("G" + std::to_string(t) + "-" + std::to_string(i)), db::Variant("errada")});
        ++logins;
      }
    });
  double peak = idle;
  std::thread sampler([&] {
    while (!stop) {
      peak = std::max(peak, ResidentMiB());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the flood at its height
  const long before = logins;
  const auto floodStart = Clock::now();
  const double flooded = P95(client, calls, args);
  const double loginsPerSecond = static_cast<double>(logins - before) / bench::Seconds(floodStart);
  stop = true;
  for (auto& t : threads) t.join();
  sampler.join();

  std::printf(
      "GetAuditoria p95 sem carga: %.3f ms; com %d conexões sem login repetindo Login: %.3f ms "
      "(%.0f logins por segundo)\n",
      quiet, flooders, flooded, loginsPerSecond);
  Line("GetAuditoria p95 com logins em massa / sem carga", flooded / quiet, "x", 2, flooded / quiet);
  std::printf("memória do servidor: ociosa %.1f MiB, pico com logins em massa %.1f MiB\n", idle, peak);
  Line("memória do servidor acima da ociosa", peak - idle, "MiB", 100, peak - idle);
  return 0;
}
