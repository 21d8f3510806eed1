#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/net/TlsSettings.h"

namespace nettest {

// Certificates made for one test run by the `openssl` program, in a temporary folder removed
// afterwards: a CA, a server certificate it signed for 127.0.0.1 and localhost, and a second CA
// that signed nothing of this server. No key outlives the run.
class TestCertificates {
 public:
  TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-tls-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::ofstream(File("server.ext")) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    Run("req -x509" + key + " -days 2 -subj /CN=CA-de-teste -keyout " + File("ca.key") + " -out " + File("ca.pem"));
    Run("req -x509" + key + " -days 2 -subj /CN=Outra-CA -keyout " + File("other.key") + " -out " + File("other.pem"));
    Run("req" + key + " -subj /CN=localhost -keyout " + File("server.key") + " -out " + File("server.csr"));
    Run("x509 -req -days 2 -in " + File("server.csr") + " -CA " + File("ca.pem") + " -CAkey " + File("ca.key") +
        " -CAcreateserial -extfile " + File("server.ext") + " -out " + File("server.pem"));
  }
  ~TestCertificates() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // One set for the whole test program, made on first use and removed at its exit.
  static const TestCertificates& ForThisRun() {
    static const TestCertificates certificates;
    return certificates;
  }

  net::TlsIdentity Server() const { return {File("server.pem"), File("server.key")}; }
  net::TlsTrust Trust() const { return {File("ca.pem"), {}}; }
  net::TlsTrust OtherTrust() const { return {File("other.pem"), {}}; }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

 private:
  void Run(const std::string& arguments) const {
    const std::string command = "openssl " + arguments + " >" + File("openssl.log") + " 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl failed: " + command);
  }

  std::filesystem::path folder_;
};

}  // namespace nettest
