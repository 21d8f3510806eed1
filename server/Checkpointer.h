#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/db/TSqlConnection.h"

namespace server {

// Copies a SQLite database's write-ahead log back into the file on a thread of its own, now and
// then, for connections that leave automatic checkpoints off: a checkpoint writes and syncs up to
// a thousand pages, and would otherwise be paid by whichever call's commit crossed the threshold.
// It waits for no reader or writer and copies what they allow; a log that is still long after the
// copy is copied to its end holding writers up briefly, as writes without a pause would otherwise
// keep it from ever starting again.
class Checkpointer {
 public:
  // Opens its own connection to the file; throws db::EDatabaseError when it cannot.
  Checkpointer(const std::string& path, std::chrono::milliseconds period);
  // Stops the thread after one last checkpoint.
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Leaves checkpoints of the connection's commits to a Checkpointer. SQLite only.
  static void LeaveCheckpointsToIt(db::TSqlConnection& db);

 private:
  void Run();
  void Checkpoint() noexcept;

  std::unique_ptr<db::TSqlConnection> db_;
  std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
