#include "platform/lib/TNetConnection.h"

#include <chrono>
#include <stdexcept>

#include "platform/lib/Zelmora.h"
#include "platform/net/RpcClient.h"
#include "platform/ui/Waiting.h"

namespace lib {

namespace {

// A list taken whole that grew past the answer limit, as the client says of a whole answer.
struct EAnswerTooLarge : std::runtime_error {
  EAnswerTooLarge(const std::string& method, std::size_t limit)
      : std::runtime_error("A resposta de " + method + " excede o tamanho máximo de mensagem (" +
                           std::to_string(limit) + " bytes).") {}
};

}  // namespace

TServerResult TServerResult::FromValue(db::Variant value) {
  TServerResult r;
  r.value_ = std::move(value);
  return r;
}

TServerResult TServerResult::FromError(int code, std::string message) {
  TServerResult r;
  r.error_ = true;
  r.code_ = code;
  r.message_ = std::move(message);
  return r;
}

db::DataPacket TServerResult::Packet() const {
  // Tested first so that the server's own message is raised and not the general one below.
  if (error_) throw db::EPacketError(message_);
  if (!IsPacket()) throw db::EPacketError("O servidor de aplicação não respondeu com um pacote de dados.");
  return db::DecodeDataPacket(value_.Bytes());
}

TCallArg::TCallArg(const db::DeltaPacket& delta) : value_(db::Variant::FromBytes(db::EncodeDeltaPacket(delta))) {}

// The write-back holds a reference to the caller's variable, here and in the overloads below, so
// the variable must outlive the argument.
TCallArg Ref(db::Variant& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = v; });
}
TCallArg Ref(std::string& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = v.AsString(); });
}
TCallArg Ref(double& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = v.AsFloat(); });
}
TCallArg Ref(int& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = static_cast<int>(v.AsInt()); });
}
TCallArg Ref(std::int64_t& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = v.AsInt(); });
}
TCallArg Ref(bool& var) {
  return TCallArg(var, [&var](const db::Variant& v) { var = v.AsBool(); });
}

TServerResult TAppServer::CallArgs(const std::string& operation, const std::vector<TCallArg>& args,
                                   db::TClientDataSet::PartLoad* list) const {
  return connection_.Invoke(operation, args, list);
}

TNetConnection::TNetConnection() : client_(std::make_unique<net::RpcClient>()) {}

TNetConnection::~TNetConnection() = default;

bool TNetConnection::Connected() const { return client_->IsConnected(); }

TServerResult TNetConnection::Fail(int code, std::string message) {
  // Stored before the throw, so LastError has the reason whether or not an exception follows.
  lastError_ = TServerResult::FromError(code, std::move(message));
  if (ThrowException) throw EServerError(code, lastError_.ErrorMessage());
  return lastError_;
}

bool TNetConnection::Connect() {
  if (BeforeConnect) BeforeConnect(*this);
  if (Port <= 0 || Port > 65535) {
    Fail(net::kErrConnectFailed, "Porta do servidor de aplicação inválida: " + std::to_string(Port) + ".");
    return false;
  }
  net::RpcClientOptions options;
  options.host = Host;
  options.port = static_cast<std::uint16_t>(Port);
  options.connectTimeout = std::chrono::milliseconds(ConnectTimeout);
  options.callTimeout = std::chrono::milliseconds(Timeout);
  options.tls.caFile = Zelmora::AutoridadeServidor();
  options.onConnect = [this](const net::RpcCallFunction& call) -> std::optional<net::RpcError> {
    // A server that does not know it answers an error and sends every answer whole.
    if (auto failed = call("AnswersInParts", {}).error; failed && failed->code < 0) return failed;
    const std::string token = Token();
    if (token.empty()) return std::nullopt;
    return call("Reconnect", {db::Variant(token)}).error;
  };
  client_->SetOptions(options);
  std::optional<net::RpcError> failed;
  ui::WhileWaiting([&] { failed = client_->Connect(); });
  if (auto err = failed) {
    Fail(err->code, err->message);
    return false;
  }
  lastError_ = TServerResult();
  return true;
}

void TNetConnection::Open() {
  if (!Connected()) Connect();
}

