// mxt04400: the host launcher. Starts the embedded application server on the demo database in the
// user's data folder and keeps it serving until Ctrl+C.
#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "server/AppServer.h"

namespace {

// $XDG_DATA_HOME/mxt04400, else ~/.local/share/mxt04400; empty when neither can be told.
std::filesystem::path DataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mxt04400";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "mxt04400";
  return {};
}

}  // namespace

int main() {
  const auto folder = DataFolder();
  if (folder.empty()) {
    std::cerr << "mxt04400: não foi possível determinar a pasta de dados (defina HOME ou XDG_DATA_HOME).\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "mxt04400: não foi possível criar a pasta " << folder.string() << " (" << ec.message() << ").\n";
    return 1;
  }

  server::AppServerOptions options;
  options.databasePath = (folder / "demo.db").string();
  options.demo = true;
  asio::io_context signals;
  asio::signal_set stopOn(signals, SIGINT, SIGTERM);
  server::AppServer appServer(options);
  try {
    appServer.Start();
  } catch (const std::exception& e) {
    std::cerr << "mxt04400: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Banco de demonstração: " << appServer.DatabasePath() << "\n"
            << "Servidor de aplicação " << server::AppServer::kModuleName << " em " << appServer.Address() << ":"
            << appServer.Port() << "\n"
            << "Ctrl+C encerra." << std::endl;
  stopOn.async_wait([&](const asio::error_code&, int) {});
  signals.run();
  appServer.Stop();
  return 0;
}
