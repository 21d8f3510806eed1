#include "server/AppServer.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <iostream>
#include <thread>

#include "platform/db/DateTime.h"
#include "platform/db/Text.h"
#include "platform/db/Utf8.h"
#include "platform/net/Descriptors.h"

#include "server/AuditTrail.h"
#include "server/DemoData.h"
#include "server/FirebirdDatabase.h"
#include "server/Operations.h"
#include "server/Passwords.h"
#include "server/Schema.h"
#include "server/WriteTransaction.h"

namespace server {

namespace {

net::RpcResponse Failure(int code, std::string message) { return net::RpcResponse::Failure(code, std::move(message)); }

// A failure whose detail (an engine's text, a server path) is for the server's log only: the client
// gets the summary and the number under which the detail was logged.
net::RpcResponse Logged(int code, const std::string& summary, const std::string& detail) {
  // Shared by the worker threads, hence atomic: two failures at once still get different numbers.
  // The count starts again at 1 with each run of the process.
  static std::atomic<unsigned long> lastId{0};
  const unsigned long id = ++lastId;
  std::cerr << "mxt-server: registro " << id << ": " << summary << ": " << detail << std::endl;
  return Failure(code, summary + " (registro " + std::to_string(id) + " no log do servidor).");
}

// A failure of the database engine, named in plain words; the engine's own text goes to the log.
net::RpcResponse EngineFailure(const db::EEngineError& e, const std::string& operation) {
  using Trouble = db::EEngineError::Trouble;
  switch (e.Cause()) {
    case Trouble::Busy:
      return Logged(net::kErrOperationFailed,
                    "O banco de dados está ocupado com a gravação de outro usuário; " + operation +
                        " não foi executada. Tente de novo em instantes",
                    e.what());
    case Trouble::Constraint:
      return Logged(net::kErrOperationFailed,
                    "O banco de dados recusou a gravação de " + operation +
                        ": um valor repetido ou a referência a um registro que não existe",
                    e.what());
    case Trouble::Storage:
      return Logged(net::kErrOperationFailed,
                    "O servidor de aplicação não conseguiu ler ou gravar o arquivo do banco de dados em " + operation,
                    e.what());
    case Trouble::TimedOut:
      return Logged(net::kErrOperationFailed,
                    "O banco de dados não respondeu no prazo; " + operation + " não foi executada. Tente de novo",
                    e.what());
    case Trouble::Other: break;
  }
  return Logged(net::kErrOperationFailed, "O banco de dados não conseguiu executar " + operation, e.what());
}

// The database dropped the worker's connection before the call's transaction started: nothing ran.
struct EDroppedBeforeStart {
  db::EConnectionError error;
};

// A connection to the database that failed under a call; the engine's words go to the log.
net::RpcResponse ConnectionFailure(const db::EConnectionError& e, const std::string& operation) {
  const char* summary = "A conexão do servidor de aplicação com o banco de dados foi perdida";
  if (e.What() == db::EConnectionError::Kind::Unreachable)
    summary = "O servidor de aplicação não conseguiu conectar ao banco de dados";
  else if (e.What() == db::EConnectionError::Kind::Login)
    summary = "O banco de dados recusou o usuário ou a senha do servidor de aplicação";
  return Logged(net::kErrOperationFailed, std::string(summary) + "; " + operation + " não foi executada", e.what());
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form, because workers may ask for the time at the same moment and std::localtime
  // shares one buffer.
  localtime_r(&now, &local);
  return local;
}

double TodayAtNoon() {
  const std::tm local = LocalNow();
  // tm_year counts from 1900 and tm_mon from 0. The whole part of a day count is the date and the
  // fraction the time, so 0.5 is noon.
  return db::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + 0.5;
}

// How often the write-ahead log is copied back into a SQLite file, off the calls' own commits.
constexpr auto kCheckpointPeriod = std::chrono::milliseconds(200);

// The same answer for every wrong part, so a guess learns nothing about the others.
constexpr const char* kLoginRefused = "Operador, senha ou filial não conferem.";

// Takes a missing or non-string parameter as an empty string. Login and Reconnect need this
// because they run before the argument check that Execute makes for operations.
std::string Text(const db::VariantList& params, std::size_t i) {
  return i < params.size() && params[i].Type() == db::VarType::String ? params[i].AsString() : std::string();
}

// The scope's arguments must be the session's own; a blank one names nobody (a delete sends them
// blank), and the operations take who and where from the session. A refusal names what differs.
void CheckScope(const Scope& scope, const Session& session, const Args& args, const std::string& operation) {
  auto argument = [&](int i) { return db::Trim(args[static_cast<std::size_t>(i)].AsString()); };
  auto differs = [&](int i, const std::string& own) { return !argument(i).empty() && argument(i) != own; };
  auto quoted = [&](int i) { return db::utf8::Quoted(argument(i)); };
  if (scope.branch != Scope::kNone && differs(scope.branch, session.branch))
    throw ENotAllowed("A filial " + quoted(scope.branch) + " não é a filial da sessão (" + session.branch + "); " +
                      operation + " não foi executada.");
  if (scope.operatorArg != Scope::kNone && differs(scope.operatorArg, session.operatorCode))
    throw ENotAllowed("O operador " + quoted(scope.operatorArg) + " não é o operador da sessão (" +
                      session.operatorCode + "); " + operation + " não foi executada.");
  if (scope.right && !session.HasRight(scope.right))
    throw ENotAllowed(std::string("Operador sem direito \"") + scope.right + "\"; " + operation +
                      " não foi executada.");
}

}  // namespace

double LocalMoment() {
  // Every call dates itself, and the moment moves by whole seconds: each thread converts a second once.
  thread_local std::time_t second = -1;
  thread_local double moment = 0;
  const std::time_t now = std::time(nullptr);
  if (now == second) return moment;
  std::tm local{};
  localtime_r(&now, &local);
  second = now;
  moment = db::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           db::EncodeTime(local.tm_hour, local.tm_min, local.tm_sec);
  return moment;
}

namespace {
// Calls that take long whatever the data: whole lists. They run on their own threads so that the
// short calls of every other connection go on meanwhile.
bool IsLongCall(std::string_view method) {
  using namespace std::string_view_literals;
  if (const auto dot = method.rfind('.'); dot != std::string_view::npos) method.remove_prefix(dot + 1);
  for (const std::string_view name : {"GetAuditoria"sv, "GetHistorico"sv, "GetTendencia"sv})
    if (SameName(method, name)) return true;
  return false;
}

// The cores this process may run on (its container's or its affinity's share), not the machine's.
int UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

AppServer::AppServer(AppServerOptions options)
    : options_(std::move(options)),
      sessions_(options_.sessionIdle, options_.sessionClock),
      deadlines_(std::make_unique<CallDeadlines>(options_.databaseDeadline)) {
  if (options_.threads < 1) options_.threads = 1;
  if (options_.waitingThreads < 1) options_.waitingThreads = 1;
  if (options_.loginThreads < 1) options_.loginThreads = 1;
  if (options_.longThreads < 1) options_.longThreads = std::max(2, UsableCores());
  RegisterOperations(operations_);
}

// The RPC handler holds a pointer to this object, so serving has to end before the members go.
AppServer::~AppServer() { Stop(); }

std::unique_ptr<db::TSqlConnection> AppServer::OpenDatabase(db::CreateMissing create) const {
  return db::TSqlConnection::Open(db::DatabaseAddress::Parse(options_.databasePath), options_.databaseLogin,
                                  options_.busyTimeoutMs, create);
}

void AppServer::PrepareDatabase() {
  auto db = OpenDatabase(options_.createOnServer ? db::CreateMissing::AlsoOnServer : db::CreateMissing::LocalOnly);
  CallDeadlines::Watch watch(*deadlines_, *db);
  if (db->IsFirebird()) RequireUtf8(*db);
  CreateSchema(*db);
  InstallAuditTrail(*db);  // on Firebird the trail's triggers are the database's, made here once
  if (options_.demo && SchemaIsEmpty(*db))
    FillDemoData(*db, options_.demoAnchorDay != 0 ? options_.demoAnchorDay : TodayAtNoon());
  if (!options_.defaultPassword.empty()) {
    db->Begin();
    try {
      GiveDefaultPassword(*db, options_.defaultPassword, options_.resetPasswords);
      db->Commit();
    } catch (...) {
      db->Rollback();
      throw;
    }
  }
  if (!options_.grantTo.empty()) {
    if (!db->IsFirebird()) throw db::EDatabaseError("Direitos de usuário só existem num banco Firebird.");
    GrantApplicationRights(*db, options_.grantTo);
  }
}

ServedLimits AppServer::FitLimits() const {
  // A database connection holds up to this many files (SQLite: the file, its log, its shared memory
  // and a journal; Firebird's embedded engine its file and lock files); an event loop three descriptors.
  constexpr std::size_t kPerDatabaseConnection = 8, kPerLoop = 3, kOwn = 64;
  const auto databaseConnections = static_cast<std::size_t>(options_.threads + options_.longThreads +
                                                            options_.waitingThreads + options_.loginThreads + 2);
  ServedLimits served;
  served.descriptors = net::RaiseDescriptorLimit();
  served.reserved =
      kOwn + kPerDatabaseConnection * databaseConnections + kPerLoop * static_cast<std::size_t>(options_.threads + 4);
  net::ConnectionLimits limits = options_.limits;
  if (!limits.strangers) limits.strangers.emplace();
  served.limits = net::WithinDescriptors(limits, served.descriptors, served.reserved);
  return served;
}

void AppServer::Start() {
  if (Running()) return;
  PrepareDatabase();
  connections_.clear();
  connections_.resize(static_cast<std::size_t>(options_.threads + options_.longThreads + options_.waitingThreads +
                                               options_.loginThreads));
  try {
    // The lists' threads take turns, so each would meet its first list on a cold connection.
    for (int i = options_.threads; i < options_.threads + options_.longThreads; ++i)
      connections_[static_cast<std::size_t>(i)] = OpenWorkerDatabase();
  } catch (...) {
    connections_.clear();
    throw;
  }
  const auto address = db::DatabaseAddress::Parse(options_.databasePath);
  if (!address.IsFirebird()) checkpointer_ = std::make_unique<Checkpointer>(address.path, kCheckpointPeriod);
  net::RpcServerOptions rpcOptions;
  rpcOptions.address = options_.address;
  rpcOptions.port = options_.port;
  rpcOptions.threads = options_.threads;
  rpcOptions.longThreads = options_.longThreads;
  rpcOptions.waitingThreads = options_.waitingThreads;
  rpcOptions.loginThreads = options_.loginThreads;
  rpcOptions.isLongCall = [](const net::RpcRequest& r) { return IsLongCall(r.method); };
  rpcOptions.isLoginCall = [](const net::RpcRequest& r) { return SameName(r.method, "Login"); };
  rpcOptions.maxMessage = options_.maxMessage;
  rpcOptions.maxAnswer = options_.maxAnswer;
  rpcOptions.limits = FitLimits().limits;
  rpcOptions.tls = options_.tls;
  rpcOptions.insecure = options_.insecure;
  rpc_ = std::make_unique<net::RpcServer>(
      rpcOptions, [this](const net::RpcRequest& r, int worker, net::RpcPeer& peer) { return Handle(r, worker, peer); });
  try {
    rpc_->Start();
  } catch (...) {
    rpc_.reset();
    connections_.clear();
    checkpointer_.reset();
    throw;
  }
}

void AppServer::Stop() noexcept {
  if (rpc_) rpc_->Stop();
  rpc_.reset();
  connections_.clear();
  checkpointer_.reset();
}

std::unique_ptr<db::TSqlConnection> AppServer::OpenWorkerDatabase() const {
  auto opened = OpenDatabase();
  InstallAuditTrail(*opened);
  if (!opened->IsFirebird()) Checkpointer::LeaveCheckpointsToIt(*opened);
  return opened;
}

net::RpcResponse AppServer::Handle(const net::RpcRequest& request, int worker, net::RpcPeer& peer) {
  auto& db = connections_.at(static_cast<std::size_t>(worker));
  const Waiting waiting = worker < options_.threads ? Waiting::Refused : Waiting::Allowed;
  for (int attempt = 1;; ++attempt) {
    if (!db) {
      try {
        db = OpenWorkerDatabase();
      } catch (const db::EConnectionError& e) {
        return ConnectionFailure(e, "a chamada");
      } catch (const db::Exception& e) {
        return Logged(net::kErrOperationFailed, "Não foi possível abrir o banco de dados do servidor de aplicação",
                      e.what());
      }
    }
    try {
      CallDeadlines::Watch watch(*deadlines_, *db);
      auto response = Execute(request, *db, peer, waiting);
      if (db->Lost()) db.reset();  // the worker's next call connects again
      return response;
    } catch (const EDroppedBeforeStart& dropped) {
      // A restart of the database server leaves every pooled connection dead: one more try on a new one.
      db.reset();
      if (attempt == 2) return ConnectionFailure(dropped.error, "a chamada");
    }
  }
}

bool AppServer::BeginWriteNow(db::TSqlConnection& db, std::unique_lock<WriteTurn>& turn) {
  turn = std::unique_lock(writeTurn_, std::try_to_lock);
  if (!turn) return false;
  if (TryBeginWrite(db)) return true;
  turn.unlock();
  return false;
}

void AppServer::BeginWriteWaiting(db::TSqlConnection& db, std::unique_lock<WriteTurn>& turn) {
  const auto timeout = std::chrono::milliseconds(options_.busyTimeoutMs);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  turn = std::unique_lock(writeTurn_, std::defer_lock);
  if (!turn.try_lock_for(timeout))
    throw db::EEngineError(db::EEngineError::Trouble::Busy, "a vez de gravar no servidor não veio a tempo");
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  BeginWrite(db, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count())));
}

