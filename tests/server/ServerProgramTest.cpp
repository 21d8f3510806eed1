// The mxt04400-server program as a person runs it: options, the line saying where it listens,
// serving, and a clean stop on SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/net/RpcClient.h"
#include "server/Passwords.h"
#include "server/Schema.h"
#include "tests/platform/net/TestCertificates.h"
#include "tests/server/RunningProgram.h"
#include "tests/server/ServerFixture.h"

namespace {

using namespace std::chrono_literals;

#ifdef MXT_SERVER_PROGRAM

// The server program running with its standard output (and errors) in a pipe.
class Program : public servertest::RunningProgram {
 public:
  // `input` is what the program reads on its standard input; `launcher` (a command and its
  // arguments) runs the program when given.
  explicit Program(const std::vector<std::string>& args, const std::string& input = {},
                   const std::vector<std::string>& launcher = {})
      : RunningProgram(MXT_SERVER_PROGRAM, args, input, launcher) {}
};

// The port a started program says it listens on; 0 when it said something else.
int ListeningPort(Program& program) {
  const std::string line = program.ReadLine();
  const std::string prefix = "Servidor de aplicação MXT04400.rdmPedidoInsp escutando em 127.0.0.1:";
  // rfind at position 0 accepts the prefix only at the start of the line. stoi stops at the first
  // character that is not a digit, so whatever follows the port is ignored.
  if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
  ADD_FAILURE() << line;
  return 0;
}

// A new request as the request window posts it, under the number it asked for.
db::Row NewRequest(const db::DataPacket& list, const std::string& number, const std::string& reference) {
  // One cell for each field of list, found by name below, so the order of the columns does not
  // matter; fields not set keep a default Variant. The date 45000.375 is 15 March 2023 at 09:00,
  // as 0.375 of a day is nine hours.
  db::Row row(list.fields.size());
  auto set = [&](const char* f, db::Variant v) { row[static_cast<std::size_t>(list.IndexOf(f))] = std::move(v); };
  set("CDFILIAL", db::Variant("0001"));
  set("NRAUDITORIA", db::Variant(number));
  set("CDFILIALNF", db::Variant("0001"));
  set("CDOPEINCAUDI", db::Variant("000000000001"));
  set("IDORIGAUDIT", db::Variant("QUA"));
  set("IDSTATUSAUDI", db::Variant("1"));
  set("IDLIBERAUDIT", db::Variant("S"));
  set("IDTPAUDITADO", db::Variant("M"));
  set("DTINCLAUDIT", db::Variant::FromDateTime(45000.375));
  set("NRSUBLOTE", db::Variant(" "));
  set("DSREFEAUDIT", db::Variant(reference));
  return row;
}

// Two server processes on one Firebird database, twenty clients each saving new requests at once as
// the request window does (a number, then the insert under it): every number is handed out once,
// every save lands once under its own number, the sequence and the trail count them all, and the
// engine finds the database sound afterwards.
TEST(ServerProgram, TwoServersOnOneFirebirdDatabaseSaveEveryRequestOnceUnderItsOwnNumber) {
  if (!servertest::OnFirebird()) GTEST_SKIP() << "a Firebird case";
  servertest::TempFolder folder;
  dbtest::PrepareSharedEmbeddedFirebird(folder.Path());
  const std::string file = folder.File("plant.fdb"), address = "firebird:" + file;
  {
    auto db = servertest::OpenTestDatabase(address);
    // As --init prepares it: two servers starting at once on a new database would both make the trail's triggers.
    server::CreateSchema(*db);
    server::InstallAuditTrail(*db);
    servertest::RunScript(
        *db,
        "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');"
        "INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana')");
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = ?", {servertest::TestPasswordHash()});
  }
  Program first({"--db", address, "--listen", "127.0.0.1:0"});
  Program second({"--db", address, "--listen", "127.0.0.1:0"});
  const int ports[] = {ListeningPort(first), ListeningPort(second)};
  ASSERT_GT(ports[0], 0);
  ASSERT_GT(ports[1], 0);

  constexpr int kClients = 20, kSaves = 5;
  std::mutex m;
  std::vector<std::pair<std::string, std::string>> saved;  // number, reference text
  std::vector<std::string> errors;
  std::vector<std::thread> clients;
  for (int c = 0; c < 2 * kClients; ++c)
    clients.emplace_back([&, c] {
      net::RpcClientOptions o;
      o.port = static_cast<std::uint16_t>(ports[c % 2]);
      o.callTimeout = 120s;
      o.onConnect = [](const net::RpcCallFunction& call) -> std::optional<net::RpcError> {
        return call("Login", {db::Variant("0001"), db::Variant("000000000001"), db::Variant(servertest::kTestPassword)})
            .error;
      };
      net::RpcClient client(o);
      // A write refused as busy stored nothing and asks to be tried again, as a person would.
      auto write = [&](const std::string& operation, const db::VariantList& args) {
        for (int attempt = 1;; ++attempt) {
          auto r = client.Call(operation, args);
          if (!r.IsError() || r.error->code != net::kErrOperationFailed || attempt == 20 ||
              r.error->message.find("Tente de novo") == std::string::npos)
            return r;
          std::this_thread::sleep_for(50ms);
        }
      };
      auto fail = [&](const std::string& what) {
        std::lock_guard lock(m);
        errors.push_back(what);
      };
      const auto listed = client.Call("GetAuditoria", {"0001", "", "T", "", "T", "", "T", "T", "", "", "T",
                                                       db::Variant::FromDateTime(0), db::Variant::FromDateTime(99999)});
      if (listed.IsError()) return fail("GetAuditoria: " + listed.error->message);
      const db::DataPacket list = db::DecodeDataPacket(listed.result.Bytes());
      for (int i = 0; i < kSaves; ++i) {
        const auto next = write("GetPrxAuditoria", {db::Variant("0001")});
        if (next.IsError()) return fail("GetPrxAuditoria: " + next.error->message);
        const std::string number = next.result.AsString();
        const std::string reference = "Cliente " + std::to_string(c) + ", pedido " + std::to_string(i);
        const db::DeltaPacket delta{list.fields, {{db::ChangeKind::Insert, {}, NewRequest(list, number, reference)}}};
        const auto r = write("SetAuditoria", {db::Variant::FromBytes(db::EncodeDeltaPacket(delta)), "0001",
                                              "000000000001", "", "", " ", "", false, "", "", number, ""});
        if (r.IsError()) return fail("SetAuditoria " + number + ": " + r.error->message);
        std::lock_guard lock(m);
        saved.emplace_back(number, reference);
      }
    });
  for (auto& t : clients) t.join();
  first.Signal(SIGTERM);
  second.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);

