#include "platform/net/MessageFramer.h"

#include "platform/db/MsgPackReader.h"
#include "platform/db/ReusedBuffer.h"

namespace net {

namespace {

struct ScanState {
  std::size_t pos = 0;
  std::vector<std::uint64_t> pending;
  std::size_t wanted = 0;  // on NeedMore: the bytes the item being waited for ends at, when known
};

// Advances over whole items of the object starting at base[0]; `avail` bytes are present.
MessageFramer::Status ScanObject(const unsigned char* base, std::size_t avail, std::size_t maxMessage, ScanState& s) {
  using Status = MessageFramer::Status;
  for (;;) {
    if (s.pos >= avail) return Status::NeedMore;
    db::MsgPackHead head;
    switch (db::ReadMsgPackHead(base + s.pos, avail - s.pos, head)) {
      case db::MsgPackHeadStatus::Invalid: return Status::Invalid;
      case db::MsgPackHeadStatus::NeedMore:
        return s.pos + head.headSize > maxMessage ? Status::TooLarge : Status::NeedMore;
      case db::MsgPackHeadStatus::Complete: break;
    }
    // Every item still expected takes at least one byte, so the declared counts bound the size.
    // Each level's count includes the item being scanned or the open container below it.
    std::uint64_t stillExpected = 0;
    for (auto n : s.pending) stillExpected += n;
    stillExpected -= s.pending.size();
    if (s.pos + head.headSize + head.body + head.children + stillExpected > maxMessage) return Status::TooLarge;
    if (s.pos + head.headSize + head.body > avail) {
      s.wanted = s.pos + head.headSize + head.body;
      return Status::NeedMore;
    }
    s.pos += head.headSize + head.body;
    if (head.children > 0) {
      if (static_cast<int>(s.pending.size()) >= db::kMaxMsgPackNesting) return Status::Invalid;
      s.pending.push_back(head.children);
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

MessageFramer::MessageFramer(std::size_t maxMessage) : maxMessage_(maxMessage) {}

void MessageFramer::Feed(const char* data, std::size_t size) {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  // A long string or bin whose length is known ends in a buffer of its size, not in one grown by
  // doubling to twice the message. Only once half of it came, so that a peer declaring a length
  // and sending nothing makes no more room than its bytes would have.
  const std::size_t wanted = start_ + wanted_, held = buffer_.size() + size;
  if (wanted > buffer_.capacity() && held > buffer_.capacity() && 2 * held >= wanted) buffer_.reserve(wanted);
  buffer_.append(data, size);
}

void MessageFramer::Release() {
  start_ += delivered_;
  delivered_ = 0;
  if (start_ < buffer_.size()) return;
  start_ = 0;
  db::EmptyForReuse(buffer_);
}

MessageFramer::Status MessageFramer::Next(std::string_view& message) {
  if (failed_ != Status::NeedMore) return failed_;
  start_ += delivered_;
  delivered_ = 0;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  ScanState s{pos_, std::move(pending_), 0};
  const auto status = ScanObject(reinterpret_cast<const unsigned char*>(buffer_.data() + start_),
                                 buffer_.size() - start_, maxMessage_, s);
  pos_ = s.pos;
  pending_ = std::move(s.pending);
  wanted_ = status == Status::NeedMore ? s.wanted : 0;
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

bool MessageFramer::IsWellFormed(std::string_view bytes) {
  ScanState s;
  return ScanObject(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bytes.size(), s) ==
             Status::Message &&
         s.pos == bytes.size();
}

}  // namespace net
