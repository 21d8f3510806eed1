#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/db/TSqlConnection.h"

namespace server {

// Interrupts a database call that outlasts its deadline (db::TSqlConnection::Interrupt), so that a
// database server that stops answering cannot hold a worker, or the server's start, for ever. One
// thread for every connection watched.
class CallDeadlines {
 public:
  explicit CallDeadlines(std::chrono::milliseconds limit);
  ~CallDeadlines();
  CallDeadlines(const CallDeadlines&) = delete;
  CallDeadlines& operator=(const CallDeadlines&) = delete;

  // While it lives, the calls on the connection must end within the limit from its making; once it
  // goes the connection is never interrupted for it.
  class Watch {
   public:
    Watch(CallDeadlines& owner, db::TSqlConnection& connection);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    CallDeadlines& owner_;
    std::uint64_t id_;
  };

 private:
  struct Watched {
    db::TSqlConnection* connection;
    std::chrono::steady_clock::time_point deadline;
  };
  void Run();

  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, Watched> watched_;
  std::uint64_t lastId_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
