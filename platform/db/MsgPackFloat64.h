#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace db {

// A real's MessagePack float64 form: the type byte and its bits, most significant first. msgpack's
// own pack_double writes a whole real as an integer instead.
inline std::array<char, 9> Float64Bytes(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  std::array<char, 9> bytes{static_cast<char>(0xcb)};
  for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
  return bytes;
}

}  // namespace db
