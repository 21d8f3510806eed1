#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace db {

// Lets the checkpoints of one SQLite database finish while this process's read transactions
// overlap one another without a pause, which pins the write-ahead log so that it only grows: once a
// commit leaves the log past a limit while reads are under way, new reads wait (for a bounded time)
// for those to end, and the last to end copies the log into the database and empties it. Shared by
// every connection of the process to the same file.
class WalCheckpointGate {
 public:
  // The log's length, in pages, past which reads make way for a checkpoint.
  static constexpr int kLimitPages = 16384;
  // The longest a read waits for the others to end.
  static constexpr std::chrono::seconds kLongestWait{2};
  // SQLite's own automatic checkpoint starts at this length of the log, in pages.
  static constexpr int kAutomaticPages = 1000;
  // The longest writers are held up while a log is copied to its end: a save takes well under this.
  static constexpr int kWriterWaitMs = 20;

  // The gate of the database file (by its full name), made at the first call.
  static std::shared_ptr<WalCheckpointGate> Of(const std::string& file);

  // What a commit does besides telling the gate the log's length.
  enum class Commits {
    Checkpoint,  // SQLite's own automatic checkpoint, which the gate takes the place of
    OnlyReport,  // nothing: another connection checkpoints now and then
  };
  // Makes `db`'s commits report the log's length to the gate.
  void Watch(sqlite3* db, Commits commits = Commits::Checkpoint);
  // A read transaction is to start: waits while a checkpoint is wanted, at most kLongestWait.
  void EnterRead();
  // A read transaction of `db` ended; the last one while a checkpoint is wanted runs it on `db`,
  // waiting at most a few milliseconds for writers, then gives `db` its busy timeout back.
  void LeaveRead(sqlite3* db, int busyTimeoutMs) noexcept;
  // True while a read transaction of this process is under way.
  bool ReadsUnderWay();

 private:
  static int AfterCommit(void* gate, sqlite3* db, const char* schema, int pages);
  static int AfterCommitOnlyReport(void* gate, sqlite3* db, const char* schema, int pages);
  void Report(int pages);
  std::mutex mutex_;
  std::condition_variable checkpointed_;
  int readers_ = 0;
  bool wanted_ = false;
};

}  // namespace db
