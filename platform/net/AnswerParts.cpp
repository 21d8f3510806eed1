#include "platform/net/AnswerParts.h"

#include <algorithm>

#include "platform/net/RpcMessage.h"
#include "platform/net/RpcServer.h"

namespace net {

AnswerParts::AnswerParts(std::uint32_t msgid, std::size_t maxAnswer, std::function<void(Frame)> write)
    : msgid_(msgid),
      maxAnswer_(maxAnswer),
      partBytes_(std::clamp<std::size_t>(maxAnswer / 4, 1, kPartBytes)),
      write_(std::move(write)) {}

void AnswerParts::Send(std::string part) {
  Frame frame{EncodePartHead(msgid_, part.size()), std::move(part)};
  std::unique_lock lock(mutex_);
  if (frame.head.size() + frame.body.size() > maxAnswer_) {
    oversized_ = true;
    throw ENetError("Uma parte da resposta excede o tamanho máximo de mensagem (" + std::to_string(maxAnswer_) +
                    " bytes).");
  }
  room_.wait(lock, [this] { return abandoned_ || unsent_ < kMaxUnsent; });
  if (abandoned_) throw ENetError("A conexão foi fechada antes que a resposta fosse enviada.");
  ++unsent_;
  lock.unlock();
  write_(std::move(frame));
}

bool AnswerParts::Oversized() const {
  std::lock_guard lock(mutex_);
  return oversized_;
}

void AnswerParts::Written() {
  {
    std::lock_guard lock(mutex_);
    --unsent_;
  }
  room_.notify_one();
}

void AnswerParts::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  room_.notify_all();
}

}  // namespace net
