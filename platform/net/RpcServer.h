#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/net/RpcMessage.h"
#include "platform/net/TlsSettings.h"

namespace net {

// A transport failure a person may be shown (a port that cannot be listened on, a bad address).
class ENetError : public db::Exception {
 public:
  using db::Exception::Exception;
};

// Thrown by a handler running on an event loop (a worker below RpcServerOptions::threads) when the
// call cannot go on without waiting, for a lock another connection holds, before it changed
// anything: the server runs the call again on a waiting thread, where waiting holds up no other
// connection. Elsewhere it fails the call as an internal error.
class ECallMustWait : public std::exception {
 public:
  const char* what() const noexcept override { return "a chamada precisa esperar"; }
};

// What a connection may do before the handler accepted its peer (RpcPeer::state still null, as
// before a login): it may only log in, so it gets small messages, few of them, and caps of its own
// below the general ones, so that peers nobody knows cannot fill the server.
struct StrangerLimits {
  std::size_t maxMessage = 4096;  // largest request read
  std::size_t maxMessages = 16;   // requests read; the next closes the connection
  std::size_t maxConnections = 1000;
  std::size_t maxConnectionsPerAddress = 64;
};

// What one peer may hold of the server, so that idle, slow or non-reading peers cannot starve it.
struct ConnectionLimits {
  // A connection with no message begun for this long is closed.
  std::chrono::milliseconds idleTimeout = std::chrono::minutes(30);
  // A message begun must arrive whole within this (a peer sending a byte a second is dropped).
  std::chrono::milliseconds messageDeadline = std::chrono::seconds(30);
  // An answer must be taken by the peer within this; one that does not read is dropped, and with
  // it the answer it pinned. A connection holds at most one unsent answer (it reads on only after
  // its answer went out), so the unsent bytes per connection are at most maxAnswer, for this long.
  std::chrono::milliseconds sendDeadline = std::chrono::seconds(60);
  // Connections open at once, in total and from one address; one more is told so and closed.
  std::size_t maxConnections = 10000;
  std::size_t maxConnectionsPerAddress = 1000;
  // None: a connection is held to the limits above alone, whatever its peer's state.
  std::optional<StrangerLimits> strangers;
};

struct RpcServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: the system picks a free port
  int threads = 4;         // event loops; each connection stays on one and its calls run there
  // Calls that may take long (a whole list) run on these threads instead, so a short call of
  // another connection of the same loop never waits behind one.
  int longThreads = 2;
  std::function<bool(const RpcRequest&)> isLongCall;
  // Calls that must wait (ECallMustWait) run on these, apart from the long ones, so they never queue
  // behind a list.
  int waitingThreads = 2;
  // Logins run on these alone, at most this many at once, so that their password hashes (each of
  // its own memory) never take the other calls' threads nor grow the server's memory without bound.
  int loginThreads = 1;
  std::function<bool(const RpcRequest&)> isLoginCall;
  std::size_t maxMessage = kDefaultMaxMessage;  // largest request read
  std::size_t maxAnswer = kDefaultMaxAnswer;    // largest answer sent
  ConnectionLimits limits;
  // Empty: plain TCP, which Start refuses on an address other than loopback unless `insecure`.
  TlsIdentity tls;
  bool insecure = false;
};

class AnswerParts;

// What a server keeps about one client connection while it is open: the handler may hang its own
// state on it (a login). The connection's calls run one at a time, so it needs no lock.
struct RpcPeer {
  // Null until the handler accepts the peer; until then the connection is held to the stranger
  // limits, when the server has them.
  std::shared_ptr<void> state;
  // Set by the handler when the client asked for answers in parts; from then on each long call of
  // the connection finds `parts` set while it runs. Short calls and notifications never get them:
  // their thread is the one that writes the parts.
  bool takesParts = false;
  AnswerParts* parts = nullptr;
};

// Answers one request. `worker` (0 .. threads+longThreads+waitingThreads+loginThreads-1: loops, then
// long-call threads, then waiting ones, then login ones) names the thread it runs on, so
// per-thread resources can be kept without locks. An exception it lets out becomes an internal error answer.
using RpcHandler = std::function<RpcResponse(const RpcRequest& request, int worker)>;
// The same, with the connection the request came on.
using RpcPeerHandler = std::function<RpcResponse(const RpcRequest& request, int worker, RpcPeer& peer)>;

// MessagePack-RPC server over TCP. Each connection's requests are answered on that connection in
// order. A connection is served by one event loop thread for its life, so a short call is read,
// run and answered on one thread without waking another; long calls go to their own threads, and
// calls whose handler throws ECallMustWait on a loop to others. A message over the size limit or one that is
// not of this protocol closes its connection; the server keeps serving.
// A connection over the caps gets the notification ["Recusado", [text]] and is closed (over TLS it
// is only closed: the notice would come before the handshake). With a TLS identity every
// connection begins with the TLS handshake, within the message deadline. A connection whose peer the
// handler has not accepted is held to the stranger limits, when set: over them it is closed.
class RpcServer {
 public:
  RpcServer(RpcServerOptions options, RpcHandler handler);
  RpcServer(RpcServerOptions options, RpcPeerHandler handler);
  ~RpcServer();
  RpcServer(const RpcServer&) = delete;
  RpcServer& operator=(const RpcServer&) = delete;

  // Binds, listens and starts the threads. Throws ENetError when the address cannot be listened on,
  // needs TLS that is not configured, or the TLS files cannot be used.
  void Start();
  // Closes the listener and every connection, waits for running calls to end. Idempotent.
  void Stop() noexcept;
  bool Running() const { return running_; }
  // The port actually listened on (the chosen one when 0 was asked); 0 before Start.
  std::uint16_t Port() const { return port_; }
  const std::string& Address() const { return options_.address; }

 private:
  struct Impl;
  struct Connections;
  class Session;
  void Accept();

  RpcServerOptions options_;
  RpcPeerHandler handler_;
  std::unique_ptr<Impl> impl_;
  std::vector<std::thread> threads_;
  std::uint16_t port_ = 0;
  bool running_ = false;
};

}  // namespace net
