#include "platform/net/RpcClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <asio.hpp>
#include <cerrno>

#include "platform/db/Errors.h"
#include "platform/db/ReusedBuffer.h"
#include "platform/net/MessageFramer.h"
#include "platform/net/Transport.h"

namespace net {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

const char* kTimeoutText = "O servidor de aplicação não respondeu.";
const char* kLostText = "A conexão com o servidor de aplicação foi perdida.";
const char* kInvalidText = "Resposta inválida do servidor de aplicação.";

// The kernel rounds a socket's receive timeout up to its clock's tick, which is at most this.
constexpr std::chrono::milliseconds kTimeoutTick{10};

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// A part of the answer to `msgid`: parts of an abandoned call are passed over like any notification.
bool IsPartOf(const IncomingMessage& in, std::uint32_t msgid) {
  const auto& params = in.request.params;
  return in.kind == IncomingMessage::Kind::Request && in.request.notification && in.request.method == kPartNotice &&
         params.size() == 2 && params[0].Type() == db::VarType::Int &&
         params[0].AsInt() == static_cast<std::int64_t>(msgid);
}

}  // namespace

struct RpcClient::Impl {
  explicit Impl(std::size_t maxMessage) : framer(maxMessage) {}

  // Runs the handlers until `done` or the deadline. On the deadline the socket is closed and the
  // cancelled handlers are run out, since they refer to the caller's locals.
  bool RunUntil(const bool& done, Clock::time_point deadline) {
    // A context that ran out of work stays stopped, and run_one_until would then return 0 at once
    // without running the new operation's handler.
    io.restart();
    while (!done)
      if (io.run_one_until(deadline) == 0) break;
    if (done) return true;
    Drop();
    // Closing the socket only queues the handlers with an error. They must run before this
    // returns, or a later RunUntil would write through references to locals that are gone. The
    // restart is for a loop above that ended for lack of work.
    io.restart();
    io.run();
    return false;
  }

  void Drop() {
    asio::error_code ignored;
    if (stream) {
      stream->Socket().shutdown(tcp::socket::shutdown_both, ignored);
      stream->Socket().close(ignored);
    }
    resolver.cancel();
    connected = false;
    receiveTimeout = {};
  }

