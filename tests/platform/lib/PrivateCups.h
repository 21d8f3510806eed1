#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testcups {

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// Whether Debian's scheduler (package cups) is there to start a private one.
inline bool CupsdInstalled() { return access(kCupsd, X_OK) == 0; }

// A loopback address with that port (0: any free one).
inline sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// A socket bound to a free loopback port; answers the port.
inline int BindFreePort(int fd) {
  sockaddr_in a = Loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A loopback port no one listens on now.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int port = BindFreePort(fd);
  close(fd);
  return port;
}

inline bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = Loopback(port);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// A CUPS scheduler of the test's own, on a free loopback port with its configuration, spool and
// logs in `folder`, never the system's. Its queues are raw ones that keep each job's document in
// the spool; the first queue is the default destination. Runs under the Portuguese locale.
class PrivateCups {
 public:
  struct Queue {
    std::string name;
    bool accepting = true;
  };

  PrivateCups(const std::filesystem::path& folder, const std::vector<Queue>& queues)
      : folder_(folder), port_(FreePort()) {
    namespace fs = std::filesystem;
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "ppd"}) fs::create_directories(folder_ / sub);
    std::ofstream(folder_ / "cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\nLogLevel warn\nBrowsing No\n"
                                          << "DefaultAuthType None\nPreserveJobFiles Yes\n"
                                          << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
    std::ofstream files(folder_ / "cups-files.conf");
    files << "ServerRoot " << folder_.string() << "\nRequestRoot " << (folder_ / "spool").string() << "\nCacheDir "
          << (folder_ / "cache").string() << "\nStateDir " << (folder_ / "state").string() << "\nTempDir "
          << (folder_ / "tmp").string() << "\nErrorLog " << (folder_ / "log/error_log").string() << "\nAccessLog "
          << (folder_ / "log/access_log").string() << "\nPageLog " << (folder_ / "log/page_log").string()
          << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
          << "Sandboxing Relaxed\n";
    files.close();
    std::ofstream printers(folder_ / "printers.conf");
    for (size_t i = 0; i < queues.size(); ++i) {
      const char* tag = i == 0 ? "DefaultPrinter" : "Printer";
      printers << "<" << tag << " " << queues[i].name << ">\nDeviceURI file:///dev/null\nState Idle\n"
               << "Accepting " << (queues[i].accepting ? "Yes" : "No") << "\nShared No\n</" << tag << ">\n";
    }
    printers.close();
    const std::string conf = (folder_ / "cupsd.conf").string(), filesConf = (folder_ / "cups-files.conf").string();
    pid_ = fork();
    if (pid_ == 0) {
      setenv("LANG", "pt_BR.UTF-8", 1);
      execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready once its port takes connections.
    for (int i = 0; i < 1000 && !Accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~PrivateCups() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool Running() const { return Accepts(port_); }
  int Port() const { return port_; }
  // The address to give libcups (CUPS_SERVER).
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  // The document of a job as the queue received it.
  std::string SpoolFile(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", job);
    return (folder_ / "spool" / name).string();
  }

 private:
  std::filesystem::path folder_;
  int port_;
  pid_t pid_ = -1;
};

// A print service that takes the connection and reads the request, then never answers.
class SilentService {
 public:
  SilentService() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    port_ = BindFreePort(listener_);
    listen(listener_, 4);
    thread_ = std::thread([this] {
      client_ = accept(listener_, nullptr, nullptr);
      char buffer[256];
      if (client_ >= 0 && read(client_, buffer, sizeof buffer) > 0) asked_ = true;
    });
  }
  ~SilentService() {
    shutdown(listener_, SHUT_RDWR);
    if (client_ >= 0) shutdown(client_, SHUT_RDWR);
    thread_.join();
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  SilentService(const SilentService&) = delete;
  SilentService& operator=(const SilentService&) = delete;

  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  // Whether a request came in (and got no answer).
  bool Asked() const { return asked_; }

 private:
  int listener_ = -1;
  std::atomic<int> client_{-1};
  int port_ = 0;
  std::atomic<bool> asked_{false};
  std::thread thread_;
};

}  // namespace testcups
