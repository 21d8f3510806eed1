#pragma once
#include <string>

namespace net {

// A server's TLS identity: its certificate (PEM, the chain up to the CA after it) and private key
// files. Both empty: the server speaks plain TCP, which only a loopback address may do unless the
// server is started as insecure on purpose.
struct TlsIdentity {
  std::string certificateFile;
  std::string keyFile;
  bool IsEmpty() const { return certificateFile.empty() && keyFile.empty(); }
};

// What a client trusts: the CA certificate file (PEM) the server's certificate must be signed by,
// and the name that certificate must carry (empty: the host connected to, a name or an address).
// An empty CA file: the client speaks plain TCP.
struct TlsTrust {
  std::string caFile;
  std::string serverName;
  bool IsEmpty() const { return caFile.empty(); }
};

}  // namespace net
