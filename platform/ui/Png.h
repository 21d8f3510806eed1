#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/TBitmap.h"

namespace ui {

// The picture as a PNG file (8-bit RGB, uncompressed deflate blocks).
std::string EncodePng(const TBitmap& bitmap);
// Writes EncodePng to `path`; throws std::runtime_error when the file cannot be written.
void WritePng(const TBitmap& bitmap, const std::string& path);

std::uint32_t Crc32(const std::string& bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::string& bytes);

}  // namespace ui
