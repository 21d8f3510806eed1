#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/Errors.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/Variant.h"

namespace net {
class RpcClient;
}

namespace lib {

// A failed server call raised as an exception (only when the connection's ThrowException is on).
class EServerError : public db::Exception {
 public:
  EServerError(int code, const std::string& message) : db::Exception(message), code_(code) {}
  // The error code: positive from the server, negative from the connection itself.
  int Code() const { return code_; }

 private:
  int code_;
};

// What a server call answers: an error (code and Portuguese text), a data packet, or a plain value.
class TServerResult {
 public:
  TServerResult() = default;
  static TServerResult FromValue(db::Variant value);
  static TServerResult FromError(int code, std::string message);

  bool IsError() const { return error_; }
  int ErrorCode() const { return code_; }
  // The error's text; empty when the call succeeded.
  const std::string& ErrorMessage() const { return message_; }
  // True when the value is a data packet (data packets travel as binary values).
  bool IsPacket() const { return !error_ && value_.Type() == db::VarType::Bytes; }
  // The data packet; throws db::EPacketError when the result is not one or cannot be decoded.
  db::DataPacket Packet() const;
  // The value as answered; null for an error.
  const db::Variant& Value() const { return value_; }

 private:
  bool error_ = false;
  int code_ = 0;
  std::string message_;
  db::Variant value_;
};

// One argument of a call: a value, or (through Ref) a caller's variable whose new value the
// server writes back when the call succeeds.
class TCallArg {
 public:
  TCallArg(db::Variant value) : value_(std::move(value)) {}
  // A change packet, sent as binary.
  TCallArg(const db::DeltaPacket& delta);
  TCallArg(db::Variant value, std::function<void(const db::Variant&)> writeBack)
      : value_(std::move(value)), writeBack_(std::move(writeBack)) {}

  const db::Variant& Value() const { return value_; }
  bool IsRef() const { return static_cast<bool>(writeBack_); }
  void WriteBack(const db::Variant& v) const {
    if (writeBack_) writeBack_(v);
  }

 private:
  db::Variant value_;
  std::function<void(const db::Variant&)> writeBack_;
};

// By-reference arguments: the variable is sent and receives the value the server writes back
// (converted to the variable's type); untouched when the call fails or the server writes nothing.
TCallArg Ref(db::Variant& var);
TCallArg Ref(std::string& var);
TCallArg Ref(double& var);
TCallArg Ref(int& var);
TCallArg Ref(std::int64_t& var);
TCallArg Ref(bool& var);

class TNetConnection;

// The server's dispatch interface: calls a remote data module operation by name with positional
// arguments. A failed call answers an error result, or throws EServerError when ThrowException is on.
class TAppServer {
 public:
  explicit TAppServer(TNetConnection& connection) : connection_(connection) {}

  // Call("GetPesqResp", cdInspecao, Ref(classe)): values and Ref(variable) in the operation's order.
  // An answer that comes in parts (GetAuditoria) arrives here as one packet of all its rows, held
  // whole and bound by the answer limit; CallInto loads a dataset with it as it arrives instead.
  template <class... A>
  TServerResult Call(const std::string& operation, A&&... args) const {
    return CallArgs(operation, {TCallArg(std::forward<A>(args))...});
  }
  // The same for a list: the parts of an answer in parts are decoded into `list` as they arrive,
  // while the server still reads the rows; Consiste::CheckResultServ(result, list) then loads the
  // dataset with them and the answer's own packet. A part that is not a well-formed packet of the
  // list's fields throws EPacketError (the connection is dropped), the dataset untouched.
  template <class... A>
  TServerResult CallInto(db::TClientDataSet::PartLoad& list, const std::string& operation, A&&... args) const {
    return CallArgs(operation, {TCallArg(std::forward<A>(args))...}, &list);
  }
  TServerResult CallArgs(const std::string& operation, const std::vector<TCallArg>& args,
                         db::TClientDataSet::PartLoad* list = nullptr) const;

 private:
  TNetConnection& connection_;
};

// The socket connection to the application server. Connects on Open or on the first call,
// firing BeforeConnect first so the owner can set Host and Port, and presents the host's session
// (Zelmora::Sessao) on every new connection; a lost connection is re-established on the next call.
// With a CA configured by the host (Zelmora::AutoridadeServidor) it speaks TLS and refuses a server
// whose certificate that CA did not sign or that names another host, before anything is sent.
// When the server has ended the session, the host is asked to log in again (Zelmora::Reautentica)
// and the call is made once more. Every connection asks the server for long lists in parts
// (AnswersInParts), which CallInto takes as they come and Call joins. Runs on the caller's thread;
// calls wait at most Timeout, a list in parts at most Timeout from one part to the next.
class TNetConnection {
 public:
  TNetConnection();
  ~TNetConnection();
  TNetConnection(const TNetConnection&) = delete;
  TNetConnection& operator=(const TNetConnection&) = delete;

  std::string Host = "127.0.0.1";
  int Port = 0;
  // The remote data module the operations belong to.
  std::string ServerName = "MXT04400.rdmPedidoInsp";
  // Off: a failed call or connection answers an error result. On: it throws EServerError.
  bool ThrowException = false;
  int Timeout = 30000;        // milliseconds a call may take
  int ConnectTimeout = 5000;  // milliseconds a connection attempt may take
  std::function<void(TNetConnection& sender)> BeforeConnect;

  bool Connected() const;
  // Connects (BeforeConnect first). A failure throws EServerError when ThrowException is on,
  // else leaves Connected() false with the reason in LastError().
  void Open();
  void Close();
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  // Why the last connection attempt or call failed; not an error after a success.
  const TServerResult& LastError() const { return lastError_; }

  TAppServer AppServer() { return TAppServer(*this); }

  // Logs in on this connection (a new one when it was open) and answers the session token, or the
  // server's refusal (wrong operator, password or branch; too many tries). The connection then
  // presents that session whenever it reconnects.
  TServerResult Login(const std::string& branch, const std::string& operatorCode, const std::string& password);

 private:
  friend class TAppServer;
  TServerResult Invoke(const std::string& operation, const std::vector<TCallArg>& args,
                       db::TClientDataSet::PartLoad* list);
  TServerResult InvokeOnce(const std::string& operation, const std::vector<TCallArg>& args,
                           db::TClientDataSet::PartLoad* list);
  std::string Token() const;
  TServerResult Fail(int code, std::string message);
  bool Connect();

  std::unique_ptr<net::RpcClient> client_;
  TServerResult lastError_;
  std::string token_;  // the session of this connection's own Login; empty: the host's
};

}  // namespace lib
