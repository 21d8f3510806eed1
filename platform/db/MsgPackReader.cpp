#include "platform/db/MsgPackReader.h"

#include <cstring>
#include <string>

#include "platform/db/Errors.h"

namespace db {

namespace {

[[noreturn]] void Malformed(const std::string& what) { throw EPacketError("MessagePack inválido: " + what + "."); }

// Takes at most 8 bytes; more would shift the first ones out. The bytes 01 2c give 1, then 1 * 256
// + 44 = 300.
std::uint64_t BigEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

MsgPackHeadStatus ReadMsgPackHead(const unsigned char* p, std::size_t avail, MsgPackHead& head) {
  using K = MsgPackItem;
  const unsigned char b = p[0];
  head = MsgPackHead{};
  int lengthBytes = 0;  // how many head bytes after the type byte hold a length
  int extraHead = 0;    // an extension's type byte, counted in its head
  std::uint64_t fixed = 0;
  MsgPackItem::Kind kind = K::Nil;
  if (b <= 0x7f || b >= 0xe0) {
    // These integers live in the type byte itself, so the body stays 0 and Next takes the value
    // from that byte.
    kind = K::Int;
  } else if (b <= 0x8f) {
    kind = K::Map, fixed = b & 0x0f;
  } else if (b <= 0x9f) {
    kind = K::Array, fixed = b & 0x0f;
  } else if (b <= 0xbf) {
    kind = K::Str, fixed = b & 0x1f;
  } else {
    switch (b) {
      case 0xc0: kind = K::Nil; break;
      case 0xc2:
      case 0xc3: kind = K::Bool; break;
      case 0xc4: kind = K::Bin, lengthBytes = 1; break;
      case 0xc5: kind = K::Bin, lengthBytes = 2; break;
      case 0xc6: kind = K::Bin, lengthBytes = 4; break;
      case 0xc7: kind = K::Ext, lengthBytes = 1, extraHead = 1; break;  // length, then type
      case 0xc8: kind = K::Ext, lengthBytes = 2, extraHead = 1; break;
      case 0xc9: kind = K::Ext, lengthBytes = 4, extraHead = 1; break;
      case 0xca: kind = K::Float, fixed = 4; break;
      case 0xcb: kind = K::Float, fixed = 8; break;
      case 0xcc:
      case 0xd0: kind = K::Int, fixed = 1; break;
      case 0xcd:
      case 0xd1: kind = K::Int, fixed = 2; break;
      case 0xce:
      case 0xd2: kind = K::Int, fixed = 4; break;
      case 0xcf:
      case 0xd3: kind = K::Int, fixed = 8; break;
      case 0xd4: kind = K::Ext, fixed = 2; break;  // fixext: type byte plus data
      case 0xd5: kind = K::Ext, fixed = 3; break;
      case 0xd6: kind = K::Ext, fixed = 5; break;
      case 0xd7: kind = K::Ext, fixed = 9; break;
      case 0xd8: kind = K::Ext, fixed = 17; break;
      case 0xd9: kind = K::Str, lengthBytes = 1; break;
      case 0xda: kind = K::Str, lengthBytes = 2; break;
      case 0xdb: kind = K::Str, lengthBytes = 4; break;
      case 0xdc: kind = K::Array, lengthBytes = 2; break;
      case 0xdd: kind = K::Array, lengthBytes = 4; break;
      case 0xde: kind = K::Map, lengthBytes = 2; break;
      case 0xdf: kind = K::Map, lengthBytes = 4; break;
      default: return MsgPackHeadStatus::Invalid;  // 0xc1 is never used
    }
  }
  head.kind = kind;
  head.headSize = 1 + lengthBytes + extraHead;
  // headSize is already set, so on NeedMore the caller can see how long the head is, while body
  // and children are still 0. The test also keeps BigEndian from reading past `avail`.
  if (head.headSize > avail) return MsgPackHeadStatus::NeedMore;
  // A fixed size, or the declared one: a body's bytes, or a container's element count.
  const std::uint64_t count = lengthBytes ? BigEndian(p + 1, lengthBytes) : fixed;
  // A map's count is of pairs: 3 pairs give 6 children. A declared count has at most 32 bits, so
  // doubling it cannot overflow.
  if (kind == K::Array) head.children = count;
  else if (kind == K::Map) head.children = count * 2;
  else head.body = count;
  return MsgPackHeadStatus::Complete;
}

std::uint64_t MsgPackReader::Uint(const unsigned char* at, int bytes) const { return BigEndian(at, bytes); }

MsgPackItem MsgPackReader::Next() {
  using K = MsgPackItem;
  // ReadMsgPackHead reads p[0] and the short-text check subtracts 1 from the bytes left, so at
  // least one byte must be there.
  if (p_ == end_) Malformed("dados truncados");
  // The commonest items of packets, small integers, short texts and nil, skip the general head.
  MsgPackItem it;
  const unsigned char first = *p_;
  if (first <= 0x7f) {
    ++p_;
    it.kind = K::Int, it.bits = first, it.nonNegative = true;
    return it;
  }
  if ((first & 0xe0) == 0xa0) {
    const std::size_t size = first & 0x1f;
    if (size > static_cast<std::size_t>(end_ - p_) - 1) Malformed("dados truncados");
    it.kind = K::Str, it.data = reinterpret_cast<const char*>(p_ + 1), it.size = size;
    p_ += 1 + size;
    return it;
  }
  if (first == 0xc0) {
    ++p_;
    return it;
  }
  MsgPackHead head;
  const auto avail = static_cast<std::size_t>(end_ - p_);
  switch (ReadMsgPackHead(p_, avail, head)) {
    case MsgPackHeadStatus::Invalid: Malformed("byte 0xc1 não é MessagePack");
    case MsgPackHeadStatus::NeedMore: Malformed("dados truncados");
    case MsgPackHeadStatus::Complete: break;
  }
  // ReadMsgPackHead has made sure that headSize is at most avail, so the subtraction cannot wrap.
  // p_ moves only after both checks, so a failed read leaves it on the bad item.
  if (head.body > avail - head.headSize) Malformed("dados truncados");
  // Every element takes at least one byte, so a count beyond the bytes left cannot be true.
  if (head.children > avail - head.headSize) Malformed("tamanho declarado maior que os dados");
  const unsigned char b = *p_;
  const unsigned char* body = p_ + head.headSize;
  p_ = body + head.body;
  it.kind = head.kind;
  switch (head.kind) {
    case K::Nil: break;
    case K::Bool: it.boolean = b == 0xc3; break;
    case K::Int:
      if (b <= 0x7f) {
        it.bits = b, it.nonNegative = true;
      } else if (b >= 0xe0) {
        // The byte is a signed 8-bit value: 0xff widens to -1, 0xe0 to -32.
        it.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(b)));
      } else if (b <= 0xcf) {
        // These are the unsigned forms. A value of 2^63 or more is right only when bits is read as
        // unsigned, which nonNegative tells the caller.
        it.bits = Uint(body, static_cast<int>(head.body)), it.nonNegative = true;
      } else {
        // A signed integer: its sign bit extends to 64 bits.
        const int bytes = static_cast<int>(head.body);
        std::uint64_t raw = Uint(body, bytes);
        // The bytes d1 ff 38 give raw 0xff38; bit 15 is set, so the upper 48 bits are filled and
        // the value is -200. Eight bytes are already full width, and a shift by 64 would be
        // undefined.
        if (bytes < 8 && (raw >> (bytes * 8 - 1)) & 1) raw |= ~std::uint64_t{0} << (bytes * 8);
        it.bits = raw;
        it.nonNegative = static_cast<std::int64_t>(raw) >= 0;
      }
      break;
    case K::Float:
      if (head.body == 4) {
        const auto raw = static_cast<std::uint32_t>(Uint(body, 4));
        float f;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&f, &raw, sizeof f);
        it.real = f;
      } else {
        const std::uint64_t raw = Uint(body, 8);
        std::memcpy(&it.real, &raw, sizeof it.real);
      }
      break;
    case K::Str:
    case K::Bin:
      it.data = reinterpret_cast<const char*>(body);
      it.size = head.body;
      break;
    case K::Ext: it.size = head.body; break;
    case K::Array: it.size = head.children; break;
    case K::Map: it.size = head.children / 2; break;
  }
  return it;
}

void MsgPackReader::SkipElements(const MsgPackItem& item) {
  // A fixed stack: skipping runs for every value a decoder passes over, so it must not allocate.
  std::uint64_t pending[kMaxMsgPackNesting];
  int depth = 0;
  auto open = [&](const MsgPackItem& it) {
    const std::uint64_t n = it.kind == MsgPackItem::Map ? it.size * 2 : it.kind == MsgPackItem::Array ? it.size : 0;
    if (n == 0) return;
    if (depth >= kMaxMsgPackNesting) Malformed("aninhamento profundo demais");
    pending[depth++] = n;
  };
  open(item);
  while (depth > 0) {
    if (pending[depth - 1] == 0) {
      --depth;
      continue;
    }
    --pending[depth - 1];
    open(Next());
  }
}

}  // namespace db
