#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/PackedRow.h"

namespace db {

// Holds a dataset's packed rows in large blocks: a row is copied in once and stays where it is
// until Clear, so records and change logs can point at it. Rows replaced by an edit stay too,
// until the store is cleared with the records that used it.
class RowStore {
 public:
  RowStore() = default;
  // A moved store leaves the other one empty; the rows keep their places.
  RowStore(RowStore&& other) noexcept { *this = std::move(other); }
  RowStore& operator=(RowStore&& other) noexcept;

  // A copy of the packed row's bytes (PackedRowWriter::Finish), held until Clear.
  PackedRow Add(std::string_view packedRow);
  void Clear() noexcept;

 private:
  // Blocks grow with what is held, so a small lookup table takes a small block and a large list
  // wastes at most the end of its last one.
  static constexpr std::size_t kFirstBlock = 1024;
  static constexpr std::size_t kLargestBlock = std::size_t{256} << 10;

  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t held_ = 0;  // bytes of every block
};

}  // namespace db
