#include "platform/host/DeskSetup.h"

#include <charconv>

#include "platform/db/Errors.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/host/TfrmLogin.h"
#include "platform/lib/Zelmora.h"

namespace host {

namespace {

std::uint16_t Port(const std::string& text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return 0;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

DeskSetup DeskSetup::Read(const TSettings& settings, const std::string& settingsFile, const std::string& demoDatabase) {
  DeskSetup desk;
  desk.branch = settings.Get("filial", "0001");
  desk.operador = settings.Get("operador", "000000000001");
  desk.authority = settings.Get("tls_autoridade");
  desk.databaseLogin = db::DatabaseLogin::FromEnvironment();
  desk.databaseLogin.user = settings.Get("banco_usuario", desk.databaseLogin.user);
  desk.databaseLogin.password = settings.Get("banco_senha", desk.databaseLogin.password);
  desk.database = settings.Get("banco");
  const std::string server = settings.Get("servidor");
  if (!server.empty()) {
    const auto colon = server.rfind(':');
    desk.serverPort = colon == std::string::npos ? 0 : Port(server.substr(colon + 1));
    desk.serverHost = colon == std::string::npos ? std::string() : server.substr(0, colon);
    if (desk.serverHost.empty() || desk.serverPort == 0)
      throw db::EDatabaseError("servidor em " + settingsFile + " pede SERVIDOR:PORTA, por exemplo qualidade:8400.");
    // The modules' lookups read the plant's database itself, beside the calls to its server.
    if (desk.database.empty())
      throw db::EDatabaseError("Com servidor em " + settingsFile +
                               ", informe também banco (o banco da planta que as consultas do host leem).");
    desk.kind = Kind::PlantServer;
  } else if (!desk.database.empty()) {
    desk.kind = Kind::OwnServer;
  } else {
    desk.database = demoDatabase;
  }
  db::DatabaseAddress::Parse(desk.database);  // a wrong address is told now, by the setting's name
  return desk;
}

bool JoinServer(const DeskSetup& desk, std::uint16_t ownPort) {
  dtmDBGeral().OpenForReading(desk.database, desk.databaseLogin);
  if (desk.HasOwnServer()) Zelmora::SetServidor("127.0.0.1", ownPort);
  else Zelmora::SetServidor(desk.serverHost, desk.serverPort);
  Zelmora::SetAutoridadeServidor(desk.authority);
  Zelmora::SetReautenticacao(
      [] { return TfrmLogin::Executa(dtmDBGeral().adcGeral(), Zelmora::FiliProc(), Zelmora::Operador()); });
  return TfrmLogin::Executa(dtmDBGeral().adcGeral(), desk.branch, desk.operador);
}

}  // namespace host