net::RpcResponse AppServer::Login(const db::VariantList& params, db::TSqlConnection& db, net::RpcPeer& peer) {
  if (params.size() != 3) return Failure(net::kErrInvalidArguments, "Login espera filial, operador e senha.");
  const std::string branch = db::Trim(Text(params, 0)), operatorCode = db::Trim(Text(params, 1));
  const std::string password = Text(params, 2);
  peer.state.reset();
  if (const auto wait = sessions_.TryLogin(operatorCode))
    return Failure(net::kErrNotLoggedIn,
                   "Muitas tentativas sem sucesso; tente de novo em " + std::to_string(wait->count()) + " segundo(s).");
  try {
    // An operator works only at the branch it is registered in.
    const auto found = db.Query(
        "SELECT O.DSSENHAOPER, O.IDSITOPER FROM OPERADOR O JOIN FILIAL F ON F.CDFILIAL = O.CDFILIAL"
        " WHERE O.CDOPERADOR = ? AND O.CDFILIAL = ?",
        {operatorCode, branch});
    // Every try checks one hash, found or not, so the answer's time does not tell who exists.
    const bool passwordOk = VerifyPassword(found.empty() ? std::string() : found[0][0].AsString(), password);
    if (!passwordOk || found[0][1].AsString() != "A") return Failure(net::kErrNotLoggedIn, kLoginRefused);
    std::set<std::string> rights;
    for (const auto& row : db.Query("SELECT CDDIREITO FROM OPERDIREITO WHERE CDOPERADOR = ?", {operatorCode}))
      rights.insert(row[0].AsString());
    sessions_.LoginSucceeded(operatorCode);
    auto session = sessions_.Open(branch, operatorCode, std::move(rights));
    peer.state = std::const_pointer_cast<Session>(session);
    net::RpcResponse response;
    response.result = db::Variant(session->token);
    return response;
  } catch (const db::EEngineError& e) {
    return EngineFailure(e, "Login");
  } catch (const db::Exception& e) {
    return Failure(net::kErrOperationFailed, e.what());
  }
}

