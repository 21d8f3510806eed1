// The private Firebird server that ctest starts for the suites run over a Firebird server, as
// their fixture: `start FOLDER` makes the instance there and leaves it running; `stop FOLDER` shuts
// it down and removes the folder.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tests/platform/db/FirebirdServer.h"

namespace {

void StopRunning(const std::string& folder) {
  pid_t pid = 0;
  if (!(std::ifstream(folder + "/pid") >> pid) || pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 3000 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "uso: " << argv[0] << " start|stop PASTA\n";
    return 2;
  }
  const std::string command = argv[1], folder = argv[2];
  try {
    StopRunning(folder);  // one a run that was cut short left behind
    std::filesystem::remove_all(folder);
    if (command == "stop") return 0;
    std::filesystem::create_directories(folder);
    dbtest::FirebirdServer server(folder);
    std::ofstream(folder + "/pid") << server.Pid();
    std::ofstream(folder + "/port") << server.Port();
    server.Release();
    std::cout << "Firebird em 127.0.0.1:" << server.Port() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
