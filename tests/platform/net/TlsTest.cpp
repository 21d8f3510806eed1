/*
 * Connects the library's RPC client and server over TLS and checks who is served, what text a
 * refused person reads, and that a refused call never reaches the handler. The fixture's server
 * uses the certificates shared by the whole test program, which the openssl program makes on first
 * use. Tests that need other server options, or a server without TLS, build their own beside it.
 * Expected messages are compared as text, so a change of wording in the library shows up here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "platform/net/RpcClient.h"
#include "platform/net/RpcServer.h"
#include "tests/platform/net/RawSocket.h"
#include "tests/platform/net/TestCertificates.h"

namespace {

// An echo server over TLS with the test certificates, counting the calls that reach it.
class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net::RpcServerOptions o;
    // The first test to get here has the certificates made; if that fails, the exception ends
    // SetUp and the test with it.
    o.tls = Certificates().Server();
    server_ = std::make_unique<net::RpcServer>(o, [this](const net::RpcRequest& r, int) {
      ++calls_;
      net::RpcResponse out;
      out.result = r.params.empty() ? db::Variant() : r.params[0];
      return out;
    });
    server_->Start();
  }

  net::RpcClient Client(net::TlsTrust trust, const std::string& host = "127.0.0.1") const {
    net::RpcClientOptions o;
    o.host = host;
    o.port = server_->Port();
    o.tls = std::move(trust);
    return net::RpcClient(o);
  }

  static const nettest::TestCertificates& Certificates() { return nettest::TestCertificates::ForThisRun(); }

  std::unique_ptr<net::RpcServer> server_;
  // Raised on the server's threads and read by the test, hence atomic.
  std::atomic<int> calls_{0};
};

TEST_F(TlsTest, ClientTrustingTheServersCaIsServedAndReconnects) {
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    auto client = Client(Certificates().Trust(), host);
    // A TLS record holds at most 16384 bytes of data, so the 100000-byte parameter has to cross in
    // at least seven and be put together again.
    const auto r = client.Call("Echo", {db::Variant("Concluído OK"), db::Variant(std::string(100000, 'x'))});
    ASSERT_FALSE(r.IsError()) << host << ": " << r.error->message;
    EXPECT_EQ(r.result, db::Variant("Concluído OK"));
    // After Close the same client object must connect by itself on the next call. Two hosts with
    // two calls each give the 4 counted below.
    client.Close();
    EXPECT_EQ(client.Call("Echo", {db::Variant(42)}).result, db::Variant(42)) << "a new handshake";
  }
  EXPECT_EQ(calls_, 4);
}

TEST_F(TlsTest, ServerIsRefusedBeforeAnythingIsSentWhenItsCertificateDoesNotFit) {
  // The right authority with the wrong name: the signature is accepted, so the name check alone
  // can refuse this server.
  net::TlsTrust wrongName = Certificates().Trust();
  wrongName.serverName = "outro.exemplo";
  // Columns: case, the client's trust, what the person reads.
  struct Case {
    const char* name;
    net::TlsTrust trust;
    std::string message;
  };
  const std::string where = "O servidor de aplicação em 127.0.0.1:" + std::to_string(server_->Port());
  const Case cases[] = {
      {"another_ca", Certificates().OtherTrust(),
       where +
           " foi recusado: o certificado não foi assinado pela autoridade certificadora configurada "
           "(autoridade certificadora: " +
           Certificates().File("other.pem") + ")."},
      {"another_name", wrongName,
       where + " foi recusado: o certificado é de outro servidor (autoridade certificadora: " +
           Certificates().File("ca.pem") + ")."},
      {"missing_ca_file", {Certificates().File("nada.pem"), {}}, "Não foi possível usar a autoridade certificadora"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = Client(c.trust);
    const auto r = client.Call("Echo", {db::Variant("segredo")});
    ASSERT_TRUE(r.IsError());
    EXPECT_EQ(r.error->code, net::kErrConnectFailed);
    // Compares only as many characters as the case gives. The missing-file case gives just the
    // start of its message, leaving out the detail that follows.
    EXPECT_EQ(r.error->message.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(client.IsConnected());
  }
  // The count covers all three cases: "segredo" was never handed to the handler.
  EXPECT_EQ(calls_, 0);
}

TEST_F(TlsTest, APlainClientIsToldTheServerWantsTlsAndATlsClientCannotUseAPlainServer) {
  net::RpcClientOptions po;
  po.port = server_->Port();
  // No tls is set, so this client speaks plain RPC to a TLS server. It must learn the reason in
  // readable words, not just lose the connection.
  net::RpcClient plainClient(po);
  const auto told = plainClient.Call("Echo", {db::Variant("segredo")});
  ASSERT_TRUE(told.IsError());
  EXPECT_EQ(told.error->code, net::kErrConnectFailed);
  EXPECT_EQ(told.error->message,
            "O servidor de aplicação só aceita conexões seguras (TLS); configure a autoridade certificadora que "
            "assinou o certificado dele.");
  EXPECT_EQ(calls_, 0);

  net::RpcServerOptions o;
  net::RpcServer plain(o, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
  plain.Start();
  net::RpcClientOptions co;
  co.port = plain.Port();
  // The reverse: the client expects TLS from a server that has none, and must give up with an
  // error instead of falling back to plain text.
  co.tls = Certificates().Trust();
  net::RpcClient client(co);
  const auto r = client.Call("Echo", {});
  ASSERT_TRUE(r.IsError());
  EXPECT_EQ(r.error->code, net::kErrConnectFailed);
  EXPECT_EQ(r.error->message,
            "Não foi possível estabelecer a conexão segura (TLS) com o servidor de aplicação em "
            "127.0.0.1:" +
                std::to_string(plain.Port()) + ".");
}

TEST_F(TlsTest, AHandshakeLeftHalfWayIsClosedAtTheMessageDeadline) {
  net::RpcServerOptions o;
  o.tls = Certificates().Server();
  // The deadline for an unfinished message also covers the handshake, so a peer that stops in the
  // middle does not keep its connection.
  o.limits.messageDeadline = std::chrono::milliseconds(200);
  net::RpcServer server(o, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
  server.Start();
  nettest::RawSocket stuck(server.Port());
  // The length is given because the bytes include a zero, which would otherwise end the string.
  stuck.Send(std::string("\x16\x03\x01\x02\x00\x01", 6));  // the head of a ClientHello, and no more
  EXPECT_TRUE(stuck.WaitClosed());
}

TEST_F(TlsTest, ListeningBeyondLoopbackNeedsTlsOrSayingInsecure) {
  // Turns both outcomes into text, so that one table can hold successes and failures. The server
  // is local to the call and is gone when it returns, so no case leaves one listening for the
  // next.
  auto start = [](const std::string& address, net::TlsIdentity tls, bool insecure) -> std::string {
    net::RpcServerOptions o;
    o.address = address;
    o.tls = std::move(tls);
    o.insecure = insecure;
    net::RpcServer server(o, [](const net::RpcRequest&, int) { return net::RpcResponse(); });
    try {
      server.Start();
      return "started";
    } catch (const net::ENetError& e) {
      return e.what();
    }
  };
  const std::string needsTls =
      "Escutar em 0.0.0.0, fora da máquina local, pede TLS: informe o certificado e a chave do servidor, ou "
      "inicie-o como inseguro de propósito (--insecure).";
  const auto& c = Certificates();
  // Columns: address, identity, insecure, what Start says.
  struct Case {
    const char* address;
    net::TlsIdentity tls;
    bool insecure;
    std::string outcome;
  };
  // The first three cases share an address open to other machines, where either an identity or
  // insecure is enough. Loopback needs neither, but an identity given there is still checked: the
  // key must exist and belong to the certificate.
  const Case cases[] = {
      {"0.0.0.0", {}, false, needsTls},
      {"0.0.0.0", {}, true, "started"},
      {"0.0.0.0", c.Server(), false, "started"},
      {"127.0.0.1", {}, false, "started"},
      {"127.0.0.1",
       {c.File("server.pem"), c.File("ca.key")},
       false,
       "A chave TLS \"" + c.File("ca.key") + "\" não é a do certificado \"" + c.File("server.pem") + "\"."},
      {"127.0.0.1", {c.File("server.pem"), {}}, false, "Falta a chave TLS do servidor (o certificado foi informado)."},
      {"127.0.0.1", {c.File("nada.pem"), c.File("server.key")}, false, "Não foi possível usar o certificado TLS"},
  };
  for (const auto& k : cases) {
    const std::string outcome = start(k.address, k.tls, k.insecure);
    // A prefix comparison again, for the case whose message goes on with more detail. An outcome
    // shorter than expected is compared whole, so "started" cannot pass for an error.
    EXPECT_EQ(outcome.substr(0, k.outcome.size()), k.outcome) << k.address << " " << k.tls.certificateFile;
  }
}

}  // namespace
