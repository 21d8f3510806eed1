/*
 * Builds a PNG in memory from a bitmap and can write it to disk. Pixels become rows of RGB bytes,
 * which are wrapped in a zlib stream of stored blocks and then in PNG chunks. Two checksums are
 * involved: Adler-32 over the raw rows closes the zlib stream, and CRC-32 closes each chunk.
 */
#include "platform/ui/Png.h"

#include <array>
#include <fstream>
#include <stdexcept>

namespace ui {

namespace {

const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Most significant byte first, as PNG and the zlib trailer require; the stored-block lengths in
// EncodePng go the other way round.
void Put32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC also covers the four type letters.
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, Crc32(body));
}

}  // namespace

std::uint32_t Crc32(const std::string& bytes, std::uint32_t crc) {
  const auto& t = CrcTable();
  // Inverting on entry undoes the inversion on return, so a checksum can be continued: Crc32(b,
  // Crc32(a)) equals Crc32(a + b).
  crc = ~crc;
  for (unsigned char b : bytes) crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    // Reducing at each step keeps both sums below 65521, so each fits its 16 bits. The single byte
    // 97 gives 98 in both, 0x00620062.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string EncodePng(const TBitmap& bitmap) {
  std::string raw;
  raw.reserve(static_cast<size_t>(bitmap.Height()) * (1 + 3 * bitmap.Width()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < bitmap.Width(); ++x) {
      TColor c = bitmap.Pixel(x, y);
      raw.push_back(static_cast<char>(GetRValue(c)));
      raw.push_back(static_cast<char>(GetGValue(c)));
      raw.push_back(static_cast<char>(GetBValue(c)));
    }
  }
  std::string z = "\x78\x01";
  size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465, the
  // second marked last. The loop runs once even for no data, because the stream needs a final
  // block.
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // The length is repeated with its bits inverted: 7 is written as 07 00 F8 FF.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  Put32(z, Adler32(raw));

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(ihdr, static_cast<std::uint32_t>(bitmap.Height()));
  // The explicit length keeps the zero bytes, at which the string would otherwise end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

void WritePng(const TBitmap& bitmap, const std::string& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  std::string data = EncodePng(bitmap);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!f) throw std::runtime_error("Não foi possível gravar o arquivo '" + path + "'.");
}

}  // namespace ui
