#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace db {

// Deepest nesting of arrays and maps accepted anywhere MessagePack is read: a framed message, a
// call's arguments, a data or change packet. The protocol and the packets need three levels.
constexpr int kMaxMsgPackNesting = 16;

// One item as read in place: a scalar's value, a text's or binary's body inside the bytes, a
// container's element count (its elements follow it).
struct MsgPackItem {
  enum Kind { Nil, Bool, Int, Float, Str, Bin, Array, Map, Ext } kind = Nil;
  bool boolean = false;
  bool nonNegative = false;  // an integer read as unsigned or with a value of at least 0
  std::uint64_t bits = 0;    // an integer's 64 bits (two's complement when negative)
  double real = 0;
  const char* data = nullptr;  // a text's or binary's body
  std::uint64_t size = 0;      // a body's length, or the number of elements of an array or map
  bool IsStr(std::string_view s) const { return kind == Str && std::string_view(data, size) == s; }
};

// One item's head as its first bytes declare it, before its body is read.
struct MsgPackHead {
  MsgPackItem::Kind kind = MsgPackItem::Nil;
  std::size_t headSize = 1;    // the type byte and any length bytes
  std::uint64_t body = 0;      // bytes after the head: a number's, a text's, a binary's or an extension's
  std::uint64_t children = 0;  // items inside: an array's elements, a map's keys and values
};

enum class MsgPackHeadStatus { Complete, NeedMore, Invalid };
// Reads the head that starts at `p`, of which `avail` bytes (at least one) are present: NeedMore
// when its length bytes have not all arrived, Invalid for the never-used byte 0xc1.
MsgPackHeadStatus ReadMsgPackHead(const unsigned char* p, std::size_t avail, MsgPackHead& head);

// Reads items from a byte range without building a tree and without recursion. Every declared
// length is checked against the bytes that remain and nesting is bounded by kMaxMsgPackNesting;
// truncated, malformed or too deep data throws db::EPacketError.
class MsgPackReader {
 public:
  explicit MsgPackReader(std::string_view bytes)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(p_ + bytes.size()) {}

  const unsigned char* Pos() const { return p_; }
  void Seek(const unsigned char* pos) { p_ = pos; }
  bool AtEnd() const { return p_ == end_; }
  // The bytes from `pos` (within the range) to its end.
  std::size_t Left(const unsigned char* pos) const { return static_cast<std::size_t>(end_ - pos); }

  // The next item; the elements of an array or map follow it.
  MsgPackItem Next();
  // Skips what an item holds (nothing for a scalar), however deep within the limit.
  void SkipElements(const MsgPackItem& item);
  // Skips the next item whole.
  void Skip() { SkipElements(Next()); }

 private:
  std::uint64_t Uint(const unsigned char* at, int bytes) const;

  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace db
