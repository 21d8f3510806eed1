#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

namespace db {

// The idle prepared statements of one connection, by their text, so a call that runs the same
// text again skips the parse and the plan. A statement is out of the cache while it runs, so two
// live statements never share one; the least recently used falls out past the capacity.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The idle statement for the text, now out of the cache; null when there is none.
  sqlite3_stmt* Take(const std::string& sql);
  // Puts a statement back, rewound and with every binding cleared, unless the schema changed since
  // the generation it was prepared or taken in.
  void Give(std::string sql, sqlite3_stmt* stmt, std::uint64_t generation);
  // A statement that changes the schema was prepared: every statement made before it may know
  // columns that are no more (the engine mends them only at their next step).
  void SchemaChanged() { ++generation_; }
  std::uint64_t Generation() const { return generation_; }
  std::size_t Size() const { return idle_.size(); }

 private:
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
  };
  void Clear();
  std::size_t capacity_;
  std::uint64_t generation_ = 0;
  std::uint64_t idleGeneration_ = 0;  // the generation every idle statement belongs to
  std::list<Entry> idle_;             // most recently given first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;
};

}  // namespace db
