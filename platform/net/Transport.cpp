/*
 * Decides how a TCP connection is secured, on the server and on the client, and turns what goes
 * wrong into messages a person can read. The two context builders load certificate files into
 * OpenSSL settings, from which a Transport makes its TLS stream; without a context it wraps the
 * bare socket. On a client, VerifyServer has to come before AsyncHandshake, and VerifyFailure
 * explains the outcome afterwards. On a server, AsyncHandshake peeks at the first byte and hands a
 * peer that is not speaking TLS to SendRefusal.
 */
#include "platform/net/Transport.h"

#include <array>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/net/RpcMessage.h"
#include "platform/net/RpcServer.h"

namespace net {

namespace {

// OpenSSL's reason for the last failure, for a message.
std::string Reason(const asio::error_code& ec) {
  std::string text = ec.message();
  return text.empty() ? "erro desconhecido" : text;
}

}  // namespace

// Both files are required here, so a caller that wants plain TCP must not ask for a context at
// all.
std::shared_ptr<asio::ssl::context> ServerTlsContext(const TlsIdentity& identity) {
  if (identity.certificateFile.empty() || identity.keyFile.empty())
    throw ENetError(identity.certificateFile.empty() ? "Falta o certificado TLS do servidor (a chave foi informada)."
                                                     : "Falta a chave TLS do servidor (o certificado foi informado).");
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
  context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
  // NOTE: no session tickets: a client checks whether an idle connection was closed by peeking at
  // its socket, and a ticket arriving unasked would look like the server's last words.
  SSL_CTX_set_num_tickets(context->native_handle(), 0);
  // The ticket count above governs TLS 1.3 only. This option turns off the tickets of TLS 1.2, and
  // alone it would still let 1.3 send stateful ones, so both are needed.
  SSL_CTX_set_options(context->native_handle(), SSL_OP_NO_TICKET);
  asio::error_code ec;
  // The certificate goes in before the key because OpenSSL compares a key with the certificate
  // already loaded; that comparison gives the mismatch reported below.
  context->use_certificate_chain_file(identity.certificateFile, ec);
  if (ec)
    throw ENetError("Não foi possível usar o certificado TLS \"" + identity.certificateFile + "\" (" + Reason(ec) +
                    ").");
  context->use_private_key_file(identity.keyFile, asio::ssl::context::pem, ec);
  // The category is checked first because ERR_GET_REASON only makes sense on a packed OpenSSL
  // code, not on a system error number.
  if (ec && ec.category() == asio::error::get_ssl_category() &&
      ERR_GET_REASON(ec.value()) == X509_R_KEY_VALUES_MISMATCH)
    throw ENetError("A chave TLS \"" + identity.keyFile + "\" não é a do certificado \"" + identity.certificateFile +
                    "\".");
  if (ec) throw ENetError("Não foi possível usar a chave TLS \"" + identity.keyFile + "\" (" + Reason(ec) + ").");
  return context;
}

std::shared_ptr<asio::ssl::context> ClientTlsContext(const TlsTrust& trust) {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
  context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
  asio::error_code ec;
  context->load_verify_file(trust.caFile, ec);
  if (ec)
    throw ENetError("Não foi possível usar a autoridade certificadora \"" + trust.caFile + "\" (" + Reason(ec) + ").");
  // Makes the handshake fail when the server's chain does not lead to the CA loaded above. The
  // server's name is not checked by this; VerifyServer adds that for each connection.
  context->set_verify_mode(asio::ssl::verify_peer);
  return context;
}

void CheckListening(const asio::ip::address& address, const TlsIdentity& identity, bool insecure) {
  if (address.is_loopback() || !identity.IsEmpty() || insecure) return;
  throw ENetError("Escutar em " + address.to_string() +
                  ", fora da máquina local, pede TLS: informe o certificado e a chave do servidor, ou inicie-o "
                  "como inseguro de propósito (--insecure).");
}

void SendRefusal(asio::ip::tcp::socket& socket, const std::string& text) {
  RpcRequest notice;
  notice.notification = true;
  notice.method = kRefusedNotice;
  notice.params = {db::Variant(text)};
  asio::error_code ignored;
  // Non-blocking, so that neither the write nor the draining loop below can wait on the peer.
  socket.non_blocking(true, ignored);
  asio::write(socket, asio::buffer(EncodeRequest(notice)), ignored);
  socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  // Unread bytes at the close would reset the connection, and the peer could lose the notice.
  std::array<char, 4096> unread;
  // Stops at zero bytes: nothing more has arrived yet, the peer closed, or the read failed.
  while (socket.read_some(asio::buffer(unread), ignored) > 0) {}
  socket.close(ignored);
}

Transport::Transport(asio::ip::tcp::socket socket, asio::ssl::context* tls) {
  // Exactly one of the two optionals is filled, and Socket() relies on that when it dereferences
  // plain_.
  if (tls) tls_.emplace(std::move(socket), *tls);
  else plain_.emplace(std::move(socket));
}

void Transport::AsyncHandshake(Handshake side, std::function<void(asio::error_code)> done) {
  // Posted rather than called, so `done` never runs inside this call, the same as on the TLS
  // paths.
  if (!tls_) return asio::post(get_executor(), [done = std::move(done)] { done({}); });
  // The client speaks first, so it has no byte to inspect before starting.
  if (side == Handshake::client) return tls_->async_handshake(side, std::move(done));
  // The server looks at the first byte: a TLS handshake record begins with 22. A client speaking
  // plain MessagePack-RPC is told what is missing at once instead of waiting out the deadline.
  Socket().async_wait(asio::ip::tcp::socket::wait_read, [this, done = std::move(done)](asio::error_code ec) {
    constexpr unsigned char kHandshakeRecord = 22;
    unsigned char first = 0;
    // Peeking leaves the byte in the socket, where OpenSSL still needs it as the start of the
    // handshake. A peer that closed without sending shows up here as an error.
    if (!ec) Socket().receive(asio::buffer(&first, 1), asio::ip::tcp::socket::message_peek, ec);
    if (ec) return done(ec);
    // A MessagePack-RPC request is an array of four, whose short form begins with 0x94 (148), so
    // it cannot be mistaken for 22.
    if (first != kHandshakeRecord) {
      SendRefusal(Socket(),
                  "O servidor de aplicação só aceita conexões seguras (TLS); configure a autoridade certificadora "
                  "que assinou o certificado dele.");
      return done(asio::error::no_protocol_option);
    }
    tls_->async_handshake(Handshake::server, std::move(done));
  });
}

void Transport::VerifyServer(const std::string& name) {
  if (!tls_) return;
  SSL* ssl = tls_->native_handle();
  asio::error_code ec;
  asio::ip::make_address(name, ec);
  if (ec) {
    SSL_set_tlsext_host_name(ssl, name.c_str());
    SSL_set1_host(ssl, name.c_str());
  } else {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str());
  }
}

std::string Transport::VerifyFailure() {
  if (!tls_) return {};
  const long result = SSL_get_verify_result(tls_->native_handle());
  switch (result) {
    // Also the result when the handshake failed for a reason other than the certificate, such as a
    // dropped connection, so the caller needs its own message for an empty answer.
    case X509_V_OK: return {};
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return "o certificado é de outro servidor";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return "o certificado não foi assinado pela autoridade certificadora configurada";
    case X509_V_ERR_CERT_HAS_EXPIRED: return "o certificado venceu";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "o certificado ainda não é válido";
    default: return std::string("o certificado não foi aceito (") + X509_verify_cert_error_string(result) + ")";
  }
}

}  // namespace net
