#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Variant.h"

namespace net {

// Largest request the server accepts (and a client sends) unless configured otherwise.
constexpr std::size_t kDefaultMaxMessage = 8 * 1024 * 1024;
// Largest answer the server sends (and a client reads): a request list of 100,000 rows is some
// 24 MiB, so answers get more room than the requests a peer may push at the server.
constexpr std::size_t kDefaultMaxAnswer = 256 * 1024 * 1024;
// Most arguments a request may carry; a request with more is refused before its arguments are
// decoded, so a message of nils cannot grow forty-fold in memory. Operations take at most 13.
constexpr std::size_t kMaxParams = 64;
// The notification a server sends a connection it will not serve (too many connections), with the
// reason as its one parameter, before it closes it.
constexpr const char* kRefusedNotice = "Recusado";
// The notification that carries one part of an answer sent in parts, [2, "Parte", [msgid, part]],
// before the response to that msgid (docs/protocol.md, "Answers in parts").
constexpr const char* kPartNotice = "Parte";

// Error codes. Positive codes travel on the wire; negative codes are made by the client itself.
enum RpcErrorCode : int {
  kErrUnknownOperation = 1,  // no operation of that name
  kErrInvalidArguments = 2,  // wrong argument count or type
  kErrOperationFailed = 3,   // the operation refused or failed; the message says why
  kErrInternal = 4,          // an unexpected failure inside the server
  kErrInvalidRequest = 5,    // method not a text or params not an array
  kErrUnknownModule = 6,     // the method names a module this server does not hold
  kErrMessageTooLarge = 7,   // the answer would exceed the server's message limit
  kErrNotLoggedIn = 8,       // no session: not logged in, a wrong password, an expired session
  kErrNotAllowed = 9,        // the session may not do this: branch, operator, right or rule
  kErrConnectFailed = -1,    // the client could not connect
  kErrTimeout = -2,          // no answer within the call timeout
  kErrConnectionLost = -3,   // the connection closed before the answer arrived
  kErrInvalidResponse = -4,  // the answer was not a response of this protocol
  kErrRequestTooLarge = -5,  // the call exceeds the client's message limit
};

// The error object of a failed call: a code and a text a person can read.
struct RpcError {
  int code = 0;
  std::string message;
  bool operator==(const RpcError&) const = default;
};

// A call as it arrives: a request expects a response, a notification does not.
struct RpcRequest {
  bool notification = false;
  std::uint32_t msgid = 0;
  std::string method;
  db::VariantList params;
};

// The answer of a call: either an error, or a result with the new values of by-reference
// arguments (0-based argument position, value after the call) in ascending position.
struct RpcResponse {
  std::uint32_t msgid = 0;
  std::optional<RpcError> error;
  db::Variant result;
  std::vector<std::pair<std::uint32_t, db::Variant>> refs;

  static RpcResponse Failure(int code, std::string message);
  // Error 7: the answer to `method` would pass `limit` bytes.
  static RpcResponse TooLarge(std::string_view method, std::size_t limit);
  bool IsError() const { return error.has_value(); }
};

// What one framed message from a client turned out to be.
struct IncomingMessage {
  enum class Kind {
    Request,     // a request or notification, ready to dispatch
    BadRequest,  // a request whose msgid is known but whose method or params are malformed
    Response,    // a response, which a server ignores
    Invalid,     // not a message of this protocol: the connection is closed
  };
  Kind kind = Kind::Invalid;
  RpcRequest request;   // for BadRequest only msgid, notification and perhaps method are set
  int problemCode = 0;  // the error code a BadRequest is answered with
  std::string problem;  // why a BadRequest or Invalid message was refused
};

// Encodes a request (or a notification) as one MessagePack-RPC message.
std::string EncodeRequest(const RpcRequest& request);
// The same from its parts, written over `out`: a caller need not copy its arguments into an
// RpcRequest, and the room `out` has is used again.
void EncodeCall(std::uint32_t msgid, std::string_view method, const db::VariantList& params, std::string& out);
void EncodeNotification(std::string_view method, const db::VariantList& params, std::string& out);
// Encodes a response; the result is the map {"result", "refs"} (refs: [[position, value], ...]),
// or nil beside an error object.
std::string EncodeResponse(const RpcResponse& response);
// The same written over `out`, using the room it has.
void EncodeResponse(const RpcResponse& response, std::string& out);
// The bytes of a part notification to `msgid` up to the body of its bin of `size` bytes: the
// notification is these bytes followed by the part's own.
std::string EncodePartHead(std::uint32_t msgid, std::size_t size);

// Decodes one complete message sent to a server. Never throws; bad input gives Invalid.
IncomingMessage DecodeIncoming(std::string_view message);
// Decodes one complete message sent to a client. Nothing when it is not a response of this
// protocol; never throws.
std::optional<RpcResponse> DecodeResponse(std::string_view message);
// The same for a message a MessageFramer handed out, which it already found one well-formed
// object, so it is not walked twice.
IncomingMessage DecodeFramedIncoming(std::string_view message);
std::optional<RpcResponse> DecodeFramedResponse(std::string_view message);

}  // namespace net
