#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace net {

// The parts of one answer that goes in parts (docs/protocol.md, "Answers in parts"): the call's
// thread hands each part over and goes on making the next while the connection's loop writes
// them, in order. At most kMaxUnsent parts are handed over and not yet written; one more waits,
// so a peer that reads slowly holds up its call instead of the server's memory, and one that does
// not read at all is dropped by the send deadline, which ends the wait.
class AnswerParts {
 public:
  // A part as it goes on the wire: the notification's head, then the part's own bytes.
  struct Frame {
    std::string head;
    std::string body;
  };
  static constexpr int kMaxUnsent = 4;
  // The size a part is sent at, unless the answer limit asks for smaller ones.
  static constexpr std::size_t kPartBytes = 256 * 1024;

  // `write` hands a frame to the connection's loop and returns at once; it is called in order.
  AnswerParts(std::uint32_t msgid, std::size_t maxAnswer, std::function<void(Frame)> write);

  // The part size a call should hand its parts over at: a part stays well within the answer limit.
  std::size_t PartBytes() const { return partBytes_; }
  // Hands one part (a bin's bytes) over, first waiting while kMaxUnsent are unsent. Throws
  // ENetError when the connection is gone or the part alone is over the answer limit (Oversized);
  // the call should then end, and what it answers goes nowhere or becomes error 7.
  void Send(std::string part);
  // True once a part was refused for the answer limit.
  bool Oversized() const;

  // The loop wrote one part.
  void Written();
  // The connection is gone: a waiting Send and every later one throw. Any thread.
  void Abandon();

 private:
  const std::uint32_t msgid_;
  const std::size_t maxAnswer_;
  const std::size_t partBytes_;
  const std::function<void(Frame)> write_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  int unsent_ = 0;
  bool abandoned_ = false;
  bool oversized_ = false;
};

}  // namespace net
