// mxt04400-server: the application server with the remote data module "MXT04400.rdmPedidoInsp".
#include <asio.hpp>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <termios.h>
#include <unistd.h>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "server/DatabaseBackup.h"
#include "server/AppServer.h"
#include "server/Passwords.h"
#include "server/Schema.h"

namespace {

const char* kUsage =
    "Uso: mxt04400-server --db BANCO [--listen ENDEREÇO:PORTA] [--tls-cert ARQUIVO --tls-key ARQUIVO | --insecure]\n"
    "                     [--init] [--demo] [--max-message BYTES] [--threads N] [limites de conexão]\n"
    "  --db BANCO            arquivo SQLite, firebird:ARQUIVO (motor embutido) ou\n"
    "                        firebird://SERVIDOR[:PORTA]/CAMINHO; as tabelas são criadas quando faltam.\n"
    "                        Usuário e senha do Firebird: MXT_DB_USER e MXT_DB_PASSWORD (ou ISC_USER e\n"
    "                        ISC_PASSWORD), nunca na linha de comando\n"
    "  --init                cria o banco (também num servidor Firebird: UTF8, páginas de 16 KiB), as\n"
    "                        tabelas (e com --demo os dados de demonstração) e sai\n"
    "  --grant USUÁRIO       com --init: dá ao usuário do Firebird os direitos que o servidor de aplicação usa\n"
    "  --listen END:PORTA    onde escutar (padrão 127.0.0.1:0; porta 0 = escolhida pelo sistema)\n"
    "  --tls-cert ARQUIVO    certificado do servidor (PEM, com a cadeia até a autoridade); padrão: $MXT_TLS_CERT\n"
    "  --tls-key ARQUIVO     chave privada do certificado (PEM); padrão: $MXT_TLS_KEY\n"
    "  --insecure            aceita escutar fora da máquina local sem TLS (senhas e dados às claras na rede)\n"
    "  --demo                preenche com os dados de demonstração um banco ainda sem dados\n"
    "  --max-message BYTES   maior mensagem aceita ou enviada (padrão 8388608)\n"
    "  --threads N           chamadas atendidas ao mesmo tempo (padrão 4)\n"
    "  --idle-timeout S      fecha a conexão sem mensagem começada há S segundos (padrão 1800)\n"
    "  --message-deadline S  prazo para uma mensagem começada chegar inteira (padrão 30)\n"
    "  --send-deadline S     prazo para o cliente receber uma resposta (padrão 60)\n"
    "  --max-connections N   conexões abertas ao mesmo tempo (padrão 10000)\n"
    "  --max-connections-per-address N  conexões de um mesmo endereço (padrão 1000)\n"
    "                        conexões ainda sem login têm limites próprios e menores; todos ficam abaixo\n"
    "                        dos descritores de arquivo do processo (elevados ao limite máximo do sistema)\n"
    "  --set-password OPERADOR  grava a senha do operador, lida da entrada padrão, e sai\n"
    "  --backup ARQUIVO      grava uma cópia consistente do banco enquanto os servidores atendem, e sai\n"
    "                        (no Firebird pela ferramenta gbak; no motor embutido, com o servidor parado)\n"
    "  --restore ARQUIVO     cria o banco de --db a partir de uma cópia de --backup (nunca sobre um banco\n"
    "                        que existe), e sai\n";

// Accepts a text only when the whole of it is a number within [min, max]. For "8400x" from_chars
// stops at the x, so `end` falls short of the text's end and the answer is nullopt; an empty text,
// a leading space or a value too large for T sets `ec` instead.
template <class T>
std::optional<T> Number(const std::string& text, T min, T max) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return std::nullopt;
  return v;
}

