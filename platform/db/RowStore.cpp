#include "platform/db/RowStore.h"

#include <algorithm>
#include <cstring>

namespace db {

PackedRow RowStore::Add(std::string_view packedRow) {
  const std::size_t size = packedRow.size();
  if (size > left_) {
    const std::size_t block = std::max(size, std::clamp(held_, kFirstBlock, kLargestBlock));
    // Not value-initialised: every byte handed out is written first.
    std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[block]);
    std::uint8_t* start = fresh.get();
    blocks_.push_back(std::move(fresh));
    free_ = start;
    left_ = block;
    held_ += block;
  }
  std::uint8_t* at = free_;
  std::memcpy(at, packedRow.data(), size);
  free_ += size;
  left_ -= size;
  return PackedRow(at);
}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
  if (this == &other) return *this;
  blocks_ = std::move(other.blocks_);
  free_ = std::exchange(other.free_, nullptr);
  left_ = std::exchange(other.left_, 0);
  held_ = std::exchange(other.held_, 0);
  other.blocks_.clear();
  return *this;
}

void RowStore::Clear() noexcept {
  blocks_.clear();
  free_ = nullptr;
  left_ = held_ = 0;
}

}  // namespace db