  // A plain socket blocks, and its receive timeout bounds a read that waits for the answer itself,
  // a little short of the call timeout, so the deadline is kept however the kernel rounds it.
  void SetReceiveTimeout(std::chrono::milliseconds callTimeout) {
    const auto timeout = callTimeout - 2 * kTimeoutTick;
    if (!stream || stream->Secure() || timeout == receiveTimeout) return;
    timeval tv{};
    if (timeout.count() > 0) {
      tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
      tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    }
    const bool set = ::setsockopt(stream->Socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
    receiveTimeout = set && timeout.count() > 0 ? timeout : std::chrono::milliseconds{};
  }

  asio::io_context io;
  std::optional<Transport> stream;  // made anew for each connection
  tcp::resolver resolver{io};
  MessageFramer framer;
  std::array<char, 64 * 1024> readBuffer;
  std::string outgoing;  // the bytes of the call being sent
  bool connected = false;
  std::chrono::milliseconds receiveTimeout{};  // 0: reads wait through poll
};

RpcClient::RpcClient(RpcClientOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>(options_.maxAnswer)) {}

RpcClient::~RpcClient() = default;

void RpcClient::SetOptions(const RpcClientOptions& options) {
  std::lock_guard lock(mutex_);
  const bool moved = options.host != options_.host || options.port != options_.port ||
                     options.maxMessage != options_.maxMessage || options.maxAnswer != options_.maxAnswer ||
                     options.tls.caFile != options_.tls.caFile || options.tls.serverName != options_.tls.serverName;
  options_ = options;
  if (moved) impl_->Drop();
  else if (impl_->connected) impl_->SetReceiveTimeout(options_.callTimeout);
}

RpcClientOptions RpcClient::Options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::optional<RpcError> RpcClient::Connect() {
  std::lock_guard lock(mutex_);
  return ConnectLocked();
}

void RpcClient::Close() {
  std::lock_guard lock(mutex_);
  impl_->Drop();
}

bool RpcClient::IsConnected() const {
  std::lock_guard lock(mutex_);
  return impl_->connected;
}

std::optional<RpcError> RpcClient::ConnectLocked() {
  if (auto err = OpenSocketLocked()) return err;
  if (!options_.onConnect) return std::nullopt;
  auto err = options_.onConnect([this](const std::string& method, const db::VariantList& params) {
    if (!impl_->connected) return RpcResponse::Failure(kErrConnectionLost, kLostText);
    return CallLocked(method, params, {});
  });
  if (err) impl_->Drop();
  return err;
}

std::optional<RpcError> RpcClient::OpenSocketLocked() {
  auto& im = *impl_;
  im.Drop();
  im.framer = MessageFramer(options_.maxAnswer);
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  const RpcError refused{kErrConnectFailed, "Não foi possível conectar ao servidor de aplicação em " + where + "."};
  const auto deadline = Clock::now() + options_.connectTimeout;
  std::shared_ptr<asio::ssl::context> tls;
  if (!options_.tls.IsEmpty()) {
    try {
      tls = ClientTlsContext(options_.tls);
    } catch (const db::Exception& e) {
      return RpcError{kErrConnectFailed, e.what()};
    }
  }
  im.stream.emplace(tcp::socket(im.io), tls.get());

  tcp::resolver::results_type endpoints;
  asio::error_code ec;
  const auto address = asio::ip::make_address(options_.host, ec);
  if (!ec) {
    endpoints = tcp::resolver::results_type::create(tcp::endpoint(address, options_.port), options_.host,
                                                    std::to_string(options_.port));
  } else {
    bool done = false;
    im.resolver.async_resolve(options_.host, std::to_string(options_.port),
                              [&](asio::error_code e, tcp::resolver::results_type r) {
                                ec = e;
                                endpoints = std::move(r);
                                done = true;
                              });
    if (!im.RunUntil(done, deadline)) {
      im.resolver.cancel();
      return refused;
    }
    if (ec) return refused;
  }

  bool done = false;
  asio::async_connect(im.stream->Socket(), endpoints, [&](asio::error_code e, const tcp::endpoint&) {
    ec = e;
    done = true;
  });
  if (!im.RunUntil(done, deadline) || ec) {
    im.Drop();
    return refused;
  }
  asio::error_code ignored;
  im.stream->Socket().set_option(tcp::no_delay(true), ignored);
  if (tls) {
    im.stream->VerifyServer(options_.tls.serverName.empty() ? options_.host : options_.tls.serverName);
    done = false;
    im.stream->AsyncHandshake(Transport::Handshake::client, [&](asio::error_code e) {
      ec = e;
      done = true;
    });
    if (!im.RunUntil(done, deadline) || ec) {
      const std::string why = im.stream->VerifyFailure();
      im.Drop();
      if (why.empty())
        return RpcError{
            kErrConnectFailed,
            "Não foi possível estabelecer a conexão segura (TLS) com o servidor de aplicação em " + where + "."};
      return RpcError{kErrConnectFailed, "O servidor de aplicação em " + where + " foi recusado: " + why +
                                             " (autoridade certificadora: " + options_.tls.caFile + ")."};
    }
  }
  if (!tls) {
    im.stream->Socket().native_non_blocking(false, ignored);  // asynchronous connecting left it non-blocking
    im.SetReceiveTimeout(options_.callTimeout);
  }
  im.connected = true;
  return std::nullopt;
}

// A connection the server closed while idle is noticed before a request is sent on it, so that
// the request can go out on a new connection instead of failing.
bool RpcClient::PeerClosedLocked() {
  char c;
  const auto r = ::recv(impl_->stream->Socket().native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return r >= 0 || !WouldBlock(errno);
}

std::optional<RpcError> RpcClient::SendLocked(const std::string& bytes, Clock::time_point deadline) {
  auto& im = *impl_;
  asio::error_code ec;
  // A plain call mostly fits the socket's buffer at once; only the rest waits on the loop.
  std::size_t sent = 0;
  const bool plain = !im.stream->Secure();
  if (plain) {
    const auto r = ::send(im.stream->Socket().native_handle(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (r < 0 && !WouldBlock(errno) && errno != EINTR) {
      im.Drop();
      return RpcError{kErrConnectionLost, kLostText};
    }
    sent = r > 0 ? static_cast<std::size_t>(r) : 0;
    if (sent == bytes.size()) return std::nullopt;
  }
  bool done = false;
  asio::async_write(*im.stream, asio::buffer(bytes.data() + sent, bytes.size() - sent),
                    [&](asio::error_code e, std::size_t) {
                      ec = e;
                      done = true;
                    });
  if (!im.RunUntil(done, deadline)) return RpcError{kErrTimeout, kTimeoutText};
  if (ec) {
    im.Drop();
    return RpcError{kErrConnectionLost, kLostText};
  }
  if (plain) im.stream->Socket().native_non_blocking(false, ec);  // the answer's read waits in the socket again
  return std::nullopt;
}

RpcResponse RpcClient::Call(const std::string& method, const db::VariantList& params, const RpcPartHandler& onPart) {
  std::lock_guard lock(mutex_);
  auto& im = *impl_;
  if (im.connected && PeerClosedLocked()) im.Drop();
  if (!im.connected)
    if (auto err = ConnectLocked()) return RpcResponse::Failure(err->code, err->message);
  return CallLocked(method, params, onPart);
}

RpcResponse RpcClient::CallLocked(const std::string& method, const db::VariantList& params,
                                  const RpcPartHandler& onPart) {
  auto& im = *impl_;
  const std::uint32_t msgid = nextMsgid_++;
  EncodeCall(msgid, method, params, im.outgoing);
  const bool tooLarge = im.outgoing.size() > options_.maxMessage;
  auto deadline = Clock::now() + options_.callTimeout;
  const auto failed = tooLarge ? std::nullopt : SendLocked(im.outgoing, deadline);
  db::EmptyForReuse(im.outgoing);  // a large save's bytes are let go
  if (tooLarge)
    return RpcResponse::Failure(kErrRequestTooLarge, "A chamada de " + method +
                                                         " excede o tamanho máximo de mensagem (" +
                                                         std::to_string(options_.maxMessage) + " bytes).");
  if (failed) return RpcResponse::Failure(failed->code, failed->message);

  for (;;) {
    std::string_view message;
    switch (im.framer.Next(message)) {
      case MessageFramer::Status::Message: {
        auto response = DecodeFramedResponse(message);
        if (response) im.framer.Release();
        if (!response) {
          const auto in = DecodeFramedIncoming(message);
          if (in.request.notification && in.request.method == kRefusedNotice && !in.request.params.empty() &&
              in.request.params[0].Type() == db::VarType::String) {
            im.Drop();
            return RpcResponse::Failure(kErrConnectFailed, in.request.params[0].AsString());
          }
          if (IsPartOf(in, msgid)) {
            if (!onPart) {
              im.Drop();
              return RpcResponse::Failure(kErrInvalidResponse,
                                          "A resposta de " + method + " veio em partes, que esta chamada não recebe.");
            }
            try {
              onPart(in.request.params[1]);
            } catch (...) {
              im.Drop();
              throw;
            }
            im.framer.Release();
            deadline = Clock::now() + options_.callTimeout;
            continue;
          }
          if (in.request.notification && in.kind != IncomingMessage::Kind::Invalid) continue;
          im.Drop();
          return RpcResponse::Failure(kErrInvalidResponse, kInvalidText);
        }
        if (response->msgid != msgid) continue;  // an answer to an abandoned call
        return std::move(*response);
      }
      case MessageFramer::Status::TooLarge:
        im.Drop();
        return RpcResponse::Failure(kErrInvalidResponse, "A resposta de " + method +
                                                             " excede o tamanho máximo de mensagem (" +
                                                             std::to_string(options_.maxAnswer) + " bytes).");
      case MessageFramer::Status::Invalid: im.Drop(); return RpcResponse::Failure(kErrInvalidResponse, kInvalidText);
      case MessageFramer::Status::NeedMore: break;
    }
    if (auto err = ReceiveLocked(deadline)) return RpcResponse::Failure(err->code, err->message);
  }
}

std::optional<RpcError> RpcClient::ReceiveLocked(Clock::time_point deadline) {
  auto& im = *impl_;
  asio::error_code ec;
  std::size_t n = 0;
  if (!im.stream->Secure()) {
    // A plain socket is waited on directly, with no trip through the loop: the read itself waits
    // while the receive timeout ends before the deadline, else one poll and one read.
    const int fd = im.stream->Socket().native_handle();
    bool readWaits = im.receiveTimeout.count() > 0;
    for (;;) {
      const auto left = deadline - Clock::now();
      readWaits = readWaits && left >= im.receiveTimeout + kTimeoutTick;
      if (!readWaits) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd ready{fd, POLLIN, 0};
        const int r = ms > 0 ? ::poll(&ready, 1, static_cast<int>(std::min<long long>(ms, 1 << 30))) : 0;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
          im.Drop();
          return RpcError{kErrConnectionLost, kLostText};
        }
        if (r == 0) {
          im.Drop();
          return RpcError{kErrTimeout, kTimeoutText};
        }
      }
      const auto got = ::recv(fd, im.readBuffer.data(), im.readBuffer.size(), readWaits ? 0 : MSG_DONTWAIT);
      if (got > 0) {
        n = static_cast<std::size_t>(got);
        break;
      }
      if (got == 0) {
        ec = asio::error::eof;
        break;
      }
      if (errno == EINTR) continue;
      if (!WouldBlock(errno)) {
        ec = asio::error_code(errno, asio::system_category());
        break;
      }
      readWaits = false;  // the receive timeout ran out, or the socket does not block: poll the rest
    }
  } else {
    bool done = false;
    im.stream->async_read_some(asio::buffer(im.readBuffer), [&](asio::error_code e, std::size_t got) {
      ec = e;
      n = got;
      done = true;
    });
    if (!im.RunUntil(done, deadline)) return RpcError{kErrTimeout, kTimeoutText};
  }
  if (ec) {
    im.Drop();
    return RpcError{kErrConnectionLost, kLostText};
  }
  im.framer.Feed(im.readBuffer.data(), n);
  return std::nullopt;
}

std::optional<RpcError> RpcClient::Notify(const std::string& method, const db::VariantList& params) {
  std::lock_guard lock(mutex_);
  auto& im = *impl_;
  std::string bytes;
  EncodeNotification(method, params, bytes);
  if (bytes.size() > options_.maxMessage)
    return RpcError{kErrRequestTooLarge, "A chamada de " + method + " excede o tamanho máximo de mensagem (" +
                                             std::to_string(options_.maxMessage) + " bytes)."};
  if (im.connected && PeerClosedLocked()) im.Drop();
  if (!im.connected)
    if (auto err = ConnectLocked()) return err;
  return SendLocked(bytes, Clock::now() + options_.callTimeout);
}

}  // namespace net