  EXPECT_EQ(errors, std::vector<std::string>{});
  constexpr int kAll = 2 * kClients * kSaves;
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved.size(), std::size_t{kAll});
  EXPECT_EQ(std::adjacent_find(saved.begin(), saved.end(), [](auto& a, auto& b) { return a.first == b.first; }),
            saved.end())
      << "a number was handed out twice";
  {
    auto db = servertest::OpenTestDatabase(address);
    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& row : db->Query("SELECT NRAUDITORIA, DSREFEAUDIT FROM AUDITORIA ORDER BY NRAUDITORIA"))
      stored.emplace_back(row[0].AsString(), row[1].AsString());
    EXPECT_EQ(stored, saved) << "every save stored once, under the number its client was given";
    EXPECT_EQ(db->Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = '0001'")[0][0].AsInt(), kAll);
    EXPECT_EQ(db->Query("SELECT COUNT(DISTINCT NRAUDITORIA) FROM HISTORICO WHERE NMTABELA = 'AUDITORIA'"
                        " AND IDACAO = 'I'")[0][0]
                  .AsInt(),
              kAll)
        << "the trail records every insert";
  }
  // The engine's own validation of every page and index of the file.
  EXPECT_EQ(std::system(("gfix -v -full " + file + " > " + folder.File("gfix.txt") + " 2>&1").c_str()), 0);
  std::ifstream report(folder.File("gfix.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(report), {}), "") << "gfix found faults";
}

TEST(ServerProgram, ListensServesAndStopsCleanlyOnSigterm) {
  servertest::TempFolder folder;
  const auto dbPath = folder.File("demo.db");
  Program program({"--db", dbPath, "--listen", "127.0.0.1:0", "--demo", "--max-message", "65536"});
  const std::string line = program.ReadLine();
  const std::string prefix = "Servidor de aplicação MXT04400.rdmPedidoInsp escutando em 127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const int port = std::stoi(line.substr(prefix.size()));
  ASSERT_GT(port, 0);

  net::RpcClientOptions o;
  o.port = static_cast<std::uint16_t>(port);
  net::RpcClient client(o);
  const auto r = client.Call("MXT04400.rdmPedidoInsp.GetNadaDisso", {});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, net::kErrUnknownOperation);

  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(program.ReadLine().rfind("Descritores de arquivo: ", 0), 0u) << "the limits it serves with";
  EXPECT_EQ(program.ReadLine(), "Servidor de aplicação encerrado.");
  auto db = db::TSqlConnection::OpenSqlite(dbPath);
  EXPECT_FALSE(server::SchemaIsEmpty(*db));
}

