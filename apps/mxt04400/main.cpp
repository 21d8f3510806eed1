// mxt04400: the host launcher. Starts the embedded application server on the demo database in the
// user's data folder, opens the host's shared database, logs the operator in with the demo password
// of the user's settings, loads the module library and opens the host's main window with the
// module; or only serves (--server-only), or writes pictures of the module's windows (--screenshots).
#include <QApplication>
#include <QTimer>
#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "Options.h"
#include "Screenshots.h"
#include "gui/HostWindow.h"
#include "platform/host/ShippedReports.h"
#include "platform/host/TModuleLoader.h"
#include "platform/host/TSession.h"
#include "platform/host/TfrmLogin.h"
#include "platform/host/TSettings.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/Zelmora.h"
#include "server/AppServer.h"
#include "server/Passwords.h"

namespace {

bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
}

void ServeUntilStopped() {
  std::cout << "Ctrl+C encerra." << std::endl;
  asio::io_context io;
  asio::signal_set stopOn(io, SIGINT, SIGTERM);
  stopOn.async_wait([](const asio::error_code&, int) {});
  io.run();
}

}  // namespace

int main(int argc, char** argv) {
  const LauncherOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "mxt04400: " << options.error << "\n" << UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  const bool windows = !options.serverOnly;
  if (!options.screenshots.empty()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (windows && !HasDisplay()) {
    std::cerr << "mxt04400: não há tela (DISPLAY vazio); abra numa sessão gráfica, ou sem tela com "
                 "`xvfb-run ./run`, ou só o servidor com `./run --server-only`.\n";
    return 1;
  }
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
    server::AppServerOptions serverOptions;
    // "banco" is a SQLite file or a Firebird address; a Firebird user and password come from the
    // settings ("banco_usuario", "banco_senha") or else from MXT_DB_USER and MXT_DB_PASSWORD.
    serverOptions.databasePath = settings.Get("banco", (dataFolder / "demo.db").string());
    serverOptions.databaseLogin = db::DatabaseLogin::FromEnvironment();
    serverOptions.databaseLogin.user = settings.Get("banco_usuario", serverOptions.databaseLogin.user);
    serverOptions.databaseLogin.password = settings.Get("banco_senha", serverOptions.databaseLogin.password);
    serverOptions.demo = true;
    serverOptions.defaultPassword = settings.Get("senha_demo");
    serverOptions.resetPasswords = newPassword;
    serverOptions.tls = {settings.Get("tls_certificado"), settings.Get("tls_chave")};
    // The host talks to its own server: a server speaking TLS needs the CA to check it against.
    if (!serverOptions.tls.IsEmpty() && settings.Get("tls_autoridade").empty())
      throw db::Exception("Com tls_certificado em " + settingsFile +
                          ", informe também tls_autoridade (a autoridade que assinou o certificado).");
    server::AppServer appServer(serverOptions);
    appServer.Start();

    host::dtmDBGeral().Open(appServer.DatabasePath(), db::TDialect::Default, serverOptions.databaseLogin);
    const std::string branch = settings.Get("filial", "0001");
    const std::string operador = settings.Get("operador", "000000000001");
    Zelmora::SetServidor(appServer.Address(), appServer.Port());
    Zelmora::SetAutoridadeServidor(settings.Get("tls_autoridade"));
    host::TSession::Enter(host::dtmDBGeral().adcGeral(), branch, operador, settings.Get("senha_demo"));
    // An ended session (idle too long) asks the person to log in again.
    Zelmora::SetReautenticacao([] {
      return host::TfrmLogin::Executa(host::dtmDBGeral().adcGeral(), Zelmora::FiliProc(), Zelmora::Operador());
    });
    Zelmora::SetPastaOpcoes(settings.Get("opcoes", (configFolder / "opcoes").string()));
    const std::string reportsFolder = settings.Get("relatorios", (dataFolder / "relatorios").string());
    host::InstallShippedReports(MXT_REPORT_DIR, reportsFolder);
    Zelmora::SetPastaRelatorios(reportsFolder);
    host::TModuleLoader loader({settings.Get("modulos", MXT_MODULE_DIR)});
    Zelmora::SetCarregadorModulos(
        [&loader](const std::string& module, db::VariantList& args) { loader.Run(module, args); });
    auto* iniProc = reinterpret_cast<void (*)()>(loader.Symbol("MXT04400", "IniProc"));
    const std::string serverText = appServer.Address() + ":" + std::to_string(appServer.Port());

    std::cout << "Banco de demonstração: " << appServer.DatabasePath() << "\n"
              << "Servidor de aplicação " << server::AppServer::kModuleName << " em " << serverText << "\n"
              << "Filial " << branch << ", operador " << operador << " (" << Zelmora::NomeOperador() << ")"
              << std::endl;
    int status = 0;
    if (!windows) {
      ServeUntilStopped();
    } else {
      QApplication app(argc, argv);
      QApplication::setApplicationName("mxt04400");
      gui::HostWindow hostWindow({branch, Zelmora::NomeOperador(), serverText}, iniProc);
      if (!options.screenshots.empty()) {
        int written = TakeScreenshots(hostWindow, options.screenshots);
        std::cout << written << " imagens gravadas em " << options.screenshots << std::endl;
      } else {
        hostWindow.show();
        QTimer::singleShot(0, &hostWindow, [&hostWindow] { hostWindow.EnterModule(); });
        status = app.exec();
      }
    }
    appServer.Stop();
    host::dtmDBGeral().Close();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "mxt04400: " << e.what() << "\n";
    return 1;
  }
}
