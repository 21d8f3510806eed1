#include "server/AppServer.h"

#include <ctime>

#include "platform/db/DateTime.h"

#include "server/DemoData.h"
#include "server/Operations.h"
#include "server/Schema.h"

namespace server {

namespace {

net::RpcResponse Failure(int code, std::string message) { return net::RpcResponse::Failure(code, std::move(message)); }

// A name as quoted in a message: a client may send a name of megabytes.
std::string Quoted(std::string_view name) {
  std::size_t cut = 80;
  if (name.size() <= cut) return std::string(name);
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;  // not inside a UTF-8 character
  return std::string(name.substr(0, cut)) + "...";
}

double TodayAtNoon() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return db::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + 0.5;
}

}  // namespace

AppServer::AppServer(AppServerOptions options) : options_(std::move(options)) {
  if (options_.threads < 1) options_.threads = 1;
  RegisterOperations(operations_);
}

AppServer::~AppServer() { Stop(); }

void AppServer::PrepareDatabase() {
  auto db = db::TSqlConnection::OpenSqlite(options_.databasePath, options_.busyTimeoutMs);
  CreateSchema(*db);
  if (options_.demo && SchemaIsEmpty(*db))
    FillDemoData(*db, options_.demoAnchorDay != 0 ? options_.demoAnchorDay : TodayAtNoon());
}

void AppServer::Start() {
  if (Running()) return;
  PrepareDatabase();
  connections_.clear();
  connections_.resize(static_cast<std::size_t>(options_.threads));
  net::RpcServerOptions rpcOptions;
  rpcOptions.address = options_.address;
  rpcOptions.port = options_.port;
  rpcOptions.threads = options_.threads;
  rpcOptions.maxMessage = options_.maxMessage;
  rpcOptions.maxAnswer = options_.maxAnswer;
  rpc_ = std::make_unique<net::RpcServer>(rpcOptions,
                                          [this](const net::RpcRequest& r, int worker) { return Handle(r, worker); });
  try {
    rpc_->Start();
  } catch (...) {
    rpc_.reset();
    connections_.clear();
    throw;
  }
}

void AppServer::Stop() noexcept {
  if (rpc_) rpc_->Stop();
  rpc_.reset();
  connections_.clear();
}

net::RpcResponse AppServer::Handle(const net::RpcRequest& request, int worker) {
  auto& db = connections_.at(static_cast<std::size_t>(worker));
  if (!db) {
    try {
      db = db::TSqlConnection::OpenSqlite(options_.databasePath, options_.busyTimeoutMs);
    } catch (const db::Exception& e) {
      return Failure(net::kErrOperationFailed, e.what());
    }
  }
  return Execute(request, *db);
}

net::RpcResponse AppServer::Execute(const net::RpcRequest& request, db::TSqlConnection& db) {
  std::string_view name = request.method;
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    if (!SameName(name.substr(0, dot), kModuleName))
      return Failure(net::kErrUnknownModule,
                     "Módulo desconhecido no servidor de aplicação: " + Quoted(name.substr(0, dot)));
    name.remove_prefix(dot + 1);
  }
  const auto op = operations_.Find(name);
  if (!op) return Failure(net::kErrUnknownOperation, "Operação desconhecida: " + Quoted(name));
  if (op->argCount != OperationRegistry::kAnyCount && request.params.size() != static_cast<std::size_t>(op->argCount))
    return Failure(net::kErrInvalidArguments, "Número de argumentos errado em " + op->name + ": esperados " +
                                                  std::to_string(op->argCount) + ", recebidos " +
                                                  std::to_string(request.params.size()) + ".");

  Args args(op->name, request.params);
  CallContext ctx(db, op->name);
  try {
    if (op->access == Access::Read)
      db.Exec("BEGIN");
    else
      db.Begin();
  } catch (const std::exception& e) {
    return Failure(net::kErrOperationFailed, e.what());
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
  } catch (const db::Exception& e) {
    db.Rollback();
    return Failure(net::kErrOperationFailed, e.what());
  } catch (const std::exception& e) {
    db.Rollback();
    return Failure(net::kErrInternal, std::string("Erro interno no servidor de aplicação em ") + op->name + ": " + e.what());
  } catch (...) {
    db.Rollback();
    return Failure(net::kErrInternal, "Erro interno no servidor de aplicação em " + op->name + ".");
  }
}

}  // namespace server
