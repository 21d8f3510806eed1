#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/RpcMessage.h"
#include "platform/net/TlsSettings.h"

namespace net {

// Receives each part of an answer that comes in parts (docs/protocol.md), in order, while its call waits.
using RpcPartHandler = std::function<void(const db::Variant& part)>;

// Makes one call on the connection being opened (no reconnecting); for RpcClientOptions::onConnect.
using RpcCallFunction = std::function<RpcResponse(const std::string& method, const db::VariantList& params)>;

struct RpcClientOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds callTimeout{30000};
  std::size_t maxMessage = kDefaultMaxMessage;  // largest call sent
  std::size_t maxAnswer = kDefaultMaxAnswer;    // largest answer read
  // Empty: plain TCP. Else TLS, and a server whose certificate is not signed by this CA or does not
  // name the host is refused (error -1 saying why) before anything is sent.
  TlsTrust tls;
  // Runs on every new connection before anything else is sent, e.g. to log in or to present a
  // session again; an error it answers fails the connection (and the call that needed it).
  std::function<std::optional<RpcError>(const RpcCallFunction& call)> onConnect;
};

// Synchronous MessagePack-RPC client. Calls are serialised; each one waits at most the call
// timeout. Failures never throw: they come back as error responses with a negative code, the
// connection is dropped, and the next call connects again.
class RpcClient {
 public:
  explicit RpcClient(RpcClientOptions options = {});
  ~RpcClient();
  RpcClient(const RpcClient&) = delete;
  RpcClient& operator=(const RpcClient&) = delete;

  // Changes host, port or timeouts; a changed host or port closes the connection.
  void SetOptions(const RpcClientOptions& options);
  RpcClientOptions Options() const;

  // Connects within the connect timeout; nothing on success, else why it failed.
  std::optional<RpcError> Connect();
  void Close();
  bool IsConnected() const;

  // Calls `method` with `params`, connecting first when needed, and waits for its answer. The parts
  // of an answer in parts go to `onPart` as they arrive, each one giving the call its timeout
  // anew; what onPart throws drops the connection and leaves the call. Parts to a call without
  // onPart drop the connection and fail it as an invalid answer.
  RpcResponse Call(const std::string& method, const db::VariantList& params, const RpcPartHandler& onPart = {});
  // Sends a notification (no answer is awaited); nothing on success, else why it failed.
  std::optional<RpcError> Notify(const std::string& method, const db::VariantList& params);

 private:
  struct Impl;
  std::optional<RpcError> ConnectLocked();
  std::optional<RpcError> OpenSocketLocked();
  RpcResponse CallLocked(const std::string& method, const db::VariantList& params, const RpcPartHandler& onPart);
  std::optional<RpcError> SendLocked(const std::string& bytes, std::chrono::steady_clock::time_point deadline);
  // Reads what the connection has within the deadline into the framer; why not, else.
  std::optional<RpcError> ReceiveLocked(std::chrono::steady_clock::time_point deadline);
  bool PeerClosedLocked();

  mutable std::mutex mutex_;
  RpcClientOptions options_;
  std::unique_ptr<Impl> impl_;
  std::uint32_t nextMsgid_ = 1;
};

}  // namespace net
