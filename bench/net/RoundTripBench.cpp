// Round trip of a trivial operation through the application server against a raw loopback TCP
// echo of the same bytes; the RPC benchmark reports its time as a ratio to the echo's.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/BenchSession.h"
#include "platform/net/RpcClient.h"
#include "platform/net/RpcMessage.h"
#include "server/AppServer.h"
#include "tests/platform/net/TestCertificates.h"

namespace {

using Clock = std::chrono::steady_clock;

// The request bytes both benchmarks move: a two-text call like GetDtAudit(CDFILIAL, NRAUDITORIA).
const db::VariantList kParams = {"0001", "0000000042"};

std::string RequestBytes() {
  net::RpcRequest r;
  r.msgid = 1;
  r.method = "MXT04400.rdmPedidoInsp.Echo";
  r.params = kParams;
  return net::EncodeRequest(r);
}

double gRawNsPerTrip = 0;

int Loopback(int fd, bool listen) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listen) {
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  }
  return ntohs(a.sin_port);
}

bool ReadAll(int fd, char* buf, std::size_t n) {
  for (std::size_t got = 0; got < n;) {
    const auto r = recv(fd, buf + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

void BM_RawLoopbackEcho(benchmark::State& state) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int port = Loopback(listener, true);
  const std::string bytes = RequestBytes();
  std::thread echo([&] {
    const int c = accept(listener, nullptr, nullptr);
    int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string buf(bytes.size(), '\0');
    while (ReadAll(c, buf.data(), buf.size())) send(c, buf.data(), buf.size(), MSG_NOSIGNAL);
    close(c);
  });
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string back(bytes.size(), '\0');
  const auto start = Clock::now();
  for (auto _ : state) {
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (!ReadAll(fd, back.data(), back.size())) state.SkipWithError("echo failed");
  }
  gRawNsPerTrip =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  close(fd);
  echo.join();
  close(listener);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size() * 2));
}
BENCHMARK(BM_RawLoopbackEcho)->UseRealTime();

// The embedded server over a database in a temporary folder, with an Echo operation; over TLS when
// given an identity.
struct EmbeddedServer {
  explicit EmbeddedServer(net::TlsIdentity tls = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt04400-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    server::AppServerOptions o;
    o.databasePath = folder + "/bench.db";
    o.tls = std::move(tls);
    app = std::make_unique<server::AppServer>(o);
    app->Operations().Register("Echo", server::ArgSchema::Any(),
                               [](server::CallContext&, server::Args& a) { return a[0]; });
    app->Operations().Register(
        "EchoRead", server::ArgSchema::Any(), [](server::CallContext&, server::Args& a) { return a[0]; },
        server::Access::Read);
    app->Start();
  }
  ~EmbeddedServer() {
    app->Stop();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::unique_ptr<server::AppServer> app;
};

void RpcRoundTrip(benchmark::State& state, const char* operation, bool tls = false) {
  const auto& certificates = nettest::TestCertificates::ForThisRun();
  EmbeddedServer s(tls ? certificates.Server() : net::TlsIdentity{});
  net::RpcClientOptions o;
  o.port = s.app->Port();
  if (tls) o.tls = certificates.Trust();
  bench::LogInAsBenchOperator(s.app->DatabasePath(), o);
  net::RpcClient client(o);
  const std::string method = std::string("MXT04400.rdmPedidoInsp.") + operation;
  if (client.Call(method, kParams).IsError()) state.SkipWithError("call failed");
  const auto start = Clock::now();
  for (auto _ : state) {
    auto r = client.Call(method, kParams);
    benchmark::DoNotOptimize(r);
  }
  const double ns =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  if (gRawNsPerTrip > 0) state.counters["x_raw_echo"] = ns / gRawNsPerTrip;
}

// Every call runs in its own write transaction (BEGIN IMMEDIATE ... COMMIT).
void BM_RpcRoundTripWriteTransaction(benchmark::State& state) { RpcRoundTrip(state, "Echo"); }
BENCHMARK(BM_RpcRoundTripWriteTransaction)->UseRealTime();

// The same with a read transaction.
void BM_RpcRoundTripReadTransaction(benchmark::State& state) { RpcRoundTrip(state, "EchoRead"); }
BENCHMARK(BM_RpcRoundTripReadTransaction)->UseRealTime();

// The read transaction's round trip over TLS (the handshake is made once, before the timing).
void BM_RpcRoundTripReadTransactionOverTls(benchmark::State& state) { RpcRoundTrip(state, "EchoRead", true); }
BENCHMARK(BM_RpcRoundTripReadTransactionOverTls)->UseRealTime();

}  // namespace
