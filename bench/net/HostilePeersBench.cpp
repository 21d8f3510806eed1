// A normal client's round trip while the server holds 5,000 idle connections, 200 peers stuck
// half-way through a message and 16 peers that asked for a 23 MiB answer and never read it; and
// the process's resident memory before, while and after the non-readers are dropped.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/RpcClient.h"
#include "platform/net/RpcMessage.h"
#include "platform/net/RpcServer.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kHugeAnswer = 23 << 20;

// The peak resident memory of the process so far (VmHWM), in MiB.
double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  while (status >> key)
    if (key == "VmHWM:") {
      status >> kib;
      break;
    }
  return kib / 1024;
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

int Connect(std::uint16_t port, int receiveBuffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBuffer) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string Request(const std::string& method) {
  net::RpcRequest r;
  r.msgid = 1;
  r.method = method;
  return net::EncodeRequest(r);
}

void BM_RoundTripBesideHostilePeers(benchmark::State& state) {
  net::RpcServerOptions o;
  o.maxAnswer = 2 * kHugeAnswer;
  o.limits.sendDeadline = 2s;
  o.limits.maxConnectionsPerAddress = o.limits.maxConnections;  // every peer here comes from loopback
  net::RpcServer server(o, [](const net::RpcRequest& r, int) {
    net::RpcResponse out;
    out.result = r.method == "Huge" ? db::Variant(std::string(kHugeAnswer, 'h')) : db::Variant("ok");
    return out;
  });
  server.Start();
  const double base = ResidentMiB();

  std::vector<int> peers;
  for (int i = 0; i < 5000; ++i) peers.push_back(Connect(server.Port()));
  const std::string half = Request("Echo").substr(0, 5);
  for (int i = 0; i < 200; ++i) {
    const int fd = Connect(server.Port());
    send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    peers.push_back(fd);
  }
  const std::string huge = Request("Huge");
  for (int i = 0; i < 16; ++i) {
    const int fd = Connect(server.Port(), 4096);
    send(fd, huge.data(), huge.size(), MSG_NOSIGNAL);
    peers.push_back(fd);
  }
  std::this_thread::sleep_for(1s);  // the answers are built and stuck
  const double holding = ResidentMiB();

  net::RpcClientOptions co;
  co.port = server.Port();
  net::RpcClient client(co);
  for (auto _ : state) {
    auto r = client.Call("Echo", {});
    if (r.IsError()) state.SkipWithError(r.error->message.c_str());
  }
  std::this_thread::sleep_for(3s);  // past the send deadline: the non-readers are dropped
  state.counters["rss_base_MiB"] = base;
  state.counters["rss_hostile_MiB"] = holding;
  state.counters["rss_after_deadline_MiB"] = ResidentMiB();
  state.counters["rss_peak_MiB"] = PeakMiB();
  for (int fd : peers)
    if (fd >= 0) close(fd);
}
BENCHMARK(BM_RoundTripBesideHostilePeers)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
