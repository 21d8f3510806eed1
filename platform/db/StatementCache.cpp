/*
 * Keeps idle SQLite statements in a recency list, indexed by views of the text each entry holds;
 * Take hands ownership out and Give takes it back.
 */
#include "platform/db/StatementCache.h"

#include <sqlite3.h>

namespace db {

StatementCache::~StatementCache() { Clear(); }

void StatementCache::Clear() {
  for (Entry& e : idle_) sqlite3_finalize(e.stmt);
  bySql_.clear();
  idle_.clear();
}

sqlite3_stmt* StatementCache::Take(const std::string& sql) {
  // The schema changed since these were stored, so the whole stock is finalized before any lookup.
  if (idleGeneration_ != generation_) {
    Clear();
    idleGeneration_ = generation_;
    return nullptr;
  }
  const auto found = bySql_.find(sql);
  if (found == bySql_.end()) return nullptr;
  sqlite3_stmt* stmt = found->second->stmt;
  idle_.erase(found->second);
  bySql_.erase(found);
  return stmt;
}

void StatementCache::Give(std::string sql, sqlite3_stmt* stmt, std::uint64_t generation) {
  // The result of the last step (an error included) was reported to the caller already.
  sqlite3_reset(stmt);
  // sqlite3_reset keeps the bindings, so they are cleared separately.
  sqlite3_clear_bindings(stmt);
  if (idleGeneration_ != generation_) {
    Clear();
    idleGeneration_ = generation_;
  }
  if (capacity_ == 0 || generation != generation_ || bySql_.count(sql) != 0) {
    sqlite3_finalize(stmt);
    return;
  }
  idle_.push_front(Entry{std::move(sql), stmt});
  // The key must view the text in the list node, because `sql` has been moved from.
  bySql_.emplace(idle_.front().sql, idle_.begin());
  if (idle_.size() > capacity_) {
    bySql_.erase(idle_.back().sql);
    sqlite3_finalize(idle_.back().stmt);
    idle_.pop_back();
  }
}

}  // namespace db
