#include "platform/db/WalCheckpointGate.h"

#include <sqlite3.h>

#include <iterator>
#include <map>

namespace db {

std::shared_ptr<WalCheckpointGate> WalCheckpointGate::Of(const std::string& file) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<WalCheckpointGate>> gates;
  const std::lock_guard<std::mutex> lock(mutex);
  for (auto i = gates.begin(); i != gates.end();) i = i->second.expired() ? gates.erase(i) : std::next(i);
  std::shared_ptr<WalCheckpointGate> gate = gates[file].lock();
  if (!gate) {
    gate = std::make_shared<WalCheckpointGate>();
    gates[file] = gate;
  }
  return gate;
}

void WalCheckpointGate::Watch(sqlite3* db, Commits commits) {
  sqlite3_wal_hook(db, commits == Commits::Checkpoint ? AfterCommit : AfterCommitOnlyReport, this);
}

void WalCheckpointGate::Report(int pages) {
  if (pages < kLimitPages) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (readers_ > 0) wanted_ = true;
}

int WalCheckpointGate::AfterCommitOnlyReport(void* context, sqlite3*, const char*, int pages) {
  static_cast<WalCheckpointGate*>(context)->Report(pages);
  return SQLITE_OK;
}

int WalCheckpointGate::AfterCommit(void* context, sqlite3* db, const char* schema, int pages) {
  if (pages < kAutomaticPages) return SQLITE_OK;
  static_cast<WalCheckpointGate*>(context)->Report(pages);
  // As SQLite's own: it copies what no read pins, and all of it when none is under way.
  sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

void WalCheckpointGate::EnterRead() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wanted_) checkpointed_.wait_for(lock, kLongestWait, [this] { return !wanted_; });  // else no clock read
  ++readers_;
}

void WalCheckpointGate::LeaveRead(sqlite3* db, int busyTimeoutMs) noexcept {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--readers_ > 0 || !wanted_) return;
  }
  // The bulk of the copy holds no writer up; the rest waits briefly for the writer under way.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_busy_timeout(db, kWriterWaitMs);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = false;
  }
  checkpointed_.notify_all();
}

bool WalCheckpointGate::ReadsUnderWay() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return readers_ > 0;
}

}  // namespace db
