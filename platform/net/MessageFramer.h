#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/RpcMessage.h"

namespace net {

// Cuts a byte stream into whole MessagePack objects without decoding them. Declared lengths
// are checked against the limit before their bytes arrive, so a huge declared string or array
// is refused at once; nesting deeper than db::kMaxMsgPackNesting and the never-used byte 0xc1
// are invalid. Heads are read by the one MessagePack reader (platform/db/MsgPackReader.h).
class MessageFramer {
 public:
  enum class Status { NeedMore, Message, TooLarge, Invalid };

  explicit MessageFramer(std::size_t maxMessage = kDefaultMaxMessage);

  // Appends received bytes.
  void Feed(const char* data, std::size_t size);
  // Frames the next message. On Message, `message` views it until the next Feed or Next;
  // after TooLarge or Invalid the stream cannot be resynchronised and every later call repeats it.
  Status Next(std::string_view& message);
  // Done with the message handed out: its bytes go, and when nothing else is buffered so does a
  // buffer grown past db::kReusedBufferRoom, so a large answer is not held for the connection's life.
  void Release();
  // Changes the size limit from the message being framed on (a peer's limit changes as it logs in).
  void SetLimit(std::size_t maxMessage) { maxMessage_ = maxMessage; }
  // Bytes received and not yet handed out as messages.
  std::size_t Buffered() const { return buffer_.size() - start_; }

  // True when `bytes` is exactly one well-formed MessagePack object within the limits.
  static bool IsWellFormed(std::string_view bytes);

 private:
  std::size_t maxMessage_;
  std::string buffer_;
  std::size_t start_ = 0;               // first byte of the message being framed
  std::size_t pos_ = 0;                 // offset from start_ of the next item not yet scanned
  std::size_t delivered_ = 0;           // length of the message handed out by the last Next
  std::vector<std::uint64_t> pending_;  // items still expected by each open array or map
  std::size_t wanted_ = 0;              // bytes from start_ the item being waited for needs, when known
  Status failed_ = Status::NeedMore;
};

}  // namespace net
