#include "platform/db/DataPacket.h"

#include <msgpack.hpp>
#include <strings.h>

#include <array>
#include <cstring>

#include "platform/db/Errors.h"

namespace db {

namespace {

int IndexOfName(const std::vector<FieldDef>& fields, const std::string& name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// ---- encoding: straight into the string that is answered, reserved once for the whole packet.

struct StringSink {
  std::string& out;
  void write(const char* data, std::size_t size) { out.append(data, size); }
};
using Packer = msgpack::packer<StringSink>;

// At least the bytes a value takes when packed.
std::size_t PackedBound(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Bool: return 1;
    case VarType::Int:
    case VarType::Float:
    case VarType::DateTime: return 9;
    case VarType::String: return v.TextView().size() + 5;
    case VarType::Bytes: return v.Bytes().size() + 5;
  }
  return 9;
}

std::size_t PackedBound(const std::vector<FieldDef>& fields) {
  std::size_t n = 16;
  for (const auto& f : fields) n += f.name.size() + 64;
  return n;
}

std::size_t PackedBound(const Row& row) {
  std::size_t n = 5;
  for (const auto& v : row) n += PackedBound(v);
  return n;
}

void PackValue(Packer& pk, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: pk.pack_nil(); break;
    case VarType::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case VarType::Int: pk.pack_int64(v.AsInt()); break;
    case VarType::Float:
    case VarType::DateTime: pk.pack_double(v.AsFloat()); break;
    case VarType::String: {
      const std::string_view s = v.TextView();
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

// ---- decoding: a reader over the bytes that builds the packet's values directly, with no
// intermediate object tree. Every declared length is checked against the bytes that remain.

[[noreturn]] void Malformed(const std::string& what) { throw EPacketError("Pacote de dados inválido: " + what + "."); }

// Deepest nesting of the values a reader skips (unknown keys); packets themselves need three levels.
constexpr int kMaxSkipDepth = 64;

struct Item {
  enum Kind { Nil, Bool, Int, Float, Str, Bin, Array, Map, Ext } kind = Nil;
  bool boolean = false;
  bool nonNegative = false;  // an integer read as unsigned or with a value of at least 0
  std::uint64_t bits = 0;    // an integer's 64 bits (two's complement when negative)
  double real = 0;
  const char* data = nullptr;  // a text or binary body, inside the bytes
  std::uint64_t size = 0;      // a body's length, or the number of elements of an array or map
};

class Reader {
 public:
  Reader(const char* data, std::size_t size)
      : p_(reinterpret_cast<const unsigned char*>(data)), end_(p_ + size) {}

  const unsigned char* Pos() const { return p_; }
  void Seek(const unsigned char* pos) { p_ = pos; }

  // The next item; the elements of an array or map follow it.
  Item Next() {
    Item it;
    const unsigned char b = Byte();
    if (b <= 0x7f) return Integer(b, true);
    if (b >= 0xe0) return Integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(b))), false);
    if (b <= 0x8f) return Container(Item::Map, b & 0x0f);
    if (b <= 0x9f) return Container(Item::Array, b & 0x0f);
    if (b <= 0xbf) return Body(Item::Str, b & 0x1f);
    switch (b) {
      case 0xc0: return it;
      case 0xc2:
      case 0xc3:
        it.kind = Item::Bool;
        it.boolean = b == 0xc3;
        return it;
      case 0xc4: return Body(Item::Bin, Uint(1));
      case 0xc5: return Body(Item::Bin, Uint(2));
      case 0xc6: return Body(Item::Bin, Uint(4));
      case 0xc7: return Extension(Uint(1));
      case 0xc8: return Extension(Uint(2));
      case 0xc9: return Extension(Uint(4));
      case 0xca: {
        const auto raw = static_cast<std::uint32_t>(Uint(4));
        float f;
        std::memcpy(&f, &raw, sizeof f);
        it.kind = Item::Float;
        it.real = f;
        return it;
      }
      case 0xcb: {
        const std::uint64_t raw = Uint(8);
        it.kind = Item::Float;
        std::memcpy(&it.real, &raw, sizeof it.real);
        return it;
      }
      case 0xcc: return Integer(Uint(1), true);
      case 0xcd: return Integer(Uint(2), true);
      case 0xce: return Integer(Uint(4), true);
      case 0xcf: return Integer(Uint(8), true);
      case 0xd0: return Signed(static_cast<std::int8_t>(Uint(1)));
      case 0xd1: return Signed(static_cast<std::int16_t>(Uint(2)));
      case 0xd2: return Signed(static_cast<std::int32_t>(Uint(4)));
      case 0xd3: return Signed(static_cast<std::int64_t>(Uint(8)));
      case 0xd4: return Extension(1);
      case 0xd5: return Extension(2);
      case 0xd6: return Extension(4);
      case 0xd7: return Extension(8);
      case 0xd8: return Extension(16);
      case 0xd9: return Body(Item::Str, Uint(1));
      case 0xda: return Body(Item::Str, Uint(2));
      case 0xdb: return Body(Item::Str, Uint(4));
      case 0xdc: return Container(Item::Array, Uint(2));
      case 0xdd: return Container(Item::Array, Uint(4));
      case 0xde: return Container(Item::Map, Uint(2));
      case 0xdf: return Container(Item::Map, Uint(4));
      default: Malformed("byte 0xc1 não é MessagePack");
    }
  }

