#include "platform/db/DataPacket.h"

#include <msgpack.hpp>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/db/Errors.h"
#include "platform/db/FieldValue.h"
#include "platform/db/MsgPackFloat64.h"
#include "platform/db/MsgPackReader.h"
#include "platform/db/PackedRowWriter.h"
#include "platform/db/Utf8.h"

namespace db {

namespace {

// Ignores case and returns the first match, or -1 when there is none; callers must test for -1
// before indexing a row. Keys of the encoded maps, by contrast, are compared exactly.
int IndexOfName(const std::vector<FieldDef>& fields, const std::string& name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// ---- encoding: straight into the string that is answered, reserved once for the whole packet.

struct StringSink {
  // The sink only refers to the string, which must outlive the packer; write is the method msgpack
  // calls on its stream.
  std::string& out;
  void write(const char* data, std::size_t size) { out.append(data, size); }
};
using Packer = msgpack::packer<StringSink>;

// At least the bytes a value takes when packed.
std::size_t PackedBound(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Bool: return 1;
    // One marker byte and eight bytes of number. Strings and bytes below add at most a marker and
    // a four-byte length.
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
  // Keys, headers and the other values of a field take at most 54 bytes beside its name, so 64
  // leaves room. The bound only sizes the reservation; a low one would cost a reallocation, not
  // correctness.
  for (const auto& f : fields) n += f.name.size() + 64;
  return n;
}

std::size_t PackedBound(const Row& row) {
  std::size_t n = 5;
  for (const auto& v : row) n += PackedBound(v);
  return n;
}

// A real as msgpack writes it, a whole number as an integer (the packets' compact form), but for
// 2^64 itself: the packer's test of whether it is whole converts it past an integer's range
// (undefined), so its float64 bytes are appended as they are.
void PackReal(Packer& pk, double d) {
  if (d != 0x1p64) return (void)pk.pack_double(d);
  const auto bytes = Float64Bytes(d);
  pk.pack_str_body(bytes.data(), bytes.size());
}

void PackValue(Packer& pk, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: pk.pack_nil(); break;
    case VarType::Bool: v.AsBool() ? pk.pack_true() : pk.pack_false(); break;
    case VarType::Int: pk.pack_int64(v.AsInt()); break;
    case VarType::Float:
    case VarType::DateTime: PackReal(pk, v.AsFloat()); break;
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

void PackStr(Packer& pk, std::string_view s) {
  pk.pack_str(static_cast<uint32_t>(s.size()));
  pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

// Appends the field list's bytes. A window encodes the same list with every save: the last list
// encoded on this thread is kept with its bytes.
void PackFields(std::string& out, const std::vector<FieldDef>& fields) {
  struct Encoded {
    std::vector<FieldDef> fields;
    std::string bytes;
  };
  thread_local Encoded last;
  if (last.bytes.empty() || last.fields != fields) {
    last.bytes.clear();
    StringSink sink{last.bytes};
    Packer pk(sink);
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
    last.fields = fields;
  }
  out += last.bytes;
}

// A row travels as an array with one value per field; nil when there are no values at all.
// A packet's head: a map of two entries, its fields first, then the key of its list (rows or
// changes), whose value the caller writes next.
void PackHead(std::string& out, const std::vector<FieldDef>& fields, std::string_view listKey) {
  StringSink sink{out};
  Packer pk(sink);
  pk.pack_map(2);
  PackStr(pk, "fields");
  PackFields(out, fields);
  PackStr(pk, listKey);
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

// ---- decoding: the MessagePack reader builds the packet's values directly, with no intermediate
// object tree.

[[noreturn]] void Malformed(const std::string& what) { throw EPacketError("Pacote de dados inválido: " + what + "."); }

using Item = MsgPackItem;
using Reader = MsgPackReader;

// Where the value of each wanted key of a map starts (first occurrence), null for a key that is
// absent; the reader is left after the map.
template <std::size_t N>
std::array<const unsigned char*, N> MapValues(Reader& r, const Item& map, const char* const (&keys)[N]) {
  if (map.kind != Item::Map) Malformed("mapa esperado");
  std::array<const unsigned char*, N> at{};
  for (std::uint64_t i = 0; i < map.size; ++i) {
    const Item key = r.Next();
    // A key that is itself an array or map has elements to pass over before the position is that
    // of its value.
    r.SkipElements(key);
    const unsigned char* value = r.Pos();
    // Key text in the buffer has no terminator, so the length is compared first and then the
    // bytes. Unknown keys are passed over.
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

// Moves the reader, so a caller walking a list must have saved where its next element starts.
Item ItemAt(Reader& r, const unsigned char* at) {
  r.Seek(at);
  return r.Next();
}

std::string StringAt(Reader& r, const unsigned char* at) {
  const Item it = ItemAt(r, at);
  if (it.kind != Item::Str) Malformed("texto esperado");
  return std::string(it.data, it.size);
}

// The field list at `at`. Each field's map is read in one pass, its values taken where they lie
// (the first of a repeated key counts): a packet's metadata is decoded on every save and list.
std::vector<FieldDef> DecodeFields(Reader& r, const unsigned char* at) {
  const Item list = ItemAt(r, at);
  if (list.kind != Item::Array) Malformed("lista de campos esperada");
  std::vector<FieldDef> fields;
  fields.reserve(list.size);
  static constexpr std::string_view kKeys[] = {"name", "type", "size", "required", "flags"};
  constexpr std::size_t kAbsent = std::size(kKeys);
  for (std::uint64_t i = 0; i < list.size; ++i) {
    const Item map = r.Next();
    if (map.kind != Item::Map) Malformed("mapa esperado");
    Item v[std::size(kKeys)];
    bool seen[std::size(kKeys)] = {};
    for (std::uint64_t j = 0; j < map.size; ++j) {
      const Item key = r.Next();
      r.SkipElements(key);
      const std::size_t k = key.kind != Item::Str
                                ? kAbsent
                                : static_cast<std::size_t>(std::find(std::begin(kKeys), std::end(kKeys),
                                                                     std::string_view(key.data, key.size)) -
                                                           std::begin(kKeys));
      if (k == kAbsent || seen[k]) {
        r.Skip();
        continue;
      }
      seen[k] = true;
      v[k] = r.Next();
      r.SkipElements(v[k]);
    }
    FieldDef f;
    if (!seen[0]) Malformed("falta \"name\"");
    if (v[0].kind != Item::Str) Malformed("texto esperado");
    f.name.assign(v[0].data, v[0].size);
    if (!seen[1]) Malformed("falta \"type\"");
    if (v[1].kind != Item::Str) Malformed("texto esperado");
    try {
      f.type = FieldTypeFromName(std::string_view(v[1].data, v[1].size));
    } catch (const EDatabaseError& e) {
      Malformed(e.what());
    }
    if (seen[2] && v[2].kind == Item::Int && v[2].nonNegative && v[2].bits <= INT32_MAX)
      f.size = static_cast<int>(v[2].bits);
    if (seen[3] && v[3].kind == Item::Bool) f.required = v[3].boolean;
    if (seen[4] && v[4].kind == Item::Int && v[4].nonNegative) f.providerFlags = static_cast<TProviderFlags>(v[4].bits);
    fields.push_back(std::move(f));
  }
  return fields;
}

// A window sends the same field list with every save: the last list decoded on this thread is
// kept with its bytes, and bytes at `at` that begin with those are that list (a MessagePack object
// ends where its own bytes say), so it is not decoded again.
std::vector<FieldDef> ReadFields(Reader& r, const unsigned char* at) {
  struct Decoded {
    std::string bytes;
    std::vector<FieldDef> fields;
  };
  thread_local Decoded last;
  if (!last.bytes.empty() && r.Left(at) >= last.bytes.size() &&
      std::memcmp(at, last.bytes.data(), last.bytes.size()) == 0) {
    r.Seek(at + last.bytes.size());
    return last.fields;
  }
  std::vector<FieldDef> fields = DecodeFields(r, at);
  last.bytes.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(r.Pos() - at));
  last.fields = fields;
  return fields;
}

// Values keep the kind of their field: a date column gives DateTime values, an integer column Int.
Variant ValueOf(const Item& it, TFieldType type) {
  switch (it.kind) {
    case Item::Nil: return {};
    case Item::Bool: return Variant(it.boolean);
    case Item::Int: {
      // Writers give a whole real past the signed range (as 1e19) as an unsigned integer; only a
      // real field holds it, read as unsigned.
      const bool pastSigned = it.nonNegative && it.bits > static_cast<std::uint64_t>(INT64_MAX);
      const double real =
          pastSigned ? static_cast<double>(it.bits) : static_cast<double>(static_cast<std::int64_t>(it.bits));
      if (type == TFieldType::Float) return Variant(real);
      if (type == TFieldType::DateTime) return Variant::FromDateTime(real);
      if (pastSigned) Malformed("número fora do intervalo de um campo inteiro");
      return Variant(static_cast<std::int64_t>(it.bits));
    }
    case Item::Float:
      if (type == TFieldType::DateTime) return Variant::FromDateTime(it.real);
      if (type == TFieldType::Integer) {
        // Past this range (or NaN) the conversion to an integer is undefined.
        if (!(it.real > -9.2e18 && it.real < 9.2e18)) Malformed("número fora do intervalo de um campo inteiro");
        return Variant(static_cast<std::int64_t>(it.real));
      }
      return Variant(it.real);
    case Item::Str: return Variant(std::string_view(it.data, it.size));
    case Item::Bin: return Variant::FromBytes(std::string(it.data, it.size));
    default: Malformed("valor de tipo não suportado");
  }
}

Variant ReadValue(Reader& r, TFieldType type) { return ValueOf(r.Next(), type); }

// Packs the value at the reader as a dataset of `stored` type keeps it (StoredFieldValue). Texts
// into text fields and reals into number or date fields, the bulk of a list, are copied straight.
void PackStored(Reader& r, TFieldType packetType, TFieldType stored, PackedRowWriter& out) {
  const Item it = r.Next();
  if (it.kind == Item::Nil) {
    out.Null();
  } else if (it.kind == Item::Str && IsTextFieldType(stored)) {
    if (it.size == 0) out.Null();
    else out.Text(std::string_view(it.data, it.size));
  } else if (it.kind == Item::Float && packetType != TFieldType::Integer && stored == TFieldType::Float) {
    out.Float(it.real);
  } else if (it.kind == Item::Float && packetType != TFieldType::Integer && stored == TFieldType::DateTime) {
    out.DateTime(it.real);
  } else {
    out.Value(StoredFieldValue(ValueOf(it, packetType), stored));
  }
}

// The head of a row at the reader, an array of exactly one value per field; its values follow.
Item RowHead(Reader& r, std::size_t fieldCount) {
  const Item it = r.Next();
  if (it.kind != Item::Array || it.size != fieldCount) Malformed("linha com número errado de valores");
  return it;
}

// A row at the reader.
Row ReadRow(Reader& r, const std::vector<FieldDef>& fields) {
  RowHead(r, fields.size());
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
  Malformed("tipo de alteração desconhecido \"" + utf8::Quoted(s) + "\"");
}

}  // namespace

// These names are part of the encoded format. Changing one makes packets encoded with the former
// name unreadable.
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

TFieldType FieldTypeFromName(std::string_view name) {
  static const TFieldType all[] = {TFieldType::String,   TFieldType::FixedChar, TFieldType::Float,  TFieldType::Integer,
                                   TFieldType::DateTime, TFieldType::Memo,      TFieldType::Boolean};
  for (auto t : all)
    if (name == FieldTypeName(t)) return t;
  throw EDatabaseError("Tipo de campo desconhecido: " + utf8::Quoted(name));
}

bool IsTextFieldType(TFieldType t) {
  return t == TFieldType::String || t == TFieldType::FixedChar || t == TFieldType::Memo;
}

int DataPacket::IndexOf(const std::string& name) const { return IndexOfName(fields, name); }
int DeltaPacket::IndexOf(const std::string& name) const { return IndexOfName(fields, name); }

std::string EncodeDataPacket(const DataPacket& p) {
  std::size_t bound = PackedBound(p.fields) + 5;
  for (const auto& r : p.rows) bound += PackedBound(r);
  std::string out;
  out.reserve(bound);
  PackHead(out, p.fields, "rows");
  StringSink sink{out};
  Packer pk(sink);
  pk.pack_array(static_cast<uint32_t>(p.rows.size()));
  for (const auto& r : p.rows) PackRow(pk, &r);
  return out;
}

DataPacketWriter::DataPacketWriter(const std::vector<FieldDef>& fields)
    : fieldCount_(static_cast<std::uint32_t>(fields.size())) {
  PackHead(out_, fields, "rows");
  rowsAt_ = out_.size();
  out_.append(5, '\0');  // room for the longest header of the row list, cut to size by Finish
}

void DataPacketWriter::BeginRow() {
  ++rows_;
  StringSink sink{out_};
  // Every row gets the same array header, taken from the field count of the constructor.
  Packer(sink).pack_array(fieldCount_);
}

// The single-byte MessagePack nil, the same that PackValue writes for a null.
void DataPacketWriter::Null() { out_.push_back(static_cast<char>(0xc0)); }

void DataPacketWriter::Bool(bool v) { out_.push_back(static_cast<char>(v ? 0xc3 : 0xc2)); }

void DataPacketWriter::Int(std::int64_t v) {
  StringSink sink{out_};
  Packer(sink).pack_int64(v);
}

void DataPacketWriter::Float(double v) {
  StringSink sink{out_};
  Packer pk(sink);
  PackReal(pk, v);
}

void DataPacketWriter::Text(std::string_view v) {
  StringSink sink{out_};
  Packer pk(sink);
  pk.pack_str(static_cast<uint32_t>(v.size()));
  pk.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
}

// For values already held in a Variant; it shares PackValue with EncodeDataPacket, so both paths
// give the same bytes.
void DataPacketWriter::Value(const Variant& v) {
  StringSink sink{out_};
  Packer pk(sink);
  PackValue(pk, v);
}

// Call it once, after the last row: the buffer is moved out and the writer can't be used again.
std::string DataPacketWriter::Finish() {
  // The shortest header for the count, as pack_array writes it.
  unsigned char header[5];
  std::size_t size;
  if (rows_ < 16) {
    header[0] = static_cast<unsigned char>(0x90 | rows_);
    size = 1;
  } else if (rows_ < 65536) {
    // For 300 rows the header is 0xdc, 1, 44, since 300 = 1 * 256 + 44, with the high byte first
    // as MessagePack requires.
    header[0] = 0xdc;
    header[1] = static_cast<unsigned char>(rows_ >> 8);
    header[2] = static_cast<unsigned char>(rows_);
    size = 3;
  } else {
    header[0] = 0xdd;
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<unsigned char>(rows_ >> (24 - 8 * i));
    size = 5;
  }
  // The header is placed against the end of the five-byte gap, next to the first row, and the
  // unused front is then removed. A three-byte header starts at offset 2, and two bytes are
  // erased.
  std::memcpy(&out_[rowsAt_ + 5 - size], header, size);
  out_.erase(rowsAt_, 5 - size);
  return std::move(out_);
}

namespace {

// Walks a data packet: `fields` gets the field list before `rows` reads the rows at the reader.
template <class OnFields, class OnRows>
void WalkDataPacket(const std::string& bytes, OnFields&& fields, OnRows&& rows) {
  Reader r(bytes);
  const Item root = r.Next();
  if (root.kind != Item::Map) Malformed("mapa esperado");
  std::vector<FieldDef> defs;
  const unsigned char* fieldsAt = nullptr;
  const unsigned char* rowsAt = nullptr;
  auto readRows = [&] {
    const Item list = r.Next();
    if (list.kind != Item::Array) Malformed("lista de linhas esperada");
    rows(r, defs, list.size);
  };
  // One pass when the fields come first, as this encoder writes them; else the rows are read last.
  for (std::uint64_t i = 0; i < root.size; ++i) {
    // Only the first occurrence of each key counts; repeated and unknown keys are skipped with
    // their values.
    const Item key = r.Next();
    r.SkipElements(key);
    auto is = [&](const char* name) {
      return key.kind == Item::Str && key.size == std::strlen(name) && std::memcmp(key.data, name, key.size) == 0;
    };
    if (!fieldsAt && is("fields")) {
      fieldsAt = r.Pos();
      defs = ReadFields(r, fieldsAt);
      fields(defs);
    } else if (!rowsAt && is("rows")) {
      rowsAt = r.Pos();
      // Rows can't be converted without the field types, so rows that come first are skipped and
      // only their position is kept.
      fieldsAt ? readRows() : r.Skip();
    } else {
      r.Skip();
    }
  }
  Need(fieldsAt, "fields");
  // Rows lying before the fields are the ones skipped in the loop, so they are read now. Rows
  // after the fields have already been read, and reading them again would deliver them twice.
  if (Need(rowsAt, "rows") < fieldsAt) {
    r.Seek(rowsAt);
    readRows();
  }
}

}  // namespace

DataPacket DecodeDataPacket(const std::string& bytes) {
  DataPacket p;
  WalkDataPacket(
      bytes, [&](const std::vector<FieldDef>& fields) { p.fields = fields; },
      [&](Reader& r, const std::vector<FieldDef>& fields, std::uint64_t count) {
        p.rows.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) p.rows.push_back(ReadRow(r, fields));
      });
  return p;
}

void DataPacketJoin::Add(const std::string& packet) {
  WalkDataPacket(
      packet,
      [&](const std::vector<FieldDef>& fields) {
        if (!writer_) {
          fields_ = fields;
          writer_.emplace(fields_);
        } else if (fields != fields_) {
          Malformed("parte com campos diferentes dos da primeira");
        }
      },
      [&](Reader& r, const std::vector<FieldDef>& fields, std::uint64_t count) {
        const unsigned char* first = r.Pos();
        for (std::uint64_t i = 0; i < count; ++i) r.SkipElements(RowHead(r, fields.size()));
        writer_->out_.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(r.Pos() - first));
        writer_->rows_ += static_cast<std::uint32_t>(count);
      });
}

void DecodeDataPacketInto(const std::string& bytes, DataPacketTarget& target) {
  PacketLayout layout;
  // Whether the slots rise with the packet's fields, so a row is packed as it is read; else each
  // value is packed on its own first and the row put together in slot order.
  bool inOrder = true;
  std::vector<int> sourceOf;  // per slot, the field that fills it (the last one of a repeated slot), or -1
  WalkDataPacket(
      bytes,
      [&](const std::vector<FieldDef>& fields) {
        layout = target.Layout(fields);
        if (layout.columns.size() != fields.size()) throw std::logic_error("packet layout without every field");
        sourceOf.assign(static_cast<std::size_t>(std::max(layout.width, 0)), -1);
        int previous = -1;
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
          const int slot = layout.columns[c].slot;
          if (slot < 0 || slot >= layout.width) throw std::logic_error("packet layout slot out of its row");
          inOrder = inOrder && slot > previous;
          previous = slot;
          sourceOf[slot] = static_cast<int>(c);
        }
      },
      [&](Reader& r, const std::vector<FieldDef>& fields, std::uint64_t count) {
        target.Reserve(count);
        PackedRowWriter row, values;
        for (std::uint64_t i = 0; i < count; ++i) {
          RowHead(r, fields.size());
          row.Begin(layout.width);
          if (inOrder) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
              const auto& to = layout.columns[c];
              while (row.Written() < to.slot) row.Null();
              PackStored(r, fields[c].type, to.type, row);
            }
          } else {
            values.Begin(static_cast<int>(fields.size()));
            for (std::size_t c = 0; c < fields.size(); ++c) PackStored(r, fields[c].type, layout.columns[c].type, values);
            for (int slot = 0; slot < layout.width; ++slot)
              if (sourceOf[slot] < 0) row.Null();
              else row.Encoded(values.EncodedValue(sourceOf[slot]));
          }
          while (row.Written() < layout.width) row.Null();
          target.Add(row.Finish());
        }
      });
}

std::string EncodeDeltaPacket(const DeltaPacket& p) {
  std::size_t bound = PackedBound(p.fields) + 5;
  for (const auto& c : p.changes) bound += 40 + PackedBound(c.original) + PackedBound(c.current);
  std::string out;
  out.reserve(bound);
  PackHead(out, p.fields, "changes");
  StringSink sink{out};
  Packer pk(sink);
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

namespace {

bool IsKey(const Item& key, std::string_view name) {
  return key.kind == Item::Str && std::string_view(key.data, key.size) == name;
}

// The list of changes at the reader, each row read for the fields it carries.
void ReadChanges(Reader& r, DeltaPacket& p) {
  const Item changes = r.Next();
  if (changes.kind != Item::Array) Malformed("lista de alterações esperada");
  p.changes.reserve(changes.size);
  static const char* const kChangeKeys[] = {"kind", "old", "new"};
  for (std::uint64_t i = 0; i < changes.size; ++i) {
    const auto v = MapValues(r, r.Next(), kChangeKeys);
    const unsigned char* next = r.Pos();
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
    r.Seek(next);
  }
}

}  // namespace

DeltaPacket DecodeDeltaPacket(const std::string& bytes) {
  Reader r(bytes);
  const Item root = r.Next();
  if (root.kind != Item::Map) Malformed("mapa esperado");
  DeltaPacket p;
  const unsigned char* fieldsAt = nullptr;
  const unsigned char* changesAt = nullptr;
  // One pass when the fields come first, as the encoder writes them; else the changes are read last.
  for (std::uint64_t i = 0; i < root.size; ++i) {
    const Item key = r.Next();
    r.SkipElements(key);
    if (!fieldsAt && IsKey(key, "fields")) {
      fieldsAt = r.Pos();
      p.fields = ReadFields(r, fieldsAt);
    } else if (!changesAt && IsKey(key, "changes")) {
      changesAt = r.Pos();
      fieldsAt ? ReadChanges(r, p) : r.Skip();
    } else {
      r.Skip();
    }
  }
  // A change packet travels as a call's argument on its own: nothing may follow it.
  if (!r.AtEnd()) Malformed("bytes depois do pacote");
  Need(fieldsAt, "fields");
  if (Need(changesAt, "changes") < fieldsAt) {
    r.Seek(changesAt);
    ReadChanges(r, p);
  }
  return p;
}

}  // namespace db
