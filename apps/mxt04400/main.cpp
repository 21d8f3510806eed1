// mxt04400: the host launcher. Starts the embedded application server on the demo database in the
// user's data folder, opens the host's shared database, logs the operator in with the demo password
// of the user's settings, loads the module library and keeps serving until Ctrl+C.
#include <asio.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/host/ShippedReports.h"
#include "platform/host/TModuleLoader.h"
#include "platform/host/TSession.h"
#include "platform/host/TfrmLogin.h"
#include "platform/host/TSettings.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/Zelmora.h"
#include "server/AppServer.h"
#include "server/Passwords.h"

int main() {
  const std::filesystem::path dataFolder = host::UserDataDir();
  const std::filesystem::path configFolder = host::UserConfigDir();
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  if (ec) {
    std::cerr << "mxt04400: não foi possível criar a pasta " << dataFolder.string() << " (" << ec.message() << ").\n";
    return 1;
  }
  try {
    const std::string settingsFile = (configFolder / "mxt04400.conf").string();
    host::TSettings settings = host::TSettings::Load(settingsFile);
    // The demo plant's password: made at the first start and kept in the user's own settings file,
    // so the product opens without typing and no password is built into it.
    const bool newPassword = !settings.Has("senha_demo");
    if (newPassword) {
      settings.Set("senha_demo", server::RandomSecret());
      settings.Save(settingsFile);
    }
    server::AppServerOptions options;
    options.databasePath = settings.Get("banco", (dataFolder / "demo.db").string());
    options.demo = true;
    options.defaultPassword = settings.Get("senha_demo");
    options.resetPasswords = newPassword;
    server::AppServer appServer(options);
    appServer.Start();

    host::dtmDBGeral().Open(appServer.DatabasePath());
    const std::string branch = settings.Get("filial", "0001");
    const std::string operador = settings.Get("operador", "000000000001");
    Zelmora::SetServidor(appServer.Address(), appServer.Port());
    host::TSession::Enter(host::dtmDBGeral().adcGeral(), branch, operador, settings.Get("senha_demo"));
    // An ended session (idle too long) asks the person to log in again.
    Zelmora::SetReautenticacao(
        [] { return host::TfrmLogin::Executa(host::dtmDBGeral().adcGeral(), Zelmora::FiliProc(), Zelmora::Operador()); });
    Zelmora::SetPastaOpcoes(settings.Get("opcoes", (configFolder / "opcoes").string()));
    const std::string reportsFolder = settings.Get("relatorios", (dataFolder / "relatorios").string());
    host::InstallShippedReports(MXT_REPORT_DIR, reportsFolder);
    Zelmora::SetPastaRelatorios(reportsFolder);
    host::TModuleLoader loader({settings.Get("modulos", MXT_MODULE_DIR)});
    Zelmora::SetCarregadorModulos([&loader](const std::string& module, db::VariantList& args) { loader.Run(module, args); });
    loader.Symbol("MXT04400", "IniProc");

    std::cout << "Banco de demonstração: " << appServer.DatabasePath() << "\n"
              << "Servidor de aplicação " << server::AppServer::kModuleName << " em " << appServer.Address() << ":"
              << appServer.Port() << "\n"
              << "Filial " << branch << ", operador " << operador << " (" << Zelmora::NomeOperador() << ")\n"
              << "Módulo MXT04400 carregado. As janelas são desenhadas pela camada desktop, que ainda não faz\n"
              << "parte desta versão; o servidor atende outros clientes na porta acima.\n"
              << "Ctrl+C encerra." << std::endl;
    asio::io_context signals;
    asio::signal_set stopOn(signals, SIGINT, SIGTERM);
    stopOn.async_wait([](const asio::error_code&, int) {});
    signals.run();
    appServer.Stop();
    host::dtmDBGeral().Close();
  } catch (const std::exception& e) {
    std::cerr << "mxt04400: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