  // Skips what an item holds (nothing for a scalar), however deep, without recursion.
  void SkipElements(const Item& item) {
    std::vector<std::uint64_t> pending;
    auto open = [&](const Item& it) {
      const std::uint64_t n = it.kind == Item::Map ? it.size * 2 : it.kind == Item::Array ? it.size : 0;
      if (n == 0) return;
      if (pending.size() >= kMaxSkipDepth) Malformed("aninhamento profundo demais");
      pending.push_back(n);
    };
    open(item);
    while (!pending.empty()) {
      if (pending.back() == 0) {
        pending.pop_back();
        continue;
      }
      --pending.back();
      open(Next());
    }
  }
  void Skip() { SkipElements(Next()); }

 private:
  unsigned char Byte() {
    if (p_ == end_) Malformed("dados truncados");
    return *p_++;
  }
  std::uint64_t Uint(int bytes) {
    if (end_ - p_ < bytes) Malformed("dados truncados");
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | *p_++;
    return v;
  }
  static Item Integer(std::uint64_t bits, bool nonNegative) {
    Item it;
    it.kind = Item::Int;
    it.bits = bits;
    it.nonNegative = nonNegative;
    return it;
  }
  static Item Signed(std::int64_t v) { return Integer(static_cast<std::uint64_t>(v), v >= 0); }
  Item Body(Item::Kind kind, std::uint64_t size) {
    if (static_cast<std::uint64_t>(end_ - p_) < size) Malformed("dados truncados");
    Item it;
    it.kind = kind;
    it.data = reinterpret_cast<const char*>(p_);
    it.size = size;
    p_ += size;
    return it;
  }
  Item Extension(std::uint64_t size) {
    Item it = Body(Item::Ext, size + 1);  // the type byte, then the data
    it.data = nullptr;
    return it;
  }
  // Every element takes at least one byte, so a count beyond the bytes left cannot be true.
  Item Container(Item::Kind kind, std::uint64_t count) {
    const std::uint64_t least = kind == Item::Map ? count * 2 : count;
    if (static_cast<std::uint64_t>(end_ - p_) < least) Malformed("tamanho declarado maior que os dados");
    Item it;
    it.kind = kind;
    it.size = count;
    return it;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};

// Where the value of each wanted key of a map starts (first occurrence), null for a key that is
// absent; the reader is left after the map.
template <std::size_t N>
std::array<const unsigned char*, N> MapValues(Reader& r, const Item& map, const char* const (&keys)[N]) {
  if (map.kind != Item::Map) Malformed("mapa esperado");
  std::array<const unsigned char*, N> at{};
  for (std::uint64_t i = 0; i < map.size; ++i) {
    const Item key = r.Next();
    r.SkipElements(key);
    const unsigned char* value = r.Pos();
    if (key.kind == Item::Str)
      for (std::size_t k = 0; k < N; ++k)
        if (!at[k] && key.size == std::strlen(keys[k]) && std::memcmp(key.data, keys[k], key.size) == 0) at[k] = value;
    r.Skip();
  }
  return at;
}

const unsigned char* Need(const unsigned char* at, const char* key) {
  if (!at) Malformed(std::string("falta \"") + key + "\"");
  return at;
}

Item ItemAt(Reader& r, const unsigned char* at) {
  r.Seek(at);
  return r.Next();
}

std::string StringAt(Reader& r, const unsigned char* at) {
  const Item it = ItemAt(r, at);
  if (it.kind != Item::Str) Malformed("texto esperado");
  return std::string(it.data, it.size);
}

std::vector<FieldDef> ReadFields(Reader& r, const unsigned char* at) {
  const Item list = ItemAt(r, at);
  if (list.kind != Item::Array) Malformed("lista de campos esperada");
  std::vector<FieldDef> fields;
  fields.reserve(list.size);
  const unsigned char* next = r.Pos();
  static const char* const kKeys[] = {"name", "type", "size", "required", "flags"};
  for (std::uint64_t i = 0; i < list.size; ++i) {
    r.Seek(next);
    const auto v = MapValues(r, r.Next(), kKeys);
    next = r.Pos();
    FieldDef f;
    f.name = StringAt(r, Need(v[0], "name"));
    const std::string type = StringAt(r, Need(v[1], "type"));
    try {
      f.type = FieldTypeFromName(type);
    } catch (const EDatabaseError& e) {
      Malformed(e.what());
    }
    if (v[2])
      if (const Item s = ItemAt(r, v[2]); s.kind == Item::Int && s.nonNegative) f.size = static_cast<int>(s.bits);
    if (v[3])
      if (const Item q = ItemAt(r, v[3]); q.kind == Item::Bool) f.required = q.boolean;
    if (v[4])
      if (const Item p = ItemAt(r, v[4]); p.kind == Item::Int && p.nonNegative)
        f.providerFlags = static_cast<TProviderFlags>(p.bits);
    fields.push_back(std::move(f));
  }
  r.Seek(next);
  return fields;
}

// Values keep the kind of their field: a date column gives DateTime values, an integer column Int.
Variant ReadValue(Reader& r, TFieldType type) {
  const Item it = r.Next();
  switch (it.kind) {
    case Item::Nil: return {};
    case Item::Bool: return Variant(it.boolean);
    case Item::Int: {
      const auto i = static_cast<std::int64_t>(it.bits);
      if (type == TFieldType::Float) return Variant(static_cast<double>(i));
      if (type == TFieldType::DateTime) return Variant::FromDateTime(static_cast<double>(i));
      return Variant(i);
    }
    case Item::Float:
      if (type == TFieldType::DateTime) return Variant::FromDateTime(it.real);
      if (type == TFieldType::Integer) return Variant(static_cast<std::int64_t>(it.real));
      return Variant(it.real);
    case Item::Str: return Variant(std::string_view(it.data, it.size));
    case Item::Bin: return Variant::FromBytes(std::string(it.data, it.size));
    default: Malformed("valor de tipo não suportado");
  }
}

// A row at the reader: an array of exactly one value per field.
Row ReadRow(Reader& r, const std::vector<FieldDef>& fields) {
  const Item it = r.Next();
  if (it.kind != Item::Array || it.size != fields.size()) Malformed("linha com número errado de valores");
  Row row;
  row.reserve(fields.size());
  for (const auto& f : fields) row.push_back(ReadValue(r, f.type));
  return row;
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
  std::size_t bound = PackedBound(p.fields) + 5;
  for (const auto& r : p.rows) bound += PackedBound(r);
  std::string out;
  out.reserve(bound);
  StringSink sink{out};
  Packer pk(sink);
  pk.pack_map(2);
  PackStr(pk, "fields");
  PackFields(pk, p.fields);
  PackStr(pk, "rows");
  pk.pack_array(static_cast<uint32_t>(p.rows.size()));
  for (const auto& r : p.rows) PackRow(pk, &r);
  return out;
}

DataPacketWriter::DataPacketWriter(const std::vector<FieldDef>& fields)
    : fieldCount_(static_cast<std::uint32_t>(fields.size())) {
  StringSink sink{out_};
  Packer pk(sink);
  pk.pack_map(2);
  PackStr(pk, "fields");
  PackFields(pk, fields);
  PackStr(pk, "rows");
  rowsAt_ = out_.size();
  out_.append(5, '\0');  // room for the longest header of the row list, cut to size by Finish
}

void DataPacketWriter::BeginRow() {
  ++rows_;
  StringSink sink{out_};
  Packer(sink).pack_array(fieldCount_);
}

void DataPacketWriter::Null() { out_.push_back(static_cast<char>(0xc0)); }

void DataPacketWriter::Bool(bool v) { out_.push_back(static_cast<char>(v ? 0xc3 : 0xc2)); }

void DataPacketWriter::Int(std::int64_t v) {
  StringSink sink{out_};
  Packer(sink).pack_int64(v);
}

void DataPacketWriter::Float(double v) {
  StringSink sink{out_};
  Packer(sink).pack_double(v);
}

void DataPacketWriter::Text(std::string_view v) {
  StringSink sink{out_};
  Packer pk(sink);
  pk.pack_str(static_cast<uint32_t>(v.size()));
  pk.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
}

void DataPacketWriter::Value(const Variant& v) {
  StringSink sink{out_};
  Packer pk(sink);
  PackValue(pk, v);
}

std::string DataPacketWriter::Finish() {
  // The shortest header for the count, as pack_array writes it.
  unsigned char header[5];
  std::size_t size;
  if (rows_ < 16) {
    header[0] = static_cast<unsigned char>(0x90 | rows_);
    size = 1;
  } else if (rows_ < 65536) {
    header[0] = 0xdc;
    header[1] = static_cast<unsigned char>(rows_ >> 8);
    header[2] = static_cast<unsigned char>(rows_);
    size = 3;
  } else {
    header[0] = 0xdd;
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<unsigned char>(rows_ >> (24 - 8 * i));
    size = 5;
  }
  std::memcpy(&out_[rowsAt_ + 5 - size], header, size);
  out_.erase(rowsAt_, 5 - size);
  return std::move(out_);
}

DataPacket DecodeDataPacket(const std::string& bytes) {
  Reader r(bytes.data(), bytes.size());
  const Item root = r.Next();
  if (root.kind != Item::Map) Malformed("mapa esperado");
  DataPacket p;
  const unsigned char* fieldsAt = nullptr;
  const unsigned char* rowsAt = nullptr;
  auto readRows = [&] {
    const Item rows = r.Next();
    if (rows.kind != Item::Array) Malformed("lista de linhas esperada");
    p.rows.reserve(rows.size);
    for (std::uint64_t i = 0; i < rows.size; ++i) p.rows.push_back(ReadRow(r, p.fields));
  };
  // One pass when the fields come first, as this encoder writes them; else the rows are read last.
  for (std::uint64_t i = 0; i < root.size; ++i) {
    const Item key = r.Next();
    r.SkipElements(key);
    auto is = [&](const char* name) {
      return key.kind == Item::Str && key.size == std::strlen(name) && std::memcmp(key.data, name, key.size) == 0;
    };
    if (!fieldsAt && is("fields")) {
      fieldsAt = r.Pos();
      p.fields = ReadFields(r, fieldsAt);
    } else if (!rowsAt && is("rows")) {
      rowsAt = r.Pos();
      fieldsAt ? readRows() : r.Skip();
    } else {
      r.Skip();
    }
  }
  Need(fieldsAt, "fields");
  if (Need(rowsAt, "rows") < fieldsAt) {
    r.Seek(rowsAt);
    readRows();
  }
  return p;
}

std::string EncodeDeltaPacket(const DeltaPacket& p) {
  std::size_t bound = PackedBound(p.fields) + 5;
  for (const auto& c : p.changes) bound += 40 + PackedBound(c.original) + PackedBound(c.current);
  std::string out;
  out.reserve(bound);
  StringSink sink{out};
  Packer pk(sink);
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
  return out;
}

DeltaPacket DecodeDeltaPacket(const std::string& bytes) {
  Reader r(bytes.data(), bytes.size());
  static const char* const kKeys[] = {"fields", "changes"};
  const auto at = MapValues(r, r.Next(), kKeys);
  DeltaPacket p;
  p.fields = ReadFields(r, Need(at[0], "fields"));
  const Item changes = ItemAt(r, Need(at[1], "changes"));
  if (changes.kind != Item::Array) Malformed("lista de alterações esperada");
  const unsigned char* next = r.Pos();
  static const char* const kChangeKeys[] = {"kind", "old", "new"};
  for (std::uint64_t i = 0; i < changes.size; ++i) {
    r.Seek(next);
    const auto v = MapValues(r, r.Next(), kChangeKeys);
    next = r.Pos();
    RowChange c;
    c.kind = KindFromName(StringAt(r, Need(v[0], "kind")));
    const unsigned char* oldRow = Need(v[1], "old");
    const unsigned char* newRow = Need(v[2], "new");
    if (c.kind != ChangeKind::Insert) {
      r.Seek(oldRow);
      c.original = ReadRow(r, p.fields);
    }
    if (c.kind != ChangeKind::Delete) {
      r.Seek(newRow);
      c.current = ReadRow(r, p.fields);
    }
    p.changes.push_back(std::move(c));
  }
  return p;
}

}  // namespace db
