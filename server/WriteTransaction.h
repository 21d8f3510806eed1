#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/db/TSqlConnection.h"

namespace server {

// Begins a transaction that writes, once every other writer on the database is done: the server's
// operations read, decide, then write, and must never decide on what another writer is changing.
// SQLite's BEGIN IMMEDIATE gives this itself. On Firebird the transaction takes the lock of the one
// row of VERSAOESQUEMA first, across processes; when the row's holder commits, the snapshot taken
// before is stale, so it begins again and sees that writer's work. Throws db::EEngineError (Busy)
// when no turn came within `timeoutMs`.
void BeginWrite(db::TSqlConnection& db, int timeoutMs);
// The same only when no other writer holds the turn now: false, nothing begun, when one does.
// Throws db::EEngineError on any other trouble of the engine. On Firebird the transaction then meets
// rows other transactions hold without waiting (Busy); the servers' writers wait for the turn first,
// so only a write made outside them can meet it so.
bool TryBeginWrite(db::TSqlConnection& db);

// The write turn among one server's own connections: a writer waiting for it wakes as soon as the one
// before is done, where the engine's busy wait would poll. Lockable with a timeout, so
// std::unique_lock holds it (the standard names are the requirement's).
class WriteTurn {
 public:
  bool try_lock();
  // Waits at most `timeout`; false when the turn did not come.
  bool try_lock_for(std::chrono::milliseconds timeout);
  void unlock();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  bool taken_ = false;
};

}  // namespace server
