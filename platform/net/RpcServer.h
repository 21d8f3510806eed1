#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/net/RpcMessage.h"

namespace net {

// A transport failure a person may be shown (a port that cannot be listened on, a bad address).
class ENetError : public db::Exception {
 public:
  using db::Exception::Exception;
};

struct RpcServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: the system picks a free port
  int threads = 4;         // handlers run on these; each thread runs one call at a time
  std::size_t maxMessage = kDefaultMaxMessage;  // largest request read
  std::size_t maxAnswer = kDefaultMaxAnswer;    // largest answer sent
};

// What a server keeps about one client connection while it is open: the handler may hang its own
// state on it (a login). The connection's calls run one at a time, so it needs no lock.
struct RpcPeer {
  std::shared_ptr<void> state;
};

// Answers one request. `worker` (0 .. threads-1) names the thread it runs on, so per-thread
// resources can be kept without locks. An exception it lets out becomes an internal error answer.
using RpcHandler = std::function<RpcResponse(const RpcRequest& request, int worker)>;
// The same, with the connection the request came on.
using RpcPeerHandler = std::function<RpcResponse(const RpcRequest& request, int worker, RpcPeer& peer)>;

// MessagePack-RPC server over TCP. Each connection's requests are answered on that connection in
// order; connections are served in parallel up to the number of threads. A message over the
// size limit or one that is not of this protocol closes its connection; the server keeps serving.
class RpcServer {
 public:
  RpcServer(RpcServerOptions options, RpcHandler handler);
  RpcServer(RpcServerOptions options, RpcPeerHandler handler);
  ~RpcServer();
  RpcServer(const RpcServer&) = delete;
  RpcServer& operator=(const RpcServer&) = delete;

  // Binds, listens and starts the threads. Throws ENetError when the address cannot be listened on.
  void Start();
  // Closes the listener and every connection, waits for running calls to end. Idempotent.
  void Stop() noexcept;
  bool Running() const { return running_; }
  // The port actually listened on (the chosen one when 0 was asked); 0 before Start.
  std::uint16_t Port() const { return port_; }
  const std::string& Address() const { return options_.address; }

 private:
  struct Impl;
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
