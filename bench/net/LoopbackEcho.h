/*
 * Measures what the kernel's TCP path alone costs. The constructor starts a listener on a free
 * loopback port, hands it to a thread and connects to it. After that, RoundTrip runs on the
 * caller's thread while the other thread echoes. Both sides count bytes from the same message
 * size, since nothing on the wire marks where a message ends.
 */
#pragma once
// A raw loopback TCP echo: the floor of any call's round trip. A thread sends back every message of
// the given size it reads; RoundTrip sends one and reads it back.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

class LoopbackEcho {
 public:
  explicit LoopbackEcho(std::string message) : message_(std::move(message)), back_(message_.size(), '\0') {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(0);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot listen on loopback");
    // The socket already listens, so the connect below can complete before this thread reaches
    // accept. Only one peer is ever taken.
    echo_ = std::thread([this, listener, size = message_.size()] {
      const int c = accept(listener, nullptr, nullptr);
      close(listener);
      NoDelay(c);
      std::string buf(size, '\0');
      while (ReadAll(c, buf.data(), buf.size())) send(c, buf.data(), buf.size(), MSG_NOSIGNAL);
      close(c);
    });
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // getsockname left the chosen port in network byte order, so it is passed on without htons.
    const sockaddr_in to = LoopbackAddress(a.sin_port);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
      throw std::runtime_error("cannot connect to the echo");
    NoDelay(fd_);
  }
  ~LoopbackEcho() {
    // The shutdown makes the echo thread's recv return 0, which ends its loop; without that, join
    // would wait forever.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    echo_.join();
  }
  LoopbackEcho(const LoopbackEcho&) = delete;
  LoopbackEcho& operator=(const LoopbackEcho&) = delete;

  void RoundTrip() {
    send(fd_, message_.data(), message_.size(), MSG_NOSIGNAL);
    if (!ReadAll(fd_, back_.data(), back_.size())) throw std::runtime_error("echo failed");
  }
  std::size_t Bytes() const { return message_.size(); }

 private:
  static sockaddr_in LoopbackAddress(in_port_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = port;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static void NoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  static bool ReadAll(int fd, char* buf, std::size_t n) {
    // TCP may deliver a message in pieces: 60 bytes can arrive as 40 and then 20, so reading
    // continues until n.
    for (std::size_t got = 0; got < n;) {
      const auto r = recv(fd, buf + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  std::string message_, back_;
  int fd_ = -1;
  std::thread echo_;
};

}  // namespace bench
