#include "server/CallDeadlines.h"

#include <algorithm>

namespace server {

CallDeadlines::CallDeadlines(std::chrono::milliseconds limit) : limit_(limit), thread_([this] { Run(); }) {}

CallDeadlines::~CallDeadlines() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

CallDeadlines::Watch::Watch(CallDeadlines& owner, db::TSqlConnection& connection) : owner_(owner) {
  {
    std::lock_guard lock(owner_.mutex_);
    id_ = ++owner_.lastId_;
    owner_.watched_[id_] = {&connection, std::chrono::steady_clock::now() + owner_.limit_};
  }
  owner_.changed_.notify_one();
}

CallDeadlines::Watch::~Watch() {
  std::lock_guard lock(owner_.mutex_);
  owner_.watched_.erase(id_);
}

void CallDeadlines::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (watched_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const auto first = std::min_element(watched_.begin(), watched_.end(), [](const auto& a, const auto& b) {
      return a.second.deadline < b.second.deadline;
    });
    // A copy: the watch may end, and its entry go, while this waits.
    const auto deadline = first->second.deadline;
    if (std::chrono::steady_clock::now() < deadline) {
      changed_.wait_until(lock, deadline);
      continue;
    }
    // Under the lock, so the watch cannot end and its connection go meanwhile.
    first->second.connection->Interrupt();
    watched_.erase(first);
  }
}

}  // namespace server
