#include "platform/db/PackedRowWriter.h"

#include <cassert>
#include <limits>
#include <stdexcept>

namespace db {

namespace {

template <class T>
void Store(std::uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace

void PackedRowWriter::Begin(int count) {
  assert(count >= 0);
  count_ = count;
  written_ = 0;
  if (starts_.size() < static_cast<std::size_t>(count)) starts_.resize(static_cast<std::size_t>(count));
  // Room for 16-bit checkpoints; Finish widens it for the rare row whose values pass 64 KiB.
  valuesAt_ = 4 + 2 * static_cast<std::size_t>(PackedRow::Checkpoints(count));
  size_ = 0;
  Reserve(valuesAt_);
}

void PackedRowWriter::Grow(std::size_t bytes) { buf_.resize(std::max(2 * buf_.size(), size_ + bytes)); }

void PackedRowWriter::Body(std::uint8_t tag, std::string_view v) {
  if (v.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("valor grande demais para um registro");
  StartValue();
  std::uint8_t* p = Reserve(5 + v.size());
  *p = tag;
  Store(p + 1, static_cast<std::uint32_t>(v.size()));
  if (!v.empty()) std::memcpy(p + 5, v.data(), v.size());
}

void PackedRowWriter::Bytes(std::string_view v) { Body(PackedRow::kBytes, v); }

void PackedRowWriter::Encoded(std::string_view value) {
  StartValue();
  std::memcpy(Reserve(value.size()), value.data(), value.size());
}

std::string_view PackedRowWriter::EncodedValue(int i) const {
  const std::size_t start = valuesAt_ + starts_[i];
  const std::size_t end = i + 1 < Written() ? valuesAt_ + starts_[i + 1] : size_;
  return {buf_.data() + start, end - start};
}

std::string_view PackedRowWriter::Finish() {
  assert(Written() == count_);
  const int checkpoints = PackedRow::Checkpoints(count_);
  const bool wide = checkpoints > 0 && starts_[checkpoints * PackedRow::kCheckpointEvery] > 0xffff;
  if (wide) {
    const std::size_t extra = 2 * static_cast<std::size_t>(checkpoints);
    Reserve(extra);
    std::memmove(buf_.data() + valuesAt_ + extra, buf_.data() + valuesAt_, size_ - extra - valuesAt_);
    valuesAt_ += extra;
  }
  auto* p = reinterpret_cast<std::uint8_t*>(buf_.data());
  Store(p, static_cast<std::uint32_t>(count_) | (wide ? PackedRow::kWideCheckpoints : 0));
  p += 4;
  for (int k = 1; k <= checkpoints; ++k) {
    const std::uint32_t at = starts_[k * PackedRow::kCheckpointEvery];
    if (wide) {
      Store(p, at);
      p += 4;
    } else {
      Store(p, static_cast<std::uint16_t>(at));
      p += 2;
    }
  }
  return {buf_.data(), size_};
}

std::string_view PackedRowWriter::Pack(const Row& row) {
  Begin(static_cast<int>(row.size()));
  for (const auto& v : row) Value(v);
  return Finish();
}

}  // namespace db
