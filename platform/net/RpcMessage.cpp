#include "platform/net/RpcMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

namespace net {

namespace {

// msgpack's packer writes into any stream with write(); this one appends to a string.
struct StringSink {
  std::string& out;
  void write(const char* data, std::size_t size) { out.append(data, size); }
};
using Packer = msgpack::packer<StringSink>;

void PackStr(Packer& pk, std::string_view s) {
  pk.pack_str(static_cast<std::uint32_t>(s.size()));
  pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

// msgpack's pack_double writes a whole number as an integer; a real always goes as float64 here.
void PackFloat64(std::string& out, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  out.push_back(static_cast<char>(0xcb));
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xff));
}

void PackValue(Packer& pk, std::string& out, const db::Variant& v) {
  switch (v.Type()) {
    case db::VarType::Null: pk.pack_nil(); break;
    case db::VarType::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case db::VarType::Int: pk.pack_int64(v.AsInt()); break;
    case db::VarType::Float:
    case db::VarType::DateTime: PackFloat64(out, v.AsFloat()); break;
    case db::VarType::String: PackStr(pk, v.AsString()); break;
    case db::VarType::Bytes: {
      const auto& b = v.Bytes();
      pk.pack_bin(static_cast<std::uint32_t>(b.size()));
      pk.pack_bin_body(b.data(), static_cast<std::uint32_t>(b.size()));
      break;
    }
  }
}

// Strings and binaries keep pointing into the message; they are copied into Variants at once.
bool ReferenceAll(msgpack::type::object_type, std::size_t, void*) { return true; }

bool Unpack(std::string_view message, msgpack::object_handle& handle) {
  try {
    const auto n = message.size();
    std::size_t used = 0;
    handle = msgpack::unpack(message.data(), n, used, ReferenceAll, nullptr,
                             msgpack::unpack_limit(n, n, n, n, n, kMaxNesting));
    return used == n;
  } catch (const std::exception&) {
    return false;
  }
}

bool ToVariant(const msgpack::object& o, db::Variant& out) {
  switch (o.type) {
    case msgpack::type::NIL: out = db::Variant(); return true;
    case msgpack::type::BOOLEAN: out = db::Variant(o.via.boolean); return true;
    case msgpack::type::POSITIVE_INTEGER:
      if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
      out = db::Variant(static_cast<std::int64_t>(o.via.u64));
      return true;
    case msgpack::type::NEGATIVE_INTEGER: out = db::Variant(static_cast<std::int64_t>(o.via.i64)); return true;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: out = db::Variant(o.via.f64); return true;
    case msgpack::type::STR: out = db::Variant(std::string(o.via.str.ptr, o.via.str.size)); return true;
    case msgpack::type::BIN: out = db::Variant::FromBytes(std::string(o.via.bin.ptr, o.via.bin.size)); return true;
    default: return false;
  }
}

bool ToUint32(const msgpack::object& o, std::uint32_t& out) {
  if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(o.via.u64);
  return true;
}

bool IsKey(const msgpack::object& o, std::string_view key) {
  return o.type == msgpack::type::STR && std::string_view(o.via.str.ptr, o.via.str.size) == key;
}

const msgpack::object* MapGet(const msgpack::object& map, std::string_view key) {
  for (std::uint32_t i = 0; i < map.via.map.size; ++i)
    if (IsKey(map.via.map.ptr[i].key, key)) return &map.via.map.ptr[i].val;
  return nullptr;
}

RpcError DecodeError(const msgpack::object& o) {
  RpcError e{kErrInternal, "Erro desconhecido no servidor de aplicação."};
  if (o.type == msgpack::type::STR) {
    e.message.assign(o.via.str.ptr, o.via.str.size);
  } else if (o.type == msgpack::type::MAP) {
    if (const auto* c = MapGet(o, "code")) {
      if (c->type == msgpack::type::POSITIVE_INTEGER && c->via.u64 <= std::numeric_limits<int>::max())
        e.code = static_cast<int>(c->via.u64);
      else if (c->type == msgpack::type::NEGATIVE_INTEGER && c->via.i64 >= std::numeric_limits<int>::min())
        e.code = static_cast<int>(c->via.i64);
    }
    if (const auto* m = MapGet(o, "message"); m && m->type == msgpack::type::STR) e.message.assign(m->via.str.ptr, m->via.str.size);
  }
  return e;
}

}  // namespace

RpcResponse RpcResponse::Failure(int code, std::string message) {
  RpcResponse r;
  r.error = RpcError{code, std::move(message)};
  return r;
}