void TNetConnection::Close() { client_->Close(); }

std::string TNetConnection::Token() const { return token_.empty() ? Zelmora::Sessao() : token_; }

TServerResult TNetConnection::Login(const std::string& branch, const std::string& operatorCode,
                                    const std::string& password) {
  // The old token goes before the new connection is made, or the callback in Connect would present
  // it.
  token_.clear();
  Close();
  // The first connection of a login presents no session.
  const std::string hostSession = Zelmora::Sessao();
  // With token_ empty, Token falls back to the host's session, so that must be blank too while
  // Connect runs.
  Zelmora::SetSessao("");
  const bool connected = Connect();
  Zelmora::SetSessao(hostSession);
  if (!connected) return lastError_;
  auto response = client_->Call("Login", {db::Variant(branch), db::Variant(operatorCode), db::Variant(password)});
  if (response.error) return Fail(response.error->code, std::move(response.error->message));
  // Set only after the server accepted the log-in; after a refusal token_ stays empty and later
  // connections present the host's session.
  token_ = response.result.AsString();
  lastError_ = TServerResult();
  return TServerResult::FromValue(std::move(response.result));
}

TServerResult TNetConnection::Invoke(const std::string& operation, const std::vector<TCallArg>& args,
                                     db::TClientDataSet::PartLoad* list) {
  // The failures are raised here, once, after the new log-in had its chance.
  struct Quiet {
    bool& flag;
    bool saved;
    ~Quiet() { flag = saved; }
  } quiet{ThrowException, ThrowException};
  ThrowException = false;
  TServerResult result = InvokeOnce(operation, args, list);
  // An ended session: the host logs in again, and the call goes out once more on a new connection.
  if (result.IsError() && result.ErrorCode() == net::kErrNotLoggedIn && token_.empty() && Zelmora::Reautentica()) {
    Close();
    result = InvokeOnce(operation, args, list);
  }
  if (result.IsError() && quiet.saved) throw EServerError(result.ErrorCode(), result.ErrorMessage());
  return result;
}

TServerResult TNetConnection::InvokeOnce(const std::string& operation, const std::vector<TCallArg>& args,
                                         db::TClientDataSet::PartLoad* list) {
  if (!Connected() && !Connect()) return lastError_;
  auto options = client_->Options();
  options.callTimeout = std::chrono::milliseconds(Timeout);
  client_->SetOptions(options);

  db::VariantList params;
  params.reserve(args.size());
  for (const auto& a : args) params.push_back(a.Value());
  const std::string method = ServerName.empty() ? operation : ServerName + "." + operation;
  // A caller that takes the answer whole gets a list sent in parts as one packet, bound by the
  // answer limit as any whole answer is.
  db::DataPacketJoin whole;
  const auto join = [&whole, limit = options.maxAnswer, &method](const std::string& packet) {
    whole.Add(packet);
    if (whole.Size() > limit) throw EAnswerTooLarge(method, limit);
  };
  const net::RpcPartHandler onPart = [list, &join](const db::Variant& part) {
    if (part.Type() != db::VarType::Bytes) throw db::EPacketError("Uma parte da lista não é um pacote de dados.");
    list ? list->Add(part.Bytes()) : join(part.Bytes());
  };
  // The screen keeps drawing while the answer is on its way; the call stays synchronous here.
  net::RpcResponse response;
  try {
    ui::WhileWaiting([&] { response = client_->Call(method, params, onPart); });
    if (!response.error && !whole.IsEmpty()) {
      if (response.result.Type() != db::VarType::Bytes)
        throw db::EPacketError("O fim da lista não é um pacote de dados.");
      join(response.result.Bytes());
      response.result = db::Variant::FromBytes(whole.Finish());
    }
  } catch (const EAnswerTooLarge& e) {
    return Fail(net::kErrInvalidResponse, e.what());
  }
  if (response.error) return Fail(response.error->code, std::move(response.error->message));
  for (const auto& [pos, value] : response.refs)
    if (pos < args.size()) args[pos].WriteBack(value);
  lastError_ = TServerResult();
  return TServerResult::FromValue(std::move(response.result));
}

}  // namespace lib
