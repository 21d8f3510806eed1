#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dbtest {

// A private Firebird server: Debian's server program with a configuration, a security database,
// lock and temporary folders of its own in `folder`, on a free loopback port; never the system's
// service nor its security database. SYSDBA's password is random, kept in a file only its owner
// reads and given to the programs that need it on their standard input, never on a command line.
class FirebirdServer {
 public:
  static constexpr const char* kProgram = "/usr/sbin/firebird";

  // Makes the instance in `folder` (which must exist) and starts it, with the given SYSDBA password
  // or a random one. Throws std::runtime_error when the program is missing or the server does not come up.
  explicit FirebirdServer(std::string folder, std::string password = {})
      : root_(std::move(folder)), password_(password.empty() ? RandomPassword() : std::move(password)) {
    namespace fs = std::filesystem;
    const fs::path installed = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
    fs::create_directories(fs::path(root_) / "lock");
    for (const char* part : {"plugins", "intl", "firebird.msg", "plugins.conf"})
      fs::create_symlink(installed / part, fs::path(root_) / part);
    port_ = FreePort();
    std::ofstream(File("firebird.conf")) << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\n"
                                         << "ServerMode = Super\nSecurityDatabase = " << File("security3.fdb")
                                         << "\nAuthServer = Srp\nUserManager = Srp\n";
    {
      const int fd = ::open(File("sysdba").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || ::write(fd, password_.data(), password_.size()) != static_cast<ssize_t>(password_.size()))
        throw std::runtime_error("cannot keep the password of the Firebird test server");
      ::close(fd);
    }
    // The security database made by the embedded engine under this configuration, SYSDBA its one user.
    Run({"/usr/bin/isql-fb", "-q", "-user", "SYSDBA"}, "CREATE DATABASE '" + File("security3.fdb") +
                                                           "';\nCREATE USER SYSDBA PASSWORD '" + password_ +
                                                           "' USING PLUGIN Srp;\nCOMMIT;\n");
    Start();
  }
  ~FirebirdServer() { Stop(); }
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  // Starts the server program (again after Stop or Kill, on the same port); returns once it accepts
  // connections. Its output goes to firebird.log in the folder.
  void Start() {
    if (pid_ > 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, File("firebird.log").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // out of the tests' process group
    std::vector<std::string> env = Environment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(kProgram), nullptr};
    const int rc = posix_spawn(&pid_, kProgram, &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error(std::string("cannot start ") + kProgram);
    }
    for (int i = 0; i < 2000 && !Accepts(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Accepts()) throw std::runtime_error("the Firebird test server does not accept connections");
  }
  // Shuts the server down as the system does (SIGTERM) and waits for it.
  void Stop() noexcept { End(SIGTERM); }
  // Ends the server at once, as a crash or a power cut does.
  void Kill() noexcept { End(SIGKILL); }

  // Leaves the server running when this goes (for a fixture that outlives the process).
  void Release() noexcept { pid_ = -1; }

  int Port() const { return port_; }
  const std::string& Password() const { return password_; }
  const std::string& Folder() const { return root_; }
  pid_t Pid() const { return pid_; }
  // The address of a database file on this server.
  std::string Address(const std::string& file) const {
    return "firebird://127.0.0.1:" + std::to_string(port_) + "/" + file;
  }

  // Runs a program with the instance's configuration, `input` on its standard input; throws when it fails.
  void Run(const std::vector<std::string>& args, const std::string& input) const {
    std::string command;
    for (const auto& env : Environment()) command += env + " ";
    for (const auto& a : args) command += a + " ";
    FILE* pipe = ::popen((command + "> " + File("run.log") + " 2>&1").c_str(), "w");
    if (!pipe) throw std::runtime_error("cannot run " + args[0]);
    std::fputs(input.c_str(), pipe);
    if (::pclose(pipe) != 0) throw std::runtime_error(args[0] + " failed; see " + File("run.log"));
  }

 private:
  std::string File(const std::string& name) const { return (std::filesystem::path(root_) / name).string(); }
  std::vector<std::string> Environment() const {
    return {"FIREBIRD=" + root_, "FIREBIRD_LOCK=" + File("lock"), "FIREBIRD_TMP=" + File("lock"),
            "PATH=/usr/sbin:/usr/bin:/bin"};
  }
  void End(int sig) noexcept {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    ::kill(pid_, SIGCONT);  // a test may have stopped it
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool Accepts() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
  }
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      throw std::runtime_error("no free loopback port");
    ::close(fd);
    return ntohs(a.sin_port);
  }
  static std::string RandomPassword() {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string password;
    const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 20; ++i) password += digits[static_cast<unsigned char>(random.get()) % 36];
    return password;
  }

  std::string root_;
  std::string password_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace dbtest