net::RpcResponse AppServer::SessionCall(const net::RpcRequest& request, db::TSqlConnection& db, net::RpcPeer& peer) {
  if (SameName(request.method, "Login")) return Login(request.params, db, peer);
  if (SameName(request.method, "AnswersInParts")) {
    peer.takesParts = true;
    net::RpcResponse response;
    response.result = db::Variant(true);
    return response;
  }
  if (SameName(request.method, "Reconnect")) {
    peer.state.reset();
    auto session = sessions_.Use(Text(request.params, 0));
    if (!session) return Failure(net::kErrNotLoggedIn, "A sessão expirou; entre no sistema de novo.");
    peer.state = std::const_pointer_cast<Session>(session);
    net::RpcResponse response;
    response.result = db::Variant(true);
    return response;
  }
  if (auto* session = static_cast<const Session*>(peer.state.get())) sessions_.Close(session->token);
  peer.state.reset();
  return {};
}

net::RpcResponse AppServer::Execute(const net::RpcRequest& request, db::TSqlConnection& db, net::RpcPeer& peer,
                                    Waiting waiting) {
  if (SameName(request.method, "Login") || SameName(request.method, "Reconnect") ||
      SameName(request.method, "Logout") || SameName(request.method, "AnswersInParts"))
    return SessionCall(request, db, peer);
  if (!db::utf8::IsValid(request.method))
    return Failure(net::kErrUnknownOperation, "Nome de operação inválido: não é um texto em UTF-8.");
  std::string_view name = request.method;
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    if (!SameName(name.substr(0, dot), kModuleName))
      return Failure(net::kErrUnknownModule,
                     "Módulo desconhecido no servidor de aplicação: " + db::utf8::Quoted(name.substr(0, dot)));
    name.remove_prefix(dot + 1);
  }
  const auto op = operations_.Find(name);
  if (!op) return Failure(net::kErrUnknownOperation, "Operação desconhecida: " + db::utf8::Quoted(name));
  Args args(op->name, request.params);
  try {
    args.Check(op->args);
  } catch (const EArgumentError& e) {
    return Failure(net::kErrInvalidArguments, e.what());
  }

  std::shared_ptr<const Session> session;
  if (const auto* mine = static_cast<const Session*>(peer.state.get())) session = sessions_.Use(mine->token);
  if (!session) {
    const bool expired = peer.state != nullptr;
    peer.state.reset();
    return Failure(net::kErrNotLoggedIn, expired ? "A sessão expirou por falta de uso; entre no sistema de novo."
                                                 : "Entre no sistema antes de usar o servidor de aplicação.");
  }

  try {
    CheckScope(op->scope, *session, args, op->name);
  } catch (const EArgumentError& e) {
    return Failure(net::kErrInvalidArguments, e.what());
  } catch (const db::Exception& e) {
    return Failure(net::kErrNotAllowed, e.what());
  }
  // Parts go out before the commit, so only a read may send them.
  CallContext ctx(db, op->name, session, options_.clock ? options_.clock() : LocalMoment(),
                  op->access == Access::Read ? peer.parts : nullptr, options_.maxAnswer);
  // Released after the commit or the rollback, when the call returns.
  std::unique_lock<WriteTurn> turn;
  try {
    if (op->access == Access::Read) {
      db.BeginRead();
    } else {
      if (waiting == Waiting::Allowed) BeginWriteWaiting(db, turn);
      else if (!BeginWriteNow(db, turn)) throw net::ECallMustWait();
      SetAuditContext(db, session->operatorCode, op->name, ctx.Now());
    }
  } catch (const net::ECallMustWait&) {
    throw;
  } catch (const db::EConnectionError& e) {
    db.Rollback();
    if (db.Lost()) throw EDroppedBeforeStart{e};
    return ConnectionFailure(e, op->name);
  } catch (const db::EEngineError& e) {
    db.Rollback();
    return EngineFailure(e, op->name);
  } catch (const std::exception& e) {
    db.Rollback();
    return Logged(net::kErrOperationFailed, "Não foi possível iniciar a transação de " + op->name, e.what());
  }
  try {
    net::RpcResponse response;
    response.result = op->run(ctx, args);
    db.Commit();
    response.refs = args.Written();
    return response;
  } catch (const EArgumentError& e) {
    db.Rollback();
    return Failure(net::kErrInvalidArguments, e.what());
  } catch (const ENotAllowed& e) {
    db.Rollback();
    return Failure(net::kErrNotAllowed, e.what());
  } catch (const EAnswerTooLarge&) {
    db.Rollback();
    return net::RpcResponse::TooLarge(op->name, options_.maxAnswer);
  } catch (const db::EEngineError& e) {
    db.Rollback();
    return EngineFailure(e, op->name);
  } catch (const db::EConnectionError& e) {
    db.Rollback();
    return ConnectionFailure(e, op->name);
  } catch (const db::Exception& e) {
    db.Rollback();
    return Failure(net::kErrOperationFailed, e.what());
  } catch (const std::exception& e) {
    db.Rollback();
    return Logged(net::kErrInternal, "Erro interno no servidor de aplicação em " + op->name, e.what());
  } catch (...) {
    db.Rollback();
    return Failure(net::kErrInternal, "Erro interno no servidor de aplicação em " + op->name + ".");
  }
}

}  // namespace server
