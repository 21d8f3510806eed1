// Round trip of a trivial operation through the application server against a raw loopback TCP
// echo of the same bytes; the RPC benchmark reports its time as a ratio to the echo's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/BenchSession.h"
#include "bench/net/LoopbackEcho.h"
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

void BM_RawLoopbackEcho(benchmark::State& state) {
  bench::LoopbackEcho echo(RequestBytes());
  const auto start = Clock::now();
  for (auto _ : state) echo.RoundTrip();
  gRawNsPerTrip =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * echo.Bytes() * 2));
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
