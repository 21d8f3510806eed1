#pragma once
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/net/TlsSettings.h"

namespace net {

// The TLS context of a server's identity. Throws ENetError naming the file that cannot be used,
// or saying that the key is not the certificate's.
std::shared_ptr<asio::ssl::context> ServerTlsContext(const TlsIdentity& identity);
// The TLS context of a client that trusts only the CA of `trust`. Throws ENetError naming the file
// when it cannot be used.
std::shared_ptr<asio::ssl::context> ClientTlsContext(const TlsTrust& trust);
// Throws ENetError when the server may not listen on `address` as configured: anything but a
// loopback address needs a TLS identity, unless `insecure` says plain TCP is wanted there.
void CheckListening(const asio::ip::address& address, const TlsIdentity& identity, bool insecure);
// Sends the notification ["Recusado", [text]] on a plain connection and closes it. The few bytes fit
// a new socket's send buffer, so writing them does not wait on the peer.
void SendRefusal(asio::ip::tcp::socket& socket, const std::string& text);

// A connection's byte stream: a plain TCP socket, or TLS over it, with the same asynchronous reads
// and writes either way (asio::async_write and async_read_some take it as they take a socket).
class Transport {
 public:
  using executor_type = asio::ip::tcp::socket::executor_type;
  using Handshake = asio::ssl::stream_base::handshake_type;

  // Plain when `tls` is null.
  Transport(asio::ip::tcp::socket socket, asio::ssl::context* tls);

  bool Secure() const { return tls_.has_value(); }
  // The TCP socket underneath: connect, options, shutdown and close go to it.
  asio::ip::tcp::socket& Socket() { return tls_ ? tls_->next_layer() : *plain_; }
  executor_type get_executor() { return Socket().get_executor(); }

  // A client's name for the server: sent to it (SNI) and required of its certificate, which must
  // also chain to the context's CA. For a client stream only, before the handshake.
  void VerifyServer(const std::string& name);
  // Why a client's handshake failed in a person's words: the certificate's fault when verification
  // refused it, else empty.
  std::string VerifyFailure();

  // Runs the TLS handshake, as client or server; a plain stream completes at once without error.
  // A server whose peer begins with anything but a TLS handshake sends it the refusal saying that
  // only TLS is spoken, closes, and completes with an error.
  void AsyncHandshake(Handshake side, std::function<void(asio::error_code)> done);
  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    if (tls_) return tls_->async_read_some(buffers, std::forward<Handler>(handler));
    plain_->async_read_some(buffers, std::forward<Handler>(handler));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    if (tls_) return tls_->async_write_some(buffers, std::forward<Handler>(handler));
    plain_->async_write_some(buffers, std::forward<Handler>(handler));
  }

 private:
  std::optional<asio::ip::tcp::socket> plain_;
  std::optional<asio::ssl::stream<asio::ip::tcp::socket>> tls_;
};

}  // namespace net