// A setting from the environment; empty when unset.
std::string Environment(const char* name) {
  // getenv answers null for an unset name, and a std::string must not be built from null.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Answers 2, the exit code for a bad command line, so that main can `return Refuse(...)`; failures
// while working answer 1.
int Refuse(const std::string& why) {
  std::cerr << "mxt04400-server: " << why << "\n\n" << kUsage;
  return 2;
}

// One line of standard input, not echoed when it is a terminal; the password never appears on a
// command line or in the output.
std::string ReadPassword() {
  termios saved{};
  // Both conditions must hold: `saved` is filled in only when tcgetattr succeeds, and it is what
  // gets restored afterwards. Piped input skips the prompt and the echo handling.
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    // The prompt goes to standard error, which keeps standard output for the result message.
    std::cerr << "Senha: " << std::flush;
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (terminal) {
    // The Enter the person typed was not echoed, so the line break is written here.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  // getline removes only the '\n'; input with CRLF line ends would otherwise leave a '\r' in the
  // password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// Opens the database and makes sure the tables exist before asking for the password, so a wrong
// address or login shows up before the person types anything. An exception at any step ends in
// exit code 1 without the success message.
int SetPassword(const server::AppServerOptions& options, const std::string& operatorCode) {
  try {
    auto db = db::TSqlConnection::Open(db::DatabaseAddress::Parse(options.databasePath), options.databaseLogin);
    server::CreateSchema(*db);
    const std::string password = ReadPassword();
    // Begun only after the password has been read, so no transaction stays open while the person
    // types.
    db->Begin();
    server::SetOperatorPassword(*db, operatorCode, password);
    db->Commit();
  } catch (const std::exception& e) {
    std::cerr << "mxt04400-server: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Senha do operador " << operatorCode << " gravada." << std::endl;
  return 0;
}

// The connection limits settable on the command line: the largest value and where it goes.
struct LimitOption {
  // The largest value accepted; main applies the smallest, 1, to every entry.
  long long max;
  void (*set)(net::ConnectionLimits&, long long);
};
// Keyed by the option's exact spelling, which main looks up after its first fixed options. The
// lambdas capture nothing, which is what lets them convert to the plain function pointer in
// LimitOption. The idle limit's ceiling is a week, 604800 seconds.
const std::map<std::string, LimitOption> kLimits = {
    {"--idle-timeout",
     {7 * 24 * 3600, [](net::ConnectionLimits& l, long long s) { l.idleTimeout = std::chrono::seconds(s); }}},
    {"--message-deadline",
     {3600, [](net::ConnectionLimits& l, long long s) { l.messageDeadline = std::chrono::seconds(s); }}},
    {"--send-deadline",
     {3600, [](net::ConnectionLimits& l, long long s) { l.sendDeadline = std::chrono::seconds(s); }}},
    {"--max-connections",
     {1000000, [](net::ConnectionLimits& l, long long n) { l.maxConnections = static_cast<std::size_t>(n); }}},
    {"--max-connections-per-address",
     {1000000,
      [](net::ConnectionLimits& l, long long n) { l.maxConnectionsPerAddress = static_cast<std::size_t>(n); }}},
};

// The descriptors the server may open and the connection caps that fit in them, in one line.
std::string LimitFigures(const server::ServedLimits& served) {
  const auto& l = served.limits;
  const auto& s = *l.strangers;
  return "Descritores de arquivo: " + std::to_string(served.descriptors) + " (" + std::to_string(served.reserved) +
         " reservados ao banco, ao log e ao servidor); conexões: até " + std::to_string(l.maxConnections) + ", " +
         std::to_string(l.maxConnectionsPerAddress) + " por endereço; sem login: até " +
         std::to_string(s.maxConnections) + ", " + std::to_string(s.maxConnectionsPerAddress) +
         " por endereço, mensagens de até " + std::to_string(s.maxMessage) + " bytes, no máximo " +
         std::to_string(s.maxMessages) + ".";
}

// --init: the schema on an empty database, and the demo plant with --demo; nothing is served.
int Initialise(const server::AppServerOptions& options) {
  try {
    // The server object is a temporary that prepares the database and is destroyed at the end of
    // this statement; Start is not called on it.
    server::AppServer(options).PrepareDatabase();
  } catch (const std::exception& e) {
    std::cerr << "mxt04400-server: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Banco " << db::DatabaseAddress::Parse(options.databasePath).Shown() << " pronto." << std::endl;
  return 0;
}

// --backup FILE or --restore FILE: the copy, then the process ends; 0 when it was made.
int CopyDatabase(const server::AppServerOptions& options, const std::optional<std::string>& backupTo,
                 const std::optional<std::string>& restoreFrom) {
  if (backupTo && restoreFrom) return Refuse("--backup e --restore não vão juntos.");
  const auto database = db::DatabaseAddress::Parse(options.databasePath);
  try {
    if (backupTo) {
      server::BackupDatabase(database, options.databaseLogin, *backupTo);
      std::cout << "Cópia de " << database.Shown() << " gravada em " << *backupTo << "." << std::endl;
    } else {
      server::RestoreDatabase(database, options.databaseLogin, *restoreFrom);
      std::cout << "Banco " << database.Shown() << " restaurado de " << *restoreFrom << "." << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "mxt04400-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  server::AppServerOptions options;
  options.tls = {Environment("MXT_TLS_CERT"), Environment("MXT_TLS_KEY")};
  std::optional<std::string> passwordOf, backupTo, restoreFrom;
  bool initOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << "\n" << LimitFigures(server::AppServer(options).FitLimits()) << "\n";
      return 0;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--init") {
      initOnly = true;
      options.createOnServer = true;
    } else if (arg == "--grant") {
      auto v = value();
      if (!v || v->empty()) return Refuse("--grant pede o usuário do Firebird que recebe os direitos.");
      options.grantTo = *v;
    } else if (arg == "--db") {
      auto v = value();
      if (!v || v->empty()) return Refuse("--db pede o banco: um arquivo ou um endereço firebird:.");
      options.databasePath = *v;
    } else if (arg == "--listen") {
      auto v = value();
      const auto colon = v ? v->rfind(':') : std::string::npos;
      if (colon == std::string::npos) return Refuse("--listen pede ENDEREÇO:PORTA, por exemplo 127.0.0.1:8400.");
      std::string host = v->substr(0, colon);
      if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
      const auto port = Number<int>(v->substr(colon + 1), 0, 65535);
      if (host.empty() || !port) return Refuse("Endereço de escuta inválido: \"" + *v + "\".");
      options.address = host;
      options.port = static_cast<std::uint16_t>(*port);
    } else if (arg == "--max-message") {
      auto v = value();
      const auto bytes = v ? Number<std::size_t>(*v, 1024, std::size_t{1} << 31) : std::nullopt;
      if (!bytes) return Refuse("--max-message pede um número de bytes entre 1024 e 2147483648.");
      options.maxMessage = *bytes;
    } else if (arg == "--tls-cert" || arg == "--tls-key") {
      auto v = value();
      if (!v || v->empty()) return Refuse(arg + " pede o caminho de um arquivo PEM.");
      (arg == "--tls-cert" ? options.tls.certificateFile : options.tls.keyFile) = *v;
    } else if (arg == "--insecure") {
      options.insecure = true;
    } else if (const auto limit = kLimits.find(arg); limit != kLimits.end()) {
      auto v = value();
      const auto n = v ? Number<long long>(*v, 1, limit->second.max) : std::nullopt;
      if (!n) return Refuse(arg + " pede um número entre 1 e " + std::to_string(limit->second.max) + ".");
      limit->second.set(options.limits, *n);
    } else if (arg == "--backup" || arg == "--restore") {
      auto v = value();
      if (!v || v->empty()) return Refuse(arg + " pede o arquivo da cópia.");
      (arg == "--backup" ? backupTo : restoreFrom) = *v;
    } else if (arg == "--set-password") {
      auto v = value();
      if (!v || v->empty()) return Refuse("--set-password pede o código do operador.");
      passwordOf = *v;
    } else if (arg == "--threads") {
      auto v = value();
      const auto n = v ? Number<int>(*v, 1, 256) : std::nullopt;
      if (!n) return Refuse("--threads pede um número entre 1 e 256.");
      options.threads = *n;
    } else {
      return Refuse("Opção desconhecida: " + arg);
    }
  }
  if (options.databasePath.empty()) return Refuse("Falta --db BANCO.");
  try {
    db::DatabaseAddress::Parse(options.databasePath);
  } catch (const db::Exception& e) {
    return Refuse(e.what());
  }
  options.databaseLogin = db::DatabaseLogin::FromEnvironment();
  if (passwordOf) return SetPassword(options, *passwordOf);
  if (backupTo || restoreFrom) return CopyDatabase(options, backupTo, restoreFrom);
  if (!options.grantTo.empty() && !initOnly) return Refuse("--grant vale só com --init.");
  if (initOnly) return Initialise(options);

  // The signals are caught before the threads start, so none of them takes one. A signal while the
  // database is still being prepared ends the process at once: nothing is served yet.
  asio::io_context signals;
  asio::signal_set stopOn(signals, SIGINT, SIGTERM);
  std::atomic<bool> started{false};
  stopOn.async_wait([&](const asio::error_code& ec, int) {
    if (ec || started) return;
    std::cerr << "mxt04400-server: encerrado antes de terminar a partida." << std::endl;
    std::_Exit(1);
  });
  std::thread signalThread([&] { signals.run(); });
  server::AppServer appServer(options);
  try {
    appServer.Start();
    started = true;
  } catch (const std::exception& e) {
    std::cerr << "mxt04400-server: " << e.what() << "\n";
    signals.stop();
    signalThread.join();
    return 1;
  }
  if (options.insecure && options.tls.IsEmpty())
    std::cerr << "mxt04400-server: AVISO: iniciado com --insecure e sem TLS: senhas e dados passam às claras pela "
                 "rede."
              << std::endl;
  std::cout << "Servidor de aplicação " << server::AppServer::kModuleName << " escutando em " << appServer.Address()
            << ":" << appServer.Port() << (options.tls.IsEmpty() ? "" : " com TLS") << " (banco "
            << appServer.DatabasePath() << ")" << std::endl;
  std::cout << LimitFigures(appServer.FitLimits()) << std::endl;

  signalThread.join();  // until SIGINT or SIGTERM
  appServer.Stop();
  std::cout << "Servidor de aplicação encerrado." << std::endl;
  return 0;
}
