#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/PackedRow.h"

namespace db {

// Builds rows in PackedRow's form, one value after the other in slot order; its buffer is kept
// from row to row, so packing many rows allocates only while the largest one grows it.
class PackedRowWriter {
 public:
  // Starts a row of `count` values.
  void Begin(int count);
  void Null() { Tag(PackedRow::kNull); }
  void Bool(bool v) { Tag(v ? PackedRow::kTrue : PackedRow::kFalse); }
  void Int(std::int64_t v) { Number(PackedRow::kInt, v); }
  void Float(double v) { Number(PackedRow::kFloat, v); }
  void DateTime(double dayCount) { Number(PackedRow::kDateTime, dayCount); }
  void Text(std::string_view v);
  void Bytes(std::string_view v);
  void Value(const Variant& v);
  // A value as another writer wrote it (EncodedValue), copied byte for byte.
  void Encoded(std::string_view value);

  // How many values were written since Begin, and the bytes of value `i` among them.
  int Written() const { return static_cast<int>(written_); }
  std::string_view EncodedValue(int i) const;
  // The row's bytes, valid until the next Begin; exactly `count` values must have been written.
  std::string_view Finish();
  // Begin, every value of `row`, Finish.
  std::string_view Pack(const Row& row);

 private:
  // The fast paths inline, the growth of the buffers out of line: most rows never grow them.
  std::uint8_t* Reserve(std::size_t bytes) {
    if (size_ + bytes > buf_.size()) Grow(bytes);
    std::uint8_t* p = reinterpret_cast<std::uint8_t*>(buf_.data()) + size_;
    size_ += bytes;
    return p;
  }
  void Grow(std::size_t bytes);
  void StartValue() {
    if (written_ == starts_.size()) starts_.resize(2 * written_ + 8);
    starts_[written_++] = static_cast<std::uint32_t>(size_ - valuesAt_);
  }
  void Tag(std::uint8_t tag) {
    StartValue();
    *Reserve(1) = tag;
  }
  template <class T>
  void Number(std::uint8_t tag, T v) {
    StartValue();
    std::uint8_t* p = Reserve(1 + sizeof v);
    *p = tag;
    std::memcpy(p + 1, &v, sizeof v);
  }
  void Body(std::uint8_t tag, std::string_view v);

  std::string buf_;       // the header's room, then the values; only its first size_ bytes are the row's
  std::size_t size_ = 0;
  std::size_t valuesAt_ = 0;
  int count_ = 0;
  std::size_t written_ = 0;
  std::vector<std::uint32_t> starts_;  // where each value starts, from the first; the first written_ are this row's
};

inline void PackedRowWriter::Text(std::string_view v) {
  if (v.size() >= 0x80) {
    Body(PackedRow::kLongText, v);
    return;
  }
  StartValue();
  std::uint8_t* p = Reserve(1 + v.size());
  *p = static_cast<std::uint8_t>(PackedRow::kShortText | v.size());
  if (!v.empty()) std::memcpy(p + 1, v.data(), v.size());
}

inline void PackedRowWriter::Value(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: Null(); break;
    case VarType::Bool: Bool(v.AsBool()); break;
    case VarType::Int: Int(v.AsInt()); break;
    case VarType::Float: Float(v.AsFloat()); break;
    case VarType::DateTime: DateTime(v.AsFloat()); break;
    case VarType::String: Text(v.TextView()); break;
    case VarType::Bytes: Bytes(v.Bytes()); break;
  }
}

}  // namespace db
