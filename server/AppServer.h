#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"
#include "platform/net/RpcMessage.h"
#include "platform/net/RpcServer.h"
#include "server/CallDeadlines.h"
#include "server/Checkpointer.h"
#include "server/OperationRegistry.h"
#include "server/Sessions.h"
#include "server/WriteTransaction.h"

namespace server {

// This machine's local date and time as a day count (days since 1899-12-30).
double LocalMoment();

struct AppServerOptions {
  // The database's address (db::DatabaseAddress): a SQLite file, created when missing, or a
  // Firebird database; its schema is made when missing.
  std::string databasePath;
  db::DatabaseLogin databaseLogin;  // for a Firebird database; never logged
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;    // 0: the system picks a free port
  bool demo = false;         // fill a database without data with the demo plant
  double demoAnchorDay = 0;  // the demo plant's "today" as a day count; 0: today at noon
  int threads = 4;           // event loops serving connections; one database connection each
  // Threads of the calls that take long (whole lists), one database connection each;
  // 0: one per core the process may run on, at least 2 (they yield the processor to the loops).
  int longThreads = 0;
  // Threads where a write that found the write lock taken waits for it, one database connection each.
  int waitingThreads = 2;
  // Logins checked at once, each on a thread and a database connection of its own; each password
  // hash takes 64 MiB while it runs.
  int loginThreads = 1;
  std::size_t maxMessage = net::kDefaultMaxMessage;  // largest request read
  std::size_t maxAnswer = net::kDefaultMaxAnswer;    // largest answer sent
  net::ConnectionLimits limits;                      // idle timeout, deadlines, connection caps
  // The server's certificate and key; empty: plain TCP, which only a loopback address may use
  // unless `insecure` (see net::RpcServerOptions).
  net::TlsIdentity tls;
  bool insecure = false;
  int busyTimeoutMs = 5000;
  // A session unused this long is closed; its client must log in again.
  std::chrono::seconds sessionIdle = std::chrono::minutes(30);
  // The clock of session expiry and login delays; empty: the steady clock.
  std::function<SessionClock::time_point()> sessionClock;
  // The plant's local moment as a day count, which operations date what they create by; empty:
  // this machine's local time (LocalMoment).
  std::function<double()> clock;
  // Given to the operators without a password when the database is prepared (every operator when
  // resetPasswords); blank: none is given.
  std::string defaultPassword;
  bool resetPasswords = false;
  // Preparing the database (--init): make a missing one on its Firebird server too, and grant the
  // Firebird account named here every right the server's calls use (empty: none is granted).
  bool createOnServer = false;
  std::string grantTo;
  // Each call's database work, and the preparation at start, ends within this or is interrupted, so a
  // database server that stops answering holds no worker and no start for ever.
  std::chrono::milliseconds databaseDeadline = std::chrono::minutes(5);
};

// The connection limits a server serves with, and the descriptor figures they were fitted to.
struct ServedLimits {
  std::size_t descriptors = 0;  // the process's limit of open descriptors, raised to its hard limit
  std::size_t reserved = 0;     // kept for the database connections, the log and the server's own
  net::ConnectionLimits limits;
};

// The application server holding the remote data module "MXT04400.rdmPedidoInsp": answers
// MessagePack-RPC calls by running the registered operation in one transaction on the worker's
// own database connection. A connection first logs in (Login, or Reconnect with the token of a
// session still open); the session then decides the branch and operator of every call.
// Embeddable: start it on a loopback port inside any process.
class AppServer {
 public:
  static constexpr const char* kModuleName = "MXT04400.rdmPedidoInsp";

  // Registers the module's operations; nothing is opened yet.
  explicit AppServer(AppServerOptions options);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // The module's operations; more may be registered at any time (tests add diagnostic ones).
  OperationRegistry& Operations() { return operations_; }

  // Creates the missing tables (and the demo data when asked and the database has none), then
  // listens. Throws db::EDatabaseError when the database cannot be prepared, net::ENetError when
  // the address cannot be listened on; nothing is left running then.
  void Start();
  // Stops listening, closes every connection after its running call, closes the database. Idempotent.
  void Stop() noexcept;
  bool Running() const { return rpc_ && rpc_->Running(); }
  std::uint16_t Port() const { return rpc_ ? rpc_->Port() : 0; }
  const std::string& Address() const { return options_.address; }
  const std::string& DatabasePath() const { return options_.databasePath; }

  // What Start does to the database before serving: a Firebird database that is not UTF8 refused, the
  // schema where missing, the demo plant when asked on a database without data, the default password,
  // the rights of the account named. Throws on a database error.
  void PrepareDatabase();

  // The options' connection limits, strangers (connections not logged in) held to limits of their
  // own, lowered to fit the descriptors the process may open; raises the process's limit to its
  // hard limit first. Start serves with these.
  ServedLimits FitLimits() const;

 private:
  // Whether a call may wait for the write turn where it runs: not on an event loop, whose other
  // connections would wait with it.
  enum class Waiting { Allowed, Refused };

  // Answers one request on the worker's database connection, opening it when it has none; a call
  // whose transaction could not start because the database dropped the connection runs once more
  // on a new one. Every database call of it is interrupted past the deadline.
  net::RpcResponse Handle(const net::RpcRequest& request, int worker, net::RpcPeer& peer);
  // Answers one request of the client connection `peer` on the given database connection: a
  // session call, or a module operation (the method may carry the module name before a dot) whose
  // argument count and scope are checked against the connection's session before it runs inside a
  // transaction. Throws net::ECallMustWait, when waiting is refused and a write finds the turn taken,
  // and EDroppedBeforeStart; nothing was done then.
  net::RpcResponse Execute(const net::RpcRequest& request, db::TSqlConnection& db, net::RpcPeer& peer,
                           Waiting waiting);
  net::RpcResponse SessionCall(const net::RpcRequest& request, db::TSqlConnection& db, net::RpcPeer& peer);
  net::RpcResponse Login(const db::VariantList& params, db::TSqlConnection& db, net::RpcPeer& peer);
  std::unique_ptr<db::TSqlConnection> OpenDatabase(db::CreateMissing create = db::CreateMissing::LocalOnly) const;
  // A worker's own connection: the database with the trail's context, checkpoints left to the
  // checkpointing thread.
  std::unique_ptr<db::TSqlConnection> OpenWorkerDatabase() const;
  bool BeginWriteNow(db::TSqlConnection& db, std::unique_lock<WriteTurn>& turn);
  void BeginWriteWaiting(db::TSqlConnection& db, std::unique_lock<WriteTurn>& turn);

  AppServerOptions options_;
  OperationRegistry operations_;
  SessionTable sessions_;
  std::unique_ptr<CallDeadlines> deadlines_;
  // One per worker: the long calls' opened at start, the others on first use; a lost one is opened again.
  std::vector<std::unique_ptr<db::TSqlConnection>> connections_;
  std::unique_ptr<Checkpointer> checkpointer_;  // on SQLite, for the workers' commits
  WriteTurn writeTurn_;  // among this server's connections; other processes meet the engine's lock
  std::unique_ptr<net::RpcServer> rpc_;
};

}  // namespace server
