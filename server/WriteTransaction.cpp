#include "server/WriteTransaction.h"

#include <chrono>

#include "platform/db/Errors.h"

namespace server {

namespace {

// On Firebird the writers' turn is the lock of VERSAOESQUEMA's one row, across processes.
void TakeTheWritersRow(db::TSqlConnection& db) { db.Execute("UPDATE VERSAOESQUEMA SET NRVERSAO = NRVERSAO"); }

}  // namespace

void BeginWrite(db::TSqlConnection& db, int timeoutMs) {
  db.Begin();
  if (!db.IsFirebird()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    try {
      TakeTheWritersRow(db);
      return;
    } catch (const db::EEngineError& e) {
      db.Rollback();
      if (e.Cause() != db::EEngineError::Trouble::Busy || std::chrono::steady_clock::now() >= deadline) throw;
    } catch (...) {
      db.Rollback();
      throw;
    }
    db.Begin();
  }
}

bool TryBeginWrite(db::TSqlConnection& db) {
  try {
    db.BeginNoWait();
    if (db.IsFirebird()) TakeTheWritersRow(db);
    return true;
  } catch (const db::EEngineError& e) {
    db.Rollback();
    if (e.Cause() == db::EEngineError::Trouble::Busy) return false;
    throw;
  } catch (...) {
    db.Rollback();
    throw;
  }
}

bool WriteTurn::try_lock() {
  std::lock_guard lock(mutex_);
  if (taken_) return false;
  taken_ = true;
  return true;
}

bool WriteTurn::try_lock_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, timeout, [this] { return !taken_; })) return false;
  taken_ = true;
  return true;
}

void WriteTurn::unlock() {
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
  }
  freed_.notify_one();
}

}  // namespace server
