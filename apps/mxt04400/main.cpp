// mxt04400: the host launcher. Starts the embedded application server on the demo database in the
// user's data folder and logs the operator in with the demo password of the user's settings; or, when
// the settings name the plant's database or server, serves that database or joins that server and
// logs in through the login window (host::DeskSetup). Then loads the module library and opens the
// host's main window with the module; or only serves (--server-only), or writes pictures of the
// module's windows (--screenshots).
#include <QApplication>
#include <QTimer>
#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "Screenshots.h"
#include "gui/HostWindow.h"
#include "gui/QtScreen.h"
#include "platform/host/DeskSetup.h"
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

// Serves until SIGINT or SIGTERM; the signal set is made before the server's threads start, so a
// signal that comes while the server starts is not lost on one of them.
void ServeUntilStopped(asio::io_context& io, asio::signal_set& stopOn) {
  std::cout << "Ctrl+C encerra." << std::endl;
  stopOn.async_wait([](const asio::error_code&, int) {});
  io.run();
}

// The desk's own server on loopback. On its own demo database: the demo plant and the demo password,
// made at the first start and kept in the user's settings file, so the product opens without typing
// and no password is built into it. On a database the settings name, no operator and no row changes.
std::unique_ptr<server::AppServer> StartOwnServer(const host::DeskSetup& desk, host::TSettings& settings,
                                                  const std::string& settingsFile) {
  server::AppServerOptions serverOptions;
  serverOptions.databasePath = desk.database;
  serverOptions.databaseLogin = desk.databaseLogin;
  serverOptions.tls = {settings.Get("tls_certificado"), settings.Get("tls_chave")};
  // The host talks to its own server: a server speaking TLS needs the CA to check it against.
  if (!serverOptions.tls.IsEmpty() && desk.authority.empty())
    throw db::Exception("Com tls_certificado em " + settingsFile +
                        ", informe também tls_autoridade (a autoridade que assinou o certificado).");
  if (desk.kind == host::DeskSetup::Kind::OwnDemo) {
    const bool newPassword = !settings.Has("senha_demo");
    if (newPassword) {
      settings.Set("senha_demo", server::RandomSecret());
      settings.Save(settingsFile);
    }
    serverOptions.demo = true;
    serverOptions.defaultPassword = settings.Get("senha_demo");
    serverOptions.resetPasswords = newPassword;
  }
  auto appServer = std::make_unique<server::AppServer>(serverOptions);
  appServer->Start();
  return appServer;
}

// Logs the demo operator in on the own demo server with the demo password.
void EnterDemo(const host::DeskSetup& desk, const server::AppServer& appServer, const std::string& password) {
  host::dtmDBGeral().Open(desk.database, db::TDialect::Default, desk.databaseLogin);
  Zelmora::SetServidor(appServer.Address(), appServer.Port());
  Zelmora::SetAutoridadeServidor(desk.authority);
  host::TSession::Enter(host::dtmDBGeral().adcGeral(), desk.branch, desk.operador, password);
  // An ended session (idle too long) asks the person to log in again.
  Zelmora::SetReautenticacao(
      [] { return host::TfrmLogin::Executa(host::dtmDBGeral().adcGeral(), Zelmora::FiliProc(), Zelmora::Operador()); });
}

// The host's main window with the module, or the pictures of its windows; answers the exit status.
int RunHost(const LauncherOptions& options, void (*iniProc)(), const std::string& serverText) {
  std::cout << "Filial " << Zelmora::FiliProc() << ", operador " << Zelmora::Operador() << " ("
            << Zelmora::NomeOperador() << ")" << std::endl;
  gui::HostWindow hostWindow({Zelmora::FiliProc(), Zelmora::NomeOperador(), serverText}, iniProc);
  if (!options.screenshots.empty()) {
    int written = TakeScreenshots(hostWindow, options.screenshots);
    std::cout << written << " imagens gravadas em " << options.screenshots << std::endl;
    return 0;
  }
  hostWindow.show();
  QTimer::singleShot(0, &hostWindow, [&hostWindow] { hostWindow.EnterModule(); });
  return QApplication::exec();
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
  asio::io_context signalLoop;
  std::optional<asio::signal_set> stopOn;
  if (!windows) stopOn.emplace(signalLoop, SIGINT, SIGTERM);
  try {
    const std::string settingsFile = (configFolder / "mxt04400.conf").string();
    host::TSettings settings = host::TSettings::Load(settingsFile);
    const host::DeskSetup desk = host::DeskSetup::Read(settings, settingsFile, (dataFolder / "demo.db").string());
    if (!desk.HasOwnServer() && !windows)
      throw db::Exception("--server-only serve o banco da própria mesa; com servidor em " + settingsFile +
                          " não há servidor a iniciar.");
    if (desk.kind != host::DeskSetup::Kind::OwnDemo && !options.screenshots.empty())
      throw db::Exception("--screenshots percorre o banco de demonstração; sem banco nem servidor em " + settingsFile +
                          ".");
    std::unique_ptr<server::AppServer> appServer;
    if (desk.HasOwnServer()) appServer = StartOwnServer(desk, settings, settingsFile);
    const std::string serverText = desk.HasOwnServer() ? appServer->Address() + ":" + std::to_string(appServer->Port())
                                                       : desk.serverHost + ":" + std::to_string(desk.serverPort);
    std::cout << (desk.kind == host::DeskSetup::Kind::OwnDemo ? "Banco de demonstração: " : "Banco: ")
              << db::DatabaseAddress::Parse(desk.database).Shown() << "\n"
              << "Servidor de aplicação " << server::AppServer::kModuleName << " em " << serverText << std::endl;
    if (desk.kind == host::DeskSetup::Kind::OwnDemo) EnterDemo(desk, *appServer, settings.Get("senha_demo"));
    Zelmora::SetPastaOpcoes(settings.Get("opcoes", (configFolder / "opcoes").string()));
    const std::string reportsFolder = settings.Get("relatorios", (dataFolder / "relatorios").string());
    host::InstallShippedReports(MXT_REPORT_DIR, reportsFolder);
    Zelmora::SetPastaRelatorios(reportsFolder);
    host::TModuleLoader loader({settings.Get("modulos", MXT_MODULE_DIR)});
    Zelmora::SetCarregadorModulos(
        [&loader](const std::string& module, db::VariantList& args) { loader.Run(module, args); });
    auto* iniProc = reinterpret_cast<void (*)()>(loader.Symbol("MXT04400", "IniProc"));

    int status = 0;
    if (!windows) {
      ServeUntilStopped(signalLoop, *stopOn);
    } else {
      QApplication app(argc, argv);
      QApplication::setApplicationName("mxt04400");
      bool entered = desk.kind == host::DeskSetup::Kind::OwnDemo;
      if (!entered) {
        gui::QtScreen loginScreen;
        entered = host::JoinServer(desk, appServer ? appServer->Port() : 0);
      }
      if (entered) status = RunHost(options, iniProc, serverText);
    }
    if (appServer) appServer->Stop();
    host::dtmDBGeral().Close();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "mxt04400: " << e.what() << "\n";
    return 1;
  }
}