std::string EncodeRequest(const RpcRequest& request) {
  std::string out;
  StringSink sink{out};
  Packer pk(sink);
  if (request.notification) {
    pk.pack_array(3);
    pk.pack_uint8(2);
  } else {
    pk.pack_array(4);
    pk.pack_uint8(0);
    pk.pack_uint32(request.msgid);
  }
  PackStr(pk, request.method);
  pk.pack_array(static_cast<std::uint32_t>(request.params.size()));
  for (const auto& p : request.params) PackValue(pk, out, p);
  return out;
}

std::string EncodeResponse(const RpcResponse& response) {
  std::string out;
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
    return out;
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
  return out;
}

IncomingMessage DecodeIncoming(std::string_view message) {
  IncomingMessage in;
  msgpack::object_handle handle;
  if (!Unpack(message, handle)) {
    in.problem = "mensagem MessagePack inválida";
    return in;
  }
  const auto& o = handle.get();
  if (o.type != msgpack::type::ARRAY || o.via.array.size == 0 || o.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
    in.problem = "mensagem sem o formato [tipo, ...]";
    return in;
  }
  const auto* a = o.via.array.ptr;
  const auto size = o.via.array.size;
  const auto type = a[0].via.u64;
  if (type == 1 && size == 4) {
    in.kind = IncomingMessage::Kind::Response;
    return in;
  }
  const msgpack::object* method = nullptr;
  const msgpack::object* params = nullptr;
  if (type == 0 && size == 4) {
    if (!ToUint32(a[1], in.request.msgid)) {
      in.problem = "msgid deve ser um inteiro sem sinal de 32 bits";
      return in;
    }
    method = &a[2];
    params = &a[3];
  } else if (type == 2 && size == 3) {
    in.request.notification = true;
    method = &a[1];
    params = &a[2];
  } else {
    in.problem = "tipo de mensagem desconhecido";
    return in;
  }
  in.kind = IncomingMessage::Kind::BadRequest;
  in.problemCode = kErrInvalidRequest;
  if (method->type != msgpack::type::STR) {
    in.problem = "Requisição inválida: o nome da operação deve ser um texto.";
    return in;
  }
  if (params->type != msgpack::type::ARRAY) {
    in.problem = "Requisição inválida: os argumentos devem vir numa lista.";
    return in;
  }
  in.request.method.assign(method->via.str.ptr, method->via.str.size);
  in.request.params.resize(params->via.array.size);
  for (std::uint32_t i = 0; i < params->via.array.size; ++i) {
    if (!ToVariant(params->via.array.ptr[i], in.request.params[i])) {
      in.problemCode = kErrInvalidArguments;
      in.problem = "Argumento " + std::to_string(i + 1) + " de " + in.request.method +
                   " com tipo não suportado (aceitos: nil, booleano, inteiro, real, texto, binário).";
      in.request.params.clear();
      return in;
    }
  }
  in.kind = IncomingMessage::Kind::Request;
  in.problemCode = 0;
  return in;
}

std::optional<RpcResponse> DecodeResponse(std::string_view message) {
  msgpack::object_handle handle;
  if (!Unpack(message, handle)) return std::nullopt;
  const auto& o = handle.get();
  if (o.type != msgpack::type::ARRAY || o.via.array.size != 4) return std::nullopt;
  const auto* a = o.via.array.ptr;
  if (a[0].type != msgpack::type::POSITIVE_INTEGER || a[0].via.u64 != 1) return std::nullopt;
  RpcResponse r;
  if (!ToUint32(a[1], r.msgid)) return std::nullopt;
  if (a[2].type != msgpack::type::NIL) {
    r.error = DecodeError(a[2]);
    return r;
  }
  if (a[3].type != msgpack::type::MAP) return std::nullopt;
  const auto* result = MapGet(a[3], "result");
  if (!result || !ToVariant(*result, r.result)) return std::nullopt;
  if (const auto* refs = MapGet(a[3], "refs")) {
    if (refs->type != msgpack::type::ARRAY) return std::nullopt;
    for (std::uint32_t i = 0; i < refs->via.array.size; ++i) {
      const auto& pair = refs->via.array.ptr[i];
      std::uint32_t pos = 0;
      db::Variant value;
      if (pair.type != msgpack::type::ARRAY || pair.via.array.size != 2 || !ToUint32(pair.via.array.ptr[0], pos) ||
          !ToVariant(pair.via.array.ptr[1], value))
        return std::nullopt;
      r.refs.emplace_back(pos, std::move(value));
    }
    std::sort(r.refs.begin(), r.refs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  return r;
}

}  // namespace net
