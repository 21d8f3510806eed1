#include "platform/net/MessageFramer.h"

namespace net {

namespace {

struct ScanState {
  std::size_t pos = 0;
  std::vector<std::uint64_t> pending;
};

std::uint64_t ReadBigEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Advances over whole items of the object starting at base[0]; `avail` bytes are present.
MessageFramer::Status ScanObject(const unsigned char* base, std::size_t avail, std::size_t maxMessage, int maxNesting,
                                 ScanState& s) {
  using Status = MessageFramer::Status;
  for (;;) {
    if (s.pos >= avail) return Status::NeedMore;
    const unsigned char b = base[s.pos];
    std::uint64_t header = 1;  // bytes of the type byte plus any length bytes
    int lengthBytes = 0;       // how many of those hold a length
    std::uint64_t fixedBody = 0;
    enum { Scalar, Bytes, Array, Map } kind = Scalar;
    if (b <= 0x7f || b >= 0xe0 || (b >= 0xc0 && b <= 0xc3 && b != 0xc1)) {
      // fixint, nil, false, true
    } else if (b <= 0x8f) {
      kind = Map;
      fixedBody = b & 0x0f;
    } else if (b <= 0x9f) {
      kind = Array;
      fixedBody = b & 0x0f;
    } else if (b <= 0xbf) {
      kind = Bytes;
      fixedBody = b & 0x1f;
    } else {
      switch (b) {
        case 0xc4: case 0xd9: kind = Bytes; lengthBytes = 1; break;  // bin8, str8
        case 0xc5: case 0xda: kind = Bytes; lengthBytes = 2; break;  // bin16, str16
        case 0xc6: case 0xdb: kind = Bytes; lengthBytes = 4; break;  // bin32, str32
        case 0xc7: kind = Bytes; lengthBytes = 1; header = 2; break;  // ext8: length, then type
        case 0xc8: kind = Bytes; lengthBytes = 2; header = 2; break;
        case 0xc9: kind = Bytes; lengthBytes = 4; header = 2; break;
        case 0xca: fixedBody = 4; break;  // float32
        case 0xcb: fixedBody = 8; break;  // float64
        case 0xcc: case 0xd0: fixedBody = 1; break;
        case 0xcd: case 0xd1: fixedBody = 2; break;
        case 0xce: case 0xd2: fixedBody = 4; break;
        case 0xcf: case 0xd3: fixedBody = 8; break;
        case 0xd4: fixedBody = 2; break;  // fixext: type byte plus data
        case 0xd5: fixedBody = 3; break;
        case 0xd6: fixedBody = 5; break;
        case 0xd7: fixedBody = 9; break;
        case 0xd8: fixedBody = 17; break;
        case 0xdc: kind = Array; lengthBytes = 2; break;
        case 0xdd: kind = Array; lengthBytes = 4; break;
        case 0xde: kind = Map; lengthBytes = 2; break;
        case 0xdf: kind = Map; lengthBytes = 4; break;
        default: return Status::Invalid;  // 0xc1 is never used
      }
      header += lengthBytes;
    }
    if (s.pos + header > avail) return s.pos + header > maxMessage ? Status::TooLarge : Status::NeedMore;
    std::uint64_t count = lengthBytes ? ReadBigEndian(base + s.pos + 1, lengthBytes) : fixedBody;
    std::uint64_t body = 0, children = 0;
    switch (kind) {
      case Scalar: body = fixedBody; break;
      case Bytes: body = count; break;
      case Array: children = count; break;
      case Map: children = count * 2; break;
    }
    // Every item still expected takes at least one byte, so the declared counts bound the size.
    // Each level's count includes the item being scanned or the open container below it.
    std::uint64_t stillExpected = 0;
    for (auto n : s.pending) stillExpected += n;
    stillExpected -= s.pending.size();
    if (s.pos + header + body + children + stillExpected > maxMessage) return Status::TooLarge;
    if (s.pos + header + body > avail) return Status::NeedMore;
    s.pos += header + body;
    if (children > 0) {
      if (static_cast<int>(s.pending.size()) >= maxNesting) return Status::Invalid;
      s.pending.push_back(children);
      continue;
    }
    while (!s.pending.empty()) {
      if (--s.pending.back() > 0) break;
      s.pending.pop_back();
    }
    if (s.pending.empty()) return Status::Message;
  }
}

}  // namespace

MessageFramer::MessageFramer(std::size_t maxMessage, int maxNesting) : maxMessage_(maxMessage), maxNesting_(maxNesting) {}

void MessageFramer::Feed(const char* data, std::size_t size) {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, size);
}

MessageFramer::Status MessageFramer::Next(std::string_view& message) {
  if (failed_ != Status::NeedMore) return failed_;
  start_ += delivered_;
  delivered_ = 0;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  ScanState s{pos_, std::move(pending_)};
  const auto status = ScanObject(reinterpret_cast<const unsigned char*>(buffer_.data() + start_), buffer_.size() - start_,
                                 maxMessage_, maxNesting_, s);
  pos_ = s.pos;
  pending_ = std::move(s.pending);
  switch (status) {
    case Status::Message:
      message = std::string_view(buffer_.data() + start_, pos_);
      delivered_ = pos_;
      pos_ = 0;
      break;
    case Status::NeedMore: break;
    case Status::TooLarge:
    case Status::Invalid: failed_ = status; break;
  }
  return status;
}

bool MessageFramer::IsWellFormed(std::string_view bytes, int maxNesting) {
  ScanState s;
  return ScanObject(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bytes.size(), maxNesting, s) ==
             Status::Message &&
         s.pos == bytes.size();
}

}  // namespace net
