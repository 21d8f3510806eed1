#include "platform/db/PackedRow.h"

#include <cstring>
#include <string_view>

namespace db {

namespace {

template <class T>
T Load(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bytes a value takes, its tag included.
std::size_t ValueSize(const std::uint8_t* p) {
  const std::uint8_t tag = *p;
  if (tag & PackedRow::kShortText) return 1 + (tag & 0x7f);
  switch (tag) {
    case PackedRow::kInt:
    case PackedRow::kFloat:
    case PackedRow::kDateTime: return 9;
    case PackedRow::kLongText:
    case PackedRow::kBytes: return 5 + Load<std::uint32_t>(p + 1);
    default: return 1;
  }
}

Variant Decode(const std::uint8_t* p) {
  const std::uint8_t tag = *p;
  if (tag & PackedRow::kShortText)
    return Variant(std::string_view(reinterpret_cast<const char*>(p + 1), tag & 0x7f));
  switch (tag) {
    case PackedRow::kFalse: return Variant(false);
    case PackedRow::kTrue: return Variant(true);
    case PackedRow::kInt: return Variant(Load<std::int64_t>(p + 1));
    case PackedRow::kFloat: return Variant(Load<double>(p + 1));
    case PackedRow::kDateTime: return Variant::FromDateTime(Load<double>(p + 1));
    case PackedRow::kLongText:
      return Variant(std::string_view(reinterpret_cast<const char*>(p + 5), Load<std::uint32_t>(p + 1)));
    case PackedRow::kBytes:
      return Variant::FromBytes(std::string(reinterpret_cast<const char*>(p + 5), Load<std::uint32_t>(p + 1)));
    default: return {};
  }
}

}  // namespace

int PackedRow::Count() const {
  if (!bytes_) return 0;
  return static_cast<int>(Load<std::uint32_t>(bytes_) & ~kWideCheckpoints);
}

Variant PackedRow::Value(int slot) const {
  const int count = Count();
  if (slot < 0 || slot >= count) return {};
  const bool wide = Load<std::uint32_t>(bytes_) & kWideCheckpoints;
  const std::uint8_t* table = bytes_ + 4;
  const std::uint8_t* values = table + static_cast<std::size_t>(Checkpoints(count)) * (wide ? 4 : 2);
  // From the nearest checkpoint at or before the slot, step over at most seven values.
  const int checkpoint = slot / kCheckpointEvery;
  const std::uint8_t* p = values;
  if (checkpoint > 0) {
    const std::uint8_t* entry = table + static_cast<std::size_t>(checkpoint - 1) * (wide ? 4 : 2);
    p += wide ? Load<std::uint32_t>(entry) : Load<std::uint16_t>(entry);
  }
  for (int i = checkpoint * kCheckpointEvery; i < slot; ++i) p += ValueSize(p);
  return Decode(p);
}

Row PackedRow::Values(int width) const {
  Row out(static_cast<std::size_t>(width > 0 ? width : 0));
  const int count = Count();
  if (count == 0) return out;
  const bool wide = Load<std::uint32_t>(bytes_) & kWideCheckpoints;
  const std::uint8_t* p = bytes_ + 4 + static_cast<std::size_t>(Checkpoints(count)) * (wide ? 4 : 2);
  for (int i = 0; i < count && i < width; ++i) {
    out[i] = Decode(p);
    p += ValueSize(p);
  }
  return out;
}

}  // namespace db