// The figures the program prints of its descriptors and caps: the limit, what it keeps, and the caps.
struct LimitFigures {
  int descriptors = 0, reserved = 0, connections = 0, perAddress = 0, strangers = 0, strangersPerAddress = 0;
};
LimitFigures ReadLimitFigures(Program& program) {
  LimitFigures f;
  for (int i = 0; i < 60; ++i)  // the usage comes before them in --help, blank lines included
    if (const std::string line = program.ReadLine();
        std::sscanf(line.c_str(),
                    "Descritores de arquivo: %d (%d reservados ao banco, ao log e ao servidor); conexões: até %d, %d "
                    "por endereço; sem login: até %d, %d por endereço",
                    &f.descriptors, &f.reserved, &f.connections, &f.perAddress, &f.strangers,
                    &f.strangersPerAddress) == 6)
      return f;
  ADD_FAILURE() << "no line of limit figures";
  return f;
}

// Under a hard limit of 400 descriptors (a soft one of 256), idle connections that never log in, more
// than the process could hold, from one address, take none of what the others need.
TEST(ServerProgram, RaisesItsDescriptorLimitAndKeepsItsCapsWithinIt) {
  const std::vector<std::string> limited = {"/usr/bin/prlimit", "--nofile=256:400", "--"};
  Program help({"--help"}, {}, limited);
  const LimitFigures shown = ReadLimitFigures(help);
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_EQ(shown.descriptors, 400) << "raised to the hard limit";
  ASSERT_GT(shown.reserved, 0);
  ASSERT_LT(shown.reserved, 400);
  EXPECT_EQ(shown.connections, 400 - shown.reserved);
  EXPECT_EQ(shown.perAddress, shown.connections);
  EXPECT_EQ(shown.strangers, shown.connections / 2);
  EXPECT_EQ(shown.strangersPerAddress, shown.strangers / 2);

  servertest::TempFolder folder;
  const auto dbPath = folder.File("plant.db");
  {
    auto db = db::TSqlConnection::OpenSqlite(dbPath);
    server::CreateSchema(*db);
    servertest::RunScript(
        *db,
        "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');"
        "INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana')");
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = ?", {servertest::TestPasswordHash()});
  }
  Program program({"--db", dbPath, "--listen", "127.0.0.1:0"}, {}, limited);
  const int port = ListeningPort(program);
  ASSERT_GT(port, 0);
  EXPECT_EQ(ReadLimitFigures(program).connections, shown.connections);
  // From 127.0.0.2, never sending a byte.
  std::vector<int> idle;
  for (int i = 0; i < 450; ++i) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f000002);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    idle.push_back(s);
  }
  net::RpcClientOptions o;
  o.port = static_cast<std::uint16_t>(port);
  o.onConnect = [](const net::RpcCallFunction& call) {
    return call("Login", {db::Variant("0001"), db::Variant("000000000001"), db::Variant(servertest::kTestPassword)})
        .error;
  };
  net::RpcClient client(o);
  const auto r = client.Call("GetPrxAuditoria", {"0001"});
  EXPECT_FALSE(r.IsError()) << r.error->message;
  for (const int s : idle) close(s);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
}

