#include "platform/net/RpcMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

#include "platform/db/Errors.h"
#include "platform/db/MsgPackFloat64.h"
#include "platform/db/MsgPackReader.h"
#include "platform/db/Utf8.h"

namespace net {

namespace {

// Room for the heads and a few small values, so a small message is written without growing its string.
constexpr std::size_t kSmallMessage = 256;

// msgpack's packer writes into any stream with write(); this one appends to a string.
struct StringSink {
  // The packer writes here at once, with no buffer of its own, so PackFloat64 can append to the
  // same string between two packer calls without upsetting the order.
  std::string& out;
  void write(const char* data, std::size_t size) { out.append(data, size); }
};
using Packer = msgpack::packer<StringSink>;

void PackStr(Packer& pk, std::string_view s) {
  pk.pack_str(static_cast<std::uint32_t>(s.size()));
  pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

void PackValue(Packer& pk, std::string& out, const db::Variant& v) {
  switch (v.Type()) {
    case db::VarType::Null: pk.pack_nil(); break;
    case db::VarType::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case db::VarType::Int: pk.pack_int64(v.AsInt()); break;
    case db::VarType::Float:
    case db::VarType::DateTime: {
      // A real always goes as float64 here, never in msgpack's compact integer form.
      const auto bytes = db::Float64Bytes(v.AsFloat());
      out.append(bytes.data(), bytes.size());
      break;
    }
    case db::VarType::String: PackStr(pk, v.AsString()); break;
    case db::VarType::Bytes: {
      const auto& b = v.Bytes();
      pk.pack_bin(static_cast<std::uint32_t>(b.size()));
      pk.pack_bin_body(b.data(), static_cast<std::uint32_t>(b.size()));
      break;
    }
  }
}

using db::MsgPackItem;
using db::MsgPackReader;

// The whole message is one MessagePack object within the limits; nothing is decoded yet.
bool WellFormed(std::string_view message) {
  // Skip walks the object with all it contains and throws on malformed bytes; AtEnd then refuses
  // anything after it. The decoders rely on this first pass, since they do not catch EPacketError
  // themselves.
  try {
    MsgPackReader r(message);
    r.Skip();
    return r.AtEnd();
  } catch (const db::EPacketError&) {
    return false;
  }
}

// Reads the next item as a value; an array, map or extension (skipped whole) is not one.
bool ReadVariant(MsgPackReader& r, db::Variant& out) {
  const MsgPackItem it = r.Next();
  switch (it.kind) {
    case MsgPackItem::Nil: out = db::Variant(); return true;
    case MsgPackItem::Bool: out = db::Variant(it.boolean); return true;
    case MsgPackItem::Int:
      // 2^63 - 1 still fits, while 2^63 would turn negative in the cast and is refused. A negative
      // number has its two's complement bits here, so the cast restores it.
      if (it.nonNegative && it.bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
      out = db::Variant(static_cast<std::int64_t>(it.bits));
      return true;
    case MsgPackItem::Float: out = db::Variant(it.real); return true;
    case MsgPackItem::Str: out = db::Variant(std::string(it.data, it.size)); return true;
    case MsgPackItem::Bin: out = db::Variant::FromBytes(std::string(it.data, it.size)); return true;
    default: r.SkipElements(it); return false;
  }
}

bool ToUint32(const MsgPackItem& it, std::uint32_t& out) {
  if (it.kind != MsgPackItem::Int || !it.nonNegative || it.bits > std::numeric_limits<std::uint32_t>::max())
    return false;
  out = static_cast<std::uint32_t>(it.bits);
  return true;
}

// A text, or a map with "code" and "message"; anything else keeps the general text.
RpcError ReadError(MsgPackReader& r, const MsgPackItem& item) {
  RpcError e{kErrInternal, "Erro desconhecido no servidor de aplicação."};
  if (item.kind == MsgPackItem::Str) {
    e.message.assign(item.data, item.size);
  } else if (item.kind == MsgPackItem::Map) {
    bool code = false, message = false;
    for (std::uint64_t i = 0; i < item.size; ++i) {
      const MsgPackItem key = r.Next();
      r.SkipElements(key);
      const MsgPackItem value = r.Next();
      // The first integer under "code" counts, even when out of range: 3000000000 does not fit an
      // int, so kErrInternal stays and a later "code" is ignored.
      if (!code && key.IsStr("code") && value.kind == MsgPackItem::Int) {
        code = true;
        const auto v = static_cast<std::int64_t>(value.bits);
        if ((value.nonNegative && value.bits <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) ||
            (!value.nonNegative && v >= std::numeric_limits<int>::min()))
          e.code = static_cast<int>(v);
      } else if (!message && key.IsStr("message") && value.kind == MsgPackItem::Str) {
        message = true;
        e.message.assign(value.data, value.size);
      }
      r.SkipElements(value);
    }
  } else {
    r.SkipElements(item);
  }
  return e;
}

// Empties `out`, keeping its room, which is at least a small message's.
void Restart(std::string& out) {
  out.clear();
  if (out.capacity() < kSmallMessage) out.reserve(kSmallMessage);
}

// A call with its msgid, or a notification without one.
void PackRequest(const std::uint32_t* msgid, std::string_view method, const db::VariantList& params, std::string& out) {
  Restart(out);
  StringSink sink{out};
  Packer pk(sink);
  if (!msgid) {
    pk.pack_array(3);
    pk.pack_uint8(2);
  } else {
    pk.pack_array(4);
    pk.pack_uint8(0);
    pk.pack_uint32(*msgid);
  }
  PackStr(pk, method);
  pk.pack_array(static_cast<std::uint32_t>(params.size()));
  for (const auto& p : params) PackValue(pk, out, p);
}

}  // namespace

RpcResponse RpcResponse::Failure(int code, std::string message) {
  RpcResponse r;
  r.error = RpcError{code, std::move(message)};
  return r;
}

RpcResponse RpcResponse::TooLarge(std::string_view method, std::size_t limit) {
  return Failure(kErrMessageTooLarge, "A resposta de " + db::utf8::Quoted(method) +
                                          " excede o tamanho máximo de mensagem (" + std::to_string(limit) +
                                          " bytes).");
}

void EncodeCall(std::uint32_t msgid, std::string_view method, const db::VariantList& params, std::string& out) {
  PackRequest(&msgid, method, params, out);
}

void EncodeNotification(std::string_view method, const db::VariantList& params, std::string& out) {
  PackRequest(nullptr, method, params, out);
}

std::string EncodeRequest(const RpcRequest& request) {
  std::string out;
  PackRequest(request.notification ? nullptr : &request.msgid, request.method, request.params, out);
  return out;
}

std::string EncodeResponse(const RpcResponse& response) {
  std::string out;
  EncodeResponse(response, out);
  return out;
}

void EncodeResponse(const RpcResponse& response, std::string& out) {
  Restart(out);
  StringSink sink{out};
  Packer pk(sink);
  pk.pack_array(4);
  pk.pack_uint8(1);
  pk.pack_uint32(response.msgid);
  if (response.error) {
    pk.pack_map(2);
    PackStr(pk, "code");
    pk.pack_int(response.error->code);
    PackStr(pk, "message");
    PackStr(pk, response.error->message);
    pk.pack_nil();
    return;
  }
  pk.pack_nil();
  pk.pack_map(2);
  PackStr(pk, "result");
  PackValue(pk, out, response.result);
  PackStr(pk, "refs");
  // Pairs rather than a map with integer keys, which some MessagePack libraries refuse by default.
  pk.pack_array(static_cast<std::uint32_t>(response.refs.size()));
  for (const auto& [pos, value] : response.refs) {
    pk.pack_array(2);
    pk.pack_uint32(pos);
    PackValue(pk, out, value);
  }
}

std::string EncodePartHead(std::uint32_t msgid, std::size_t size) {
  std::string out;
  StringSink sink{out};
  Packer pk(sink);
  pk.pack_array(3);
  pk.pack_uint8(2);
  PackStr(pk, kPartNotice);
  pk.pack_array(2);
  pk.pack_uint32(msgid);
  pk.pack_bin(static_cast<std::uint32_t>(size));
  return out;
}

namespace {

IncomingMessage ReadIncoming(std::string_view message) {
  IncomingMessage in;
  MsgPackReader r(message);
  const MsgPackItem top = r.Next();
  const MsgPackItem kind = top.kind == MsgPackItem::Array && top.size > 0 ? r.Next() : MsgPackItem{};
  if (kind.kind != MsgPackItem::Int || !kind.nonNegative) {
    in.problem = "mensagem sem o formato [tipo, ...]";
    return in;
  }
  const auto size = top.size;
  const auto type = kind.bits;
  if (type == 1 && size == 4) {
    in.kind = IncomingMessage::Kind::Response;
    return in;
  }
  if (type == 0 && size == 4) {
    if (!ToUint32(r.Next(), in.request.msgid)) {
      in.problem = "msgid deve ser um inteiro sem sinal de 32 bits";
      return in;
    }
  } else if (type == 2 && size == 3) {
    in.request.notification = true;
  } else {
    in.problem = "tipo de mensagem desconhecido";
    return in;
  }
  in.kind = IncomingMessage::Kind::BadRequest;
  in.problemCode = kErrInvalidRequest;
  const MsgPackItem method = r.Next();
  r.SkipElements(method);
  const MsgPackItem params = r.Next();
  if (method.kind != MsgPackItem::Str) {
    in.problem = "Requisição inválida: o nome da operação deve ser um texto.";
    return in;
  }
  if (params.kind != MsgPackItem::Array) {
    in.problem = "Requisição inválida: os argumentos devem vir numa lista.";
    return in;
  }
  in.request.method.assign(method.data, method.size);
  // The name goes into a message only when it is a short text a person can read.
  const auto shown = [&in]() -> std::string {
    const std::string& name = in.request.method;
    const bool readable =
        db::utf8::IsValid(name) && name.size() <= 80 &&
        std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return readable ? name : std::string("a operação");
  };
  if (params.size > kMaxParams) {
    in.problemCode = kErrInvalidArguments;
    in.problem = "Argumentos demais para " + shown() + ": " + std::to_string(params.size) + " (no máximo " +
                 std::to_string(kMaxParams) + ").";
    return in;
  }
  in.request.params.resize(params.size);
  for (std::uint64_t i = 0; i < params.size; ++i) {
    if (!ReadVariant(r, in.request.params[i])) {
      in.problemCode = kErrInvalidArguments;
      in.problem = "Argumento " + std::to_string(i + 1) + " de " + shown() +
                   " com tipo não suportado (aceitos: nil, booleano, inteiro, real, texto, binário).";
      in.request.params.clear();
      return in;
    }
  }
  in.kind = IncomingMessage::Kind::Request;
  in.problemCode = 0;
  return in;
}

std::optional<RpcResponse> ReadResponse(std::string_view message) {
  MsgPackReader r(message);
  const MsgPackItem top = r.Next();
  if (top.kind != MsgPackItem::Array || top.size != 4) return std::nullopt;
  const MsgPackItem type = r.Next();
  if (type.kind != MsgPackItem::Int || !type.nonNegative || type.bits != 1) return std::nullopt;
  RpcResponse resp;
  if (!ToUint32(r.Next(), resp.msgid)) return std::nullopt;
  const MsgPackItem error = r.Next();
  if (error.kind != MsgPackItem::Nil) {
    resp.error = ReadError(r, error);
    return resp;
  }
  const MsgPackItem body = r.Next();
  if (body.kind != MsgPackItem::Map) return std::nullopt;
  bool result = false, refs = false;
  for (std::uint64_t i = 0; i < body.size; ++i) {
    const MsgPackItem key = r.Next();
    r.SkipElements(key);
    if (!result && key.IsStr("result")) {
      result = true;
      if (!ReadVariant(r, resp.result)) return std::nullopt;
    } else if (!refs && key.IsStr("refs")) {
      refs = true;
      const MsgPackItem list = r.Next();
      if (list.kind != MsgPackItem::Array) return std::nullopt;
      for (std::uint64_t k = 0; k < list.size; ++k) {
        const MsgPackItem pair = r.Next();
        std::uint32_t pos = 0;
        db::Variant value;
        if (pair.kind != MsgPackItem::Array || pair.size != 2 || !ToUint32(r.Next(), pos) || !ReadVariant(r, value))
          return std::nullopt;
        resp.refs.emplace_back(pos, std::move(value));
      }
    } else {
      r.Skip();
    }
  }
  if (!result) return std::nullopt;
  std::sort(resp.refs.begin(), resp.refs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  return resp;
}

}  // namespace

IncomingMessage DecodeIncoming(std::string_view message) {
  if (WellFormed(message)) return DecodeFramedIncoming(message);
  IncomingMessage in;
  in.problem = "mensagem MessagePack inválida";
  return in;
}

IncomingMessage DecodeFramedIncoming(std::string_view message) {
  try {
    return ReadIncoming(message);
  } catch (const db::EPacketError&) {
    IncomingMessage in;
    in.problem = "mensagem MessagePack inválida";
    return in;
  }
}

std::optional<RpcResponse> DecodeResponse(std::string_view message) {
  if (!WellFormed(message)) return std::nullopt;
  return DecodeFramedResponse(message);
}

std::optional<RpcResponse> DecodeFramedResponse(std::string_view message) {
  try {
    return ReadResponse(message);
  } catch (const db::EPacketError&) {
    return std::nullopt;
  }
}

}  // namespace net
