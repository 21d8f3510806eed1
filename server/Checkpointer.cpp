#include "server/Checkpointer.h"

#include "platform/db/Errors.h"
#include "platform/db/WalCheckpointGate.h"

namespace server {

Checkpointer::Checkpointer(const std::string& path, std::chrono::milliseconds period)
    : db_(db::TSqlConnection::OpenSqlite(path, db::WalCheckpointGate::kWriterWaitMs)),
      period_(period),
      thread_([this] { Run(); }) {}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Checkpointer::LeaveCheckpointsToIt(db::TSqlConnection& db) { db.LeaveCheckpointsToOthers(); }

void Checkpointer::Run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
    lock.unlock();
    Checkpoint();
    lock.lock();
  }
  lock.unlock();
  Checkpoint();
}

void Checkpointer::Checkpoint() noexcept {
  try {
    // Past SQLite's own length for a checkpoint, the log is made to start again.
    db_->CheckpointLog(db::WalCheckpointGate::kAutomaticPages);
  } catch (const db::Exception&) {
    // Another connection is checkpointing, or the file is in trouble: the calls will say so.
  }
}

}  // namespace server