TEST(ServerProgram, RefusesBadOptionsWithAMessage) {
  // Columns: arguments, the start of the message.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "mxt04400-server: Falta --db BANCO."},
      {{"--db", "firebird://sem-caminho"}, "mxt04400-server: Endereço de banco de dados inválido"},
      {{"--db", "x.db", "--listen", "127.0.0.1"}, "mxt04400-server: --listen pede ENDEREÇO:PORTA"},
      {{"--db", "x.db", "--listen", "127.0.0.1:70000"}, "mxt04400-server: Endereço de escuta inválido"},
      {{"--db", "x.db", "--max-message", "muito"}, "mxt04400-server: --max-message pede"},
      {{"--db", "x.db", "--porta", "1"}, "mxt04400-server: Opção desconhecida: --porta"},
      {{"--db", "x.db", "--idle-timeout", "0"}, "mxt04400-server: --idle-timeout pede um número entre 1 e 604800."},
      {{"--db", "x.db", "--max-connections", "muitas"}, "mxt04400-server: --max-connections pede um número"},
      {{"--db", "x.db", "--tls-cert"}, "mxt04400-server: --tls-cert pede o caminho de um arquivo PEM."},
  };
  // Bad options end with code 2, whereas the later tests expect 1 for a well-formed command that
  // cannot be carried out. Port 70000 is refused because ports end at 65535, and --tls-cert as the
  // last argument has no value to take.
  for (const auto& [args, message] : cases) {
    Program program(args);
    EXPECT_EQ(program.ReadLine().rfind(message, 0), 0u) << message;
    EXPECT_EQ(program.Wait(), 2) << message;
  }
}

// --init makes the database on the Firebird server itself, in UTF8 with pages fit for the schema; where
// the server cannot, it says what to do by hand.
TEST(ServerProgram, InitCreatesTheDatabaseOnAFirebirdServerOrSaysHow) {
  if (!dbtest::TestsOnFirebirdServer()) GTEST_SKIP() << "a Firebird server's case";
  servertest::TempFolder folder;
  servertest::DatabaseIn(folder);  // takes the test server's login, which the program inherits
  const std::string address = dbtest::FirebirdTestAddress(folder.File("nova.fdb"));
  Program init({"--db", address, "--init"});
  EXPECT_EQ(init.ReadLine(), "Banco " + db::DatabaseAddress::Parse(address).Shown() + " pronto.");
  ASSERT_EQ(init.Wait(), 0);
  const auto made = servertest::OpenTestDatabase(address)->Query(
      "SELECT TRIM(D.RDB$CHARACTER_SET_NAME), M.MON$PAGE_SIZE FROM RDB$DATABASE D, MON$DATABASE M");
  EXPECT_EQ(made[0][0], db::Variant("UTF8"));
  EXPECT_EQ(made[0][1].AsInt(), 16384);

  Program nowhere({"--db", dbtest::FirebirdTestAddress(folder.File("sem-pasta/nova.fdb")), "--init"});
  const std::string said = nowhere.ReadLine();
  EXPECT_NE(said.find("Crie-o no servidor com isql-fb, como SYSDBA: CREATE DATABASE"), std::string::npos) << said;
  EXPECT_EQ(nowhere.Wait(), 1);
}

