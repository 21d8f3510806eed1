#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldDef.h"
#include "platform/db/Variant.h"

namespace db {

// Field metadata plus rows: what a read answers and what loads a client dataset.
struct DataPacket {
  std::vector<FieldDef> fields;
  std::vector<Row> rows;

  // Index of a field by name, without regard to case; -1 when absent.
  int IndexOf(const std::string& name) const;
  bool operator==(const DataPacket&) const = default;
};

enum class ChangeKind { Insert, Modify, Delete };

// One changed row: an insert has only new values, a delete only original values.
struct RowChange {
  ChangeKind kind = ChangeKind::Insert;
  Row original;
  Row current;
  bool operator==(const RowChange&) const = default;
};

// Everything changed since the last merge, in the order the rows were first changed.
struct DeltaPacket {
  std::vector<FieldDef> fields;
  std::vector<RowChange> changes;

  int IndexOf(const std::string& name) const;
  bool IsEmpty() const { return changes.empty(); }
  bool operator==(const DeltaPacket&) const = default;
};

// MessagePack encodings (docs/protocol.md). Decoding throws EPacketError on a malformed packet,
// and a change packet's decoding on bytes after it as well.
std::string EncodeDataPacket(const DataPacket& p);
DataPacket DecodeDataPacket(const std::string& bytes);
std::string EncodeDeltaPacket(const DeltaPacket& p);
DeltaPacket DecodeDeltaPacket(const std::string& bytes);

// Where a packet's values go when it is decoded into rows of another layout.
struct PacketLayout {
  struct Column {
    int slot = 0;                          // index in the row
    TFieldType type = TFieldType::String;  // kind it is stored as (StoredFieldValue)
  };
  int width = 0;                // values per row
  std::vector<Column> columns;  // one per packet field, in the packet's order
};

// Receives a data packet decoded straight into packed rows of its layout, so no value of the
// packet's is ever held on its own.
class DataPacketTarget {
 public:
  // The packet's fields, before any row.
  virtual PacketLayout Layout(const std::vector<FieldDef>& fields) = 0;
  // How many rows follow.
  virtual void Reserve(std::size_t rows) = 0;
  // One row in PackedRow's form, `width` values; the bytes are valid only during the call.
  virtual void Add(std::string_view packedRow) = 0;

 protected:
  ~DataPacketTarget() = default;
};

// Decodes like DecodeDataPacket, storing each value as a dataset does (StoredFieldValue) in the
// slot the target's layout gives it, null in the slots no field fills; throws EPacketError on a
// malformed packet.
void DecodeDataPacketInto(const std::string& bytes, DataPacketTarget& target);

// Encodes a data packet row by row, for rows that are never held together (the rows of a query
// as they are read): the bytes equal EncodeDataPacket of the same fields and values. After
// BeginRow exactly one value per field follows, in field order.
class DataPacketWriter {
 public:
  explicit DataPacketWriter(const std::vector<FieldDef>& fields);

  void BeginRow();
  void Null();
  void Bool(bool v);
  void Int(std::int64_t v);
  void Float(double v);  // reals and day counts
  void Text(std::string_view v);
  void Value(const Variant& v);
  // The bytes written so far.
  std::size_t Size() const { return out_.size(); }
  // The packet's bytes; call it once, last.
  std::string Finish();

 private:
  friend class DataPacketJoin;

  std::uint32_t fieldCount_;
  std::string out_;
  std::size_t rowsAt_ = 0;  // where the header of the row list goes
  std::uint32_t rows_ = 0;
};

// The rows of packets of the same fields, one packet after the other, as one packet: a list that
// came in parts, for a caller that takes it whole. The rows' bytes are copied as they are.
class DataPacketJoin {
 public:
  // Throws EPacketError on a malformed packet or one whose fields are not the first one's.
  void Add(const std::string& packet);
  bool IsEmpty() const { return !writer_; }
  // The joined packet's bytes so far.
  std::size_t Size() const { return writer_ ? writer_->Size() : 0; }
  // The joined packet; call it once, last, after an Add.
  std::string Finish() { return writer_->Finish(); }

 private:
  std::vector<FieldDef> fields_;
  std::optional<DataPacketWriter> writer_;
};

}  // namespace db
