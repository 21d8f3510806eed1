#pragma once
#include <cstddef>
#include <string>

namespace db {

// The room a buffer used again from one message or transaction to the next keeps when emptied; a
// larger one's memory goes, so one large message is not held for a connection's life.
inline constexpr std::size_t kReusedBufferRoom = 64 * 1024;

// Empties a buffer that is used again, keeping its room up to kReusedBufferRoom.
inline void EmptyForReuse(std::string& buffer) {
  if (buffer.capacity() > kReusedBufferRoom)
    std::string().swap(buffer);
  else
    buffer.clear();
}

}  // namespace db
