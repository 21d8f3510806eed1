#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace db {

// The idle prepared statements of one connection, by their text, so a call that runs the same
// text again skips the parse and the plan. A statement is out of the cache while it runs, so two
// live statements never share one; the least recently used falls out past the capacity.
// `Owned` holds one engine statement, frees it when destroyed, and is empty when it holds none.
template <class Owned>
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The idle statement for the text, now out of the cache; empty when there is none.
  Owned Take(const std::string& sql) {
    FollowGeneration();
    const auto found = bySql_.find(sql);
    if (found == bySql_.end()) return Owned();
    Owned stmt = std::move(found->second->stmt);
    idle_.erase(found->second);
    bySql_.erase(found);
    return stmt;
  }
  // Keeps a statement, already rewound and with every binding cleared, unless the schema changed
  // since the generation it was prepared or taken in; else it is freed.
  void Give(std::string sql, Owned stmt, std::uint64_t generation) {
    FollowGeneration();
    if (capacity_ == 0 || generation != generation_ || bySql_.count(sql) != 0) return;
    idle_.push_front(Entry{std::move(sql), std::move(stmt)});
    bySql_.emplace(idle_.front().sql, idle_.begin());
    if (idle_.size() > capacity_) {
      bySql_.erase(idle_.back().sql);
      idle_.pop_back();
    }
  }
  // A statement that changes the schema was prepared: every statement made before it may know
  // columns that are no more (the engine mends them only at their next step). The idle ones are
  // freed at the next Take or Give, as this may be called while the engine prepares.
  void SchemaChanged() { ++generation_; }
  // As SchemaChanged, but the idle statements are freed now: for a schema change the engine does
  // not mend its statements after, or a connection gone with its statements.
  void Discard() noexcept {
    ++generation_;
    FollowGeneration();
  }
  std::uint64_t Generation() const { return generation_; }
  std::size_t Size() const { return idle_.size(); }

 private:
  struct Entry {
    std::string sql;
    Owned stmt;
  };
  void FollowGeneration() noexcept {
    if (idleGeneration_ == generation_) return;
    bySql_.clear();
    idle_.clear();
    idleGeneration_ = generation_;
  }
  std::size_t capacity_;
  std::uint64_t generation_ = 0;
  std::uint64_t idleGeneration_ = 0;  // the generation every idle statement belongs to
  std::list<Entry> idle_;             // most recently given first
  std::unordered_map<std::string_view, typename std::list<Entry>::iterator> bySql_;
};

}  // namespace db
