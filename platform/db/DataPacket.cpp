#include "platform/db/DataPacket.h"

#include <msgpack.hpp>
#include <strings.h>

#include "platform/db/Errors.h"

namespace db {

namespace {

int IndexOfName(const std::vector<FieldDef>& fields, const std::string& name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

using Packer = msgpack::packer<msgpack::sbuffer>;

void PackValue(Packer& pk, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: pk.pack_nil(); break;
    case VarType::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case VarType::Int: pk.pack_int64(v.AsInt()); break;
    case VarType::Float:
    case VarType::DateTime: pk.pack_double(v.AsFloat()); break;
    case VarType::String: {
      const auto& s = v.AsString();
      pk.pack_str(static_cast<uint32_t>(s.size()));
      pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
      break;
    }
    case VarType::Bytes: {
      const auto& b = v.Bytes();
      pk.pack_bin(static_cast<uint32_t>(b.size()));
      pk.pack_bin_body(b.data(), static_cast<uint32_t>(b.size()));
      break;
    }
  }
}

void PackStr(Packer& pk, const std::string& s) {
  pk.pack_str(static_cast<uint32_t>(s.size()));
  pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

void PackFields(Packer& pk, const std::vector<FieldDef>& fields) {
  pk.pack_array(static_cast<uint32_t>(fields.size()));
  for (const auto& f : fields) {
    pk.pack_map(5);
    PackStr(pk, "name");
    PackStr(pk, f.name);
    PackStr(pk, "type");
    PackStr(pk, FieldTypeName(f.type));
    PackStr(pk, "size");
    pk.pack_int32(f.size);
    PackStr(pk, "required");
    f.required ? pk.pack_true() : pk.pack_false();
    PackStr(pk, "flags");
    pk.pack_uint8(f.providerFlags);
  }
}

// A row travels as an array with one value per field; nil when there are no values at all.
void PackRow(Packer& pk, const Row* row) {
  if (!row) {
    pk.pack_nil();
    return;
  }
  pk.pack_array(static_cast<uint32_t>(row->size()));
  for (const auto& v : *row) PackValue(pk, v);
}

[[noreturn]] void Malformed(const std::string& what) { throw EPacketError("Pacote de dados inválido: " + what + "."); }

std::string ObjString(const msgpack::object& o) {
  if (o.type != msgpack::type::STR) Malformed("texto esperado");
  return std::string(o.via.str.ptr, o.via.str.size);
}

// Values keep the kind of their field: a date column gives DateTime values, an integer column Int.
Variant UnpackValue(const msgpack::object& o, TFieldType type) {
  switch (o.type) {
    case msgpack::type::NIL: return {};
    case msgpack::type::BOOLEAN: return Variant(o.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: {
      std::int64_t i = o.type == msgpack::type::POSITIVE_INTEGER ? static_cast<std::int64_t>(o.via.u64) : o.via.i64;
      if (type == TFieldType::Float) return Variant(static_cast<double>(i));
      if (type == TFieldType::DateTime) return Variant::FromDateTime(static_cast<double>(i));
      return Variant(i);
    }
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      if (type == TFieldType::DateTime) return Variant::FromDateTime(o.via.f64);
      if (type == TFieldType::Integer) return Variant(static_cast<std::int64_t>(o.via.f64));
      return Variant(o.via.f64);
    case msgpack::type::STR: return Variant(std::string(o.via.str.ptr, o.via.str.size));
    case msgpack::type::BIN: return Variant::FromBytes(std::string(o.via.bin.ptr, o.via.bin.size));
    default: Malformed("valor de tipo não suportado");
  }
}

const msgpack::object* MapGet(const msgpack::object& map, const char* key) {
  if (map.type != msgpack::type::MAP) Malformed("mapa esperado");
  for (uint32_t i = 0; i < map.via.map.size; ++i) {
    const auto& kv = map.via.map.ptr[i];
    if (kv.key.type == msgpack::type::STR && kv.key.via.str.size == strlen(key) &&
        memcmp(kv.key.via.str.ptr, key, kv.key.via.str.size) == 0)
      return &kv.val;
  }
  return nullptr;
}

const msgpack::object& MapNeed(const msgpack::object& map, const char* key) {
  const auto* v = MapGet(map, key);
  if (!v) Malformed(std::string("falta \"") + key + "\"");
  return *v;
}

std::vector<FieldDef> UnpackFields(const msgpack::object& o) {
  if (o.type != msgpack::type::ARRAY) Malformed("lista de campos esperada");
  std::vector<FieldDef> fields;
  fields.reserve(o.via.array.size);
  for (uint32_t i = 0; i < o.via.array.size; ++i) {
    const auto& fo = o.via.array.ptr[i];
    FieldDef f;
    f.name = ObjString(MapNeed(fo, "name"));
    try {
      f.type = FieldTypeFromName(ObjString(MapNeed(fo, "type")));
    } catch (const EDatabaseError& e) {
      Malformed(e.what());
    }
    if (const auto* s = MapGet(fo, "size"); s && s->type == msgpack::type::POSITIVE_INTEGER)
      f.size = static_cast<int>(s->via.u64);
    if (const auto* r = MapGet(fo, "required"); r && r->type == msgpack::type::BOOLEAN) f.required = r->via.boolean;
    if (const auto* p = MapGet(fo, "flags"); p && p->type == msgpack::type::POSITIVE_INTEGER)
      f.providerFlags = static_cast<TProviderFlags>(p->via.u64);
    fields.push_back(std::move(f));
  }
  return fields;
}

Row UnpackRow(const msgpack::object& o, const std::vector<FieldDef>& fields) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size != fields.size()) Malformed("linha com número errado de valores");
  Row row;
  row.reserve(fields.size());
  for (uint32_t c = 0; c < o.via.array.size; ++c) row.push_back(UnpackValue(o.via.array.ptr[c], fields[c].type));
  return row;
}

msgpack::object_handle Unpack(const std::string& bytes) {
  // No declared length may exceed what the bytes can hold, so a tiny packet cannot make the
  // decoder reserve memory for billions of elements.
  const std::size_t n = bytes.size();
  const msgpack::unpack_limit limit(n, n, n, n, n, 64);
  try {
    return msgpack::unpack(bytes.data(), bytes.size(), nullptr, nullptr, limit);
  } catch (const std::exception& e) {
    Malformed(e.what());
  }
}

const char* KindName(ChangeKind k) {
  switch (k) {
    case ChangeKind::Insert: return "insert";
    case ChangeKind::Modify: return "modify";
    case ChangeKind::Delete: return "delete";
  }
  return "";
}

ChangeKind KindFromName(const std::string& s) {
  if (s == "insert") return ChangeKind::Insert;
  if (s == "modify") return ChangeKind::Modify;
  if (s == "delete") return ChangeKind::Delete;
  Malformed("tipo de alteração desconhecido \"" + s + "\"");
}

}  // namespace

const char* FieldTypeName(TFieldType t) {
  switch (t) {
    case TFieldType::String: return "string";
    case TFieldType::FixedChar: return "fixedchar";
    case TFieldType::Float: return "float";
    case TFieldType::Integer: return "integer";
    case TFieldType::DateTime: return "datetime";
    case TFieldType::Memo: return "memo";
    case TFieldType::Boolean: return "boolean";
  }
  return "string";
}

TFieldType FieldTypeFromName(const std::string& name) {
  static const TFieldType all[] = {TFieldType::String, TFieldType::FixedChar, TFieldType::Float, TFieldType::Integer,
                                   TFieldType::DateTime, TFieldType::Memo, TFieldType::Boolean};
  for (auto t : all)
    if (name == FieldTypeName(t)) return t;
  throw EDatabaseError("Tipo de campo desconhecido: " + name);
}

int DataPacket::IndexOf(const std::string& name) const { return IndexOfName(fields, name); }
int DeltaPacket::IndexOf(const std::string& name) const { return IndexOfName(fields, name); }

std::string EncodeDataPacket(const DataPacket& p) {
  msgpack::sbuffer buf;
  Packer pk(buf);
  pk.pack_map(2);
  PackStr(pk, "fields");
  PackFields(pk, p.fields);
  PackStr(pk, "rows");
  pk.pack_array(static_cast<uint32_t>(p.rows.size()));
  for (const auto& r : p.rows) PackRow(pk, &r);
  return std::string(buf.data(), buf.size());
}

DataPacket DecodeDataPacket(const std::string& bytes) {
  auto handle = Unpack(bytes);
  const auto& root = handle.get();
  DataPacket p;
  p.fields = UnpackFields(MapNeed(root, "fields"));
  const auto& rows = MapNeed(root, "rows");
  if (rows.type != msgpack::type::ARRAY) Malformed("lista de linhas esperada");
  p.rows.reserve(rows.via.array.size);
  for (uint32_t i = 0; i < rows.via.array.size; ++i) p.rows.push_back(UnpackRow(rows.via.array.ptr[i], p.fields));
  return p;
}

std::string EncodeDeltaPacket(const DeltaPacket& p) {
  msgpack::sbuffer buf;
  Packer pk(buf);
  pk.pack_map(2);
  PackStr(pk, "fields");
  PackFields(pk, p.fields);
  PackStr(pk, "changes");
  pk.pack_array(static_cast<uint32_t>(p.changes.size()));
  for (const auto& c : p.changes) {
    pk.pack_map(3);
    PackStr(pk, "kind");
    PackStr(pk, KindName(c.kind));
    PackStr(pk, "old");
    PackRow(pk, c.kind == ChangeKind::Insert ? nullptr : &c.original);
    PackStr(pk, "new");
    PackRow(pk, c.kind == ChangeKind::Delete ? nullptr : &c.current);
  }
  return std::string(buf.data(), buf.size());
}

DeltaPacket DecodeDeltaPacket(const std::string& bytes) {
  auto handle = Unpack(bytes);
  const auto& root = handle.get();
  DeltaPacket p;
  p.fields = UnpackFields(MapNeed(root, "fields"));
  const auto& changes = MapNeed(root, "changes");
  if (changes.type != msgpack::type::ARRAY) Malformed("lista de alterações esperada");
  for (uint32_t i = 0; i < changes.via.array.size; ++i) {
    const auto& co = changes.via.array.ptr[i];
    RowChange c;
    c.kind = KindFromName(ObjString(MapNeed(co, "kind")));
    const auto& oldRow = MapNeed(co, "old");
    const auto& newRow = MapNeed(co, "new");
    if (c.kind != ChangeKind::Insert) c.original = UnpackRow(oldRow, p.fields);
    if (c.kind != ChangeKind::Delete) c.current = UnpackRow(newRow, p.fields);
    p.changes.push_back(std::move(c));
  }
  return p;
}

}  // namespace db
