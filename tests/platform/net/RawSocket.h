#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/MessageFramer.h"
#include "platform/net/RpcMessage.h"

namespace nettest {

// The bytes of a request, as a peer sends them.
inline std::string Request(std::uint32_t msgid, const std::string& method, const db::VariantList& params = {}) {
  net::RpcRequest r;
  r.msgid = msgid;
  r.method = method;
  r.params = params;
  return net::EncodeRequest(r);
}

// A plain blocking TCP connection for sending a server arbitrary bytes; every read gives up
// after the timeout, so a server that misbehaves fails the test instead of hanging it.
class RawSocket {
 public:
  explicit RawSocket(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5))
      : framer_(64 * 1024 * 1024) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("connect failed");
    timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  ~RawSocket() { ::close(fd_); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  // Sends the bytes; false when the peer closed before all of them went out.
  bool Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Ends the sending side: the server reads end-of-stream after what was sent.
  void ShutdownSend() { ::shutdown(fd_, SHUT_WR); }

  // The next whole message from the server; nothing when it closed or the timeout passed first.
  std::optional<std::string> ReadMessage() {
    for (;;) {
      std::string_view m;
      if (framer_.Next(m) == net::MessageFramer::Status::Message) return std::string(m);
      char buf[65536];
      const auto n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      framer_.Feed(buf, static_cast<std::size_t>(n));
    }
  }

  // True when the server closes the connection (unread answers are skipped) before the timeout.
  bool WaitClosed() {
    for (;;) {
      char buf[65536];
      const auto n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int fd_ = -1;
  net::MessageFramer framer_;
};

}  // namespace nettest
