#pragma once
#include <cstdint>
#include <vector>

#include "platform/db/Variant.h"

namespace db {

// A record's values packed in one block of bytes, read in place: about the size of the values
// themselves, with no allocation per value. The block never leaves the process, so numbers are in
// the machine's byte order.
//   header       u32: the number of values; the top bit set when the checkpoints are 32-bit
//   checkpoints  where values 8, 16, 24... start, counted from the first value (u16 or u32 each)
//   values       a tag byte each, then its body (see Tag)
// A default PackedRow is a row of no values: every value reads null.
class PackedRow {
 public:
  enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt = 3,        // 8 bytes
    kFloat = 4,      // 8 bytes
    kDateTime = 5,   // 8 bytes, a day count
    kLongText = 6,   // u32 length, bytes
    kBytes = 7,      // u32 length, bytes
    kShortText = 0x80,  // | the length (below 128), then the bytes
  };
  static constexpr int kCheckpointEvery = 8;
  static constexpr std::uint32_t kWideCheckpoints = 0x80000000u;
  // How many checkpoints a row of `count` values has.
  static constexpr int Checkpoints(int count) { return count > 0 ? (count - 1) / kCheckpointEvery : 0; }

  PackedRow() = default;
  // Reads the block at `bytes`, which must hold a row in this form for as long as it is read.
  explicit PackedRow(const std::uint8_t* bytes) : bytes_(bytes) {}

  int Count() const;
  // Value `slot`; null past the last value.
  Variant Value(int slot) const;
  // Every value in order, `width` of them: nulls past the last value, values past `width` left out.
  Row Values(int width) const;

  const std::uint8_t* Bytes() const { return bytes_; }
  bool operator==(const PackedRow& o) const { return bytes_ == o.bytes_; }

 private:
  const std::uint8_t* bytes_ = nullptr;
};

}  // namespace db