TEST(ServerProgram, SetsAnOperatorsPasswordFromStandardInputAsAHash) {
  servertest::TempFolder folder;
  const auto dbPath = folder.File("plant.db");
  {
    auto db = db::TSqlConnection::OpenSqlite(dbPath);
    server::CreateSchema(*db);
    db->Exec("INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR) VALUES ('000000000007', 'Rita')");
  }
  // The password travels on standard input and not among the arguments, where a process listing
  // would show it.
  Program program({"--db", dbPath, "--set-password", "000000000007"}, "cafe com leite\n");
  EXPECT_EQ(program.ReadLine(), "Senha do operador 000000000007 gravada.");
  EXPECT_EQ(program.Wait(), 0);
  const std::string hash =
      db::TSqlConnection::OpenSqlite(dbPath)->Query("SELECT DSSENHAOPER FROM OPERADOR")[0][0].AsString();
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("cafe"), std::string::npos);
  EXPECT_TRUE(server::VerifyPassword(hash, "cafe com leite"));
  // The newline ends the password and is not part of it; had it been hashed too, this check and
  // the one above would both fail.
  EXPECT_FALSE(server::VerifyPassword(hash, "cafe com leite\n"));

  Program unknown({"--db", dbPath, "--set-password", "000000000099"}, "outra\n");
  EXPECT_EQ(unknown.ReadLine(), "mxt04400-server: Operador 000000000099 não cadastrado.");
  EXPECT_EQ(unknown.Wait(), 1);
  Program blank({"--db", dbPath, "--set-password", "000000000007"}, "\n");
  EXPECT_EQ(blank.ReadLine(), "mxt04400-server: A senha não pode ficar em branco.");
  EXPECT_EQ(blank.Wait(), 1);
}

// Beyond loopback the program needs TLS or --insecure, which it warns about; with a certificate it
// serves only clients that trust its CA; the connection limits given on the command line hold.
TEST(ServerProgram, ListensBeyondLoopbackOnlyWithTlsOrAWarningAndTakesItsLimits) {
  servertest::TempFolder folder;
  const auto dbPath = folder.File("plant.db");
  {
    Program plain({"--db", dbPath, "--listen", "0.0.0.0:0"});
    EXPECT_EQ(plain.ReadLine().rfind("mxt04400-server: Escutar em 0.0.0.0, fora da máquina local, pede TLS", 0), 0u);
    EXPECT_EQ(plain.Wait(), 1);
  }
  {
    Program insecure({"--db", dbPath, "--listen", "0.0.0.0:0", "--insecure"});
    EXPECT_EQ(insecure.ReadLine(),
              "mxt04400-server: AVISO: iniciado com --insecure e sem TLS: senhas e dados passam às claras pela rede.");
    EXPECT_EQ(insecure.ReadLine().rfind("Servidor de aplicação MXT04400.rdmPedidoInsp escutando em 0.0.0.0:", 0), 0u);
    insecure.Signal(SIGTERM);
    EXPECT_EQ(insecure.Wait(), 0);
  }
  const auto& certificates = nettest::TestCertificates::ForThisRun();
  Program tls({"--db", dbPath, "--listen", "0.0.0.0:0", "--tls-cert", certificates.Server().certificateFile,
               "--tls-key", certificates.Server().keyFile, "--max-connections-per-address", "1"});
  const std::string line = tls.ReadLine();
  const std::string prefix = "Servidor de aplicação MXT04400.rdmPedidoInsp escutando em 0.0.0.0:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  EXPECT_NE(line.find(" com TLS (banco "), std::string::npos) << line;
  net::RpcClientOptions o;
  o.port = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
  o.tls = certificates.Trust();
  net::RpcClient trusting(o);
  // An answer from the dispatcher shows that the TLS handshake went through. trusting then keeps
  // its connection open, which uses up the limit of one for the call by second.
  EXPECT_EQ(trusting.Call("MXT04400.rdmPedidoInsp.GetNadaDisso", {}).error->code, net::kErrUnknownOperation);
  // The one connection allowed from this address is taken; a second one is only closed (over TLS
  // the refusal cannot be told before the handshake).
  net::RpcClient second(o);
  EXPECT_EQ(second.Call("MXT04400.rdmPedidoInsp.GetNadaDisso", {}).error->code, net::kErrConnectFailed);
  trusting.Close();
  tls.Signal(SIGTERM);
  EXPECT_EQ(tls.Wait(), 0);
}

#else
TEST(ServerProgram, NotBuilt) { GTEST_SKIP() << "mxt04400-server is not part of this build"; }
#endif

}  // namespace
