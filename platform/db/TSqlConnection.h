#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/DatabaseAddress.h"
#include "platform/db/Variant.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace db {

template <class Owned>
class StatementCache;
class WalCheckpointGate;
namespace firebird {
class Attachment;
class Statement;
}  // namespace firebird

// Frees a SQLite statement.
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept;
};
using SqliteStatementCache = StatementCache<std::unique_ptr<sqlite3_stmt, SqliteFinalizer>>;
using FirebirdStatementCache = StatementCache<std::unique_ptr<firebird::Statement>>;

// Which missing database opening makes: a local file always; one on a Firebird server only when
// asked (a server's folders are not the client's to fill by accident).
enum class CreateMissing { LocalOnly, AlsoOnServer };

// SQL dialect of a database: queries pick their text by it.
enum class TDialect { Default, Oracle, MSSQL, InterBase };

class TSqlConnection;

// A prepared statement, on SQLite or on Firebird; parameters are bound, never pasted into the text. When it goes, it
// returns to its connection's cache, rewound and with no binding left, for the next Prepare of its text (unless its
// Firebird connection was lost).
class TSqlStatement {
 public:
  TSqlStatement(TSqlStatement&&) noexcept;
  TSqlStatement& operator=(TSqlStatement&&) noexcept;
  ~TSqlStatement();

  // Binds by 1-based position or by name (":P_NAME"); throws EDatabaseError on an unknown name.
  void Bind(int position, const Variant& value);
  void Bind(const std::string& name, const Variant& value);
  int ParameterCount() const;
  // True when running the statement cannot change the database.
  bool ReadOnly() const;
  std::string ParameterName(int position) const;  // with its ':' prefix; empty for '?'

  // Advances to the next row; false when done. Throws EDatabaseError on an engine error.
  bool Step();
  void Reset();  // rewinds and keeps the bindings
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  Variant Column(int column) const;  // null, Int, Float, String or Bytes as stored
  // The same value read without building a Variant: its stored kind (Null, Int, Float, String or
  // Bytes), then its number or its bytes (valid until the next Step or Reset).
  VarType ColumnType(int column) const;
  std::int64_t ColumnInt(int column) const;
  double ColumnFloat(int column) const;
  std::string_view ColumnText(int column) const;  // a text's or a binary's bytes

 private:
  friend class TSqlConnection;
  explicit TSqlStatement(sqlite3_stmt* stmt);
  explicit TSqlStatement(std::unique_ptr<firebird::Statement> fb);
  void Release() noexcept;
  sqlite3_stmt* Detach() noexcept;
  sqlite3_stmt* stmt_ = nullptr;
  // The cache it returns to and its text there; the cache may go first, with its connection.
  std::weak_ptr<SqliteStatementCache> cache_;
  std::string sql_;
  std::uint64_t generation_ = 0;
  std::unique_ptr<firebird::Statement> fb_;  // set instead of stmt_ on Firebird
  std::weak_ptr<FirebirdStatementCache> fbCache_;
};

// One open database. Not shared between threads; open one per thread.
class TSqlConnection {
 public:
  // Opens (creating) a SQLite file in WAL mode with a busy timeout, with PARAM, NVLSTR and NVL
  // registered. Throws EDatabaseError when the file cannot be opened.
  static std::unique_ptr<TSqlConnection> OpenSqlite(const std::string& path, int busyTimeoutMs = 5000);
  // Attaches to a Firebird database (creating one that is missing as `create` says, in UTF8 with
  // 16 KiB pages), speaking UTF-8, with the InterBase dialect. Writers wait up to the timeout for a
  // row another transaction holds, then get EEngineError (Busy). Throws EConnectionError on a refused
  // login or an unreachable server; EDatabaseError saying what to do when a server cannot create it.
  static std::unique_ptr<TSqlConnection> OpenFirebird(const DatabaseAddress& address, const DatabaseLogin& login,
                                                      int busyTimeoutMs = 5000,
                                                      CreateMissing create = CreateMissing::LocalOnly);
  // Either of the above, by the address's kind.
  static std::unique_ptr<TSqlConnection> Open(const DatabaseAddress& address, const DatabaseLogin& login,
                                              int busyTimeoutMs = 5000,
                                              CreateMissing create = CreateMissing::LocalOnly);
  ~TSqlConnection();

  bool IsFirebird() const { return fb_ != nullptr; }
  // Makes the statement or commit running on this connection in another thread fail with
  // EEngineError (TimedOut); without effect when none runs. The one member safe from another thread.
  void Interrupt() noexcept;
  // True once a call found the server connection lost (Firebird): only a new connection serves.
  bool Lost() const;
  // Leaves the checkpoints of this connection's commits to another connection that runs them now
  // and then; the log's length still reaches the file's gate, so reads still make way when it is
  // long. SQLite only.
  void LeaveCheckpointsToOthers();
  // Copies the write-ahead log into the file as far as readers and writers let it, waiting for
  // none. Under writes without a pause that copy never reaches the log's end, and only a copy the
  // next writer finds complete starts the log again from its beginning: so a log still
  // `restartPages` long, with no read of this process under way (the gate empties the log behind
  // those), is then copied to its end holding writers up for the busy timeout at most. SQLite only.
  void CheckpointLog(int restartPages);
  // The dialect whose texts this connection runs; SQLite runs the default texts. Settable for tests.
  TDialect Dialect() const { return dialect_; }
  void SetDialect(TDialect d) { dialect_ = d; }

  // Statements without parameters: one or more on SQLite, exactly one on Firebird.
  void Exec(const std::string& sql);
  TSqlStatement Prepare(const std::string& sql);
  // Runs one statement with positional values and gives every row.
  std::vector<std::vector<Variant>> Query(const std::string& sql, const std::vector<Variant>& params = {});
  // Runs one statement with positional values; answers the number of changed rows.
  int Execute(const std::string& sql, const std::vector<Variant>& params = {});
  std::int64_t LastInsertRowId() const;  // SQLite only

  // SQLite: BEGIN IMMEDIATE, so concurrent writers wait instead of failing half-way. Firebird: a
  // snapshot transaction whose writes wait for rows other transactions hold, then fail as Busy
  // when those changed them, so a read-then-write never writes over a change it did not see.
  void Begin();
  // The same, never waiting for a lock another connection holds: SQLite's BEGIN IMMEDIATE fails at
  // once as EEngineError (Busy) instead of after the busy timeout; on Firebird every write that meets
  // a row another transaction holds does.
  void BeginNoWait();
  // A transaction that only reads, seeing one moment of the database: SQLite's deferred BEGIN;
  // on Firebird a read-only snapshot, where a write fails.
  void BeginRead();
  void Commit();
  void Rollback() noexcept;

  // A value the SQL function CONTEXTO(name) answers on this connection until set again (null for a
  // name never set), so a trigger learns who writes without a table written on every call. SQLite only.
  void SetContext(const std::string& name, const Variant& value);

  sqlite3* Handle() const { return db_; }
  // Idle prepared statements kept for reuse; for tests.
  std::size_t CachedStatements() const;

 private:
  explicit TSqlConnection(sqlite3* db);
  explicit TSqlConnection(std::shared_ptr<firebird::Attachment> fb);
  TSqlStatement Cached(sqlite3_stmt* stmt, const std::string& sql);
  TSqlStatement PrepareFirebird(const std::string& sql);
  // Steps one of the transaction statements below, prepared on first use and kept for the
  // connection's life: they run on every call, so they skip the statement cache's lookup too.
  void RunTransactionStatement(sqlite3_stmt*& stmt, const char* sql);
  void EndRead() noexcept;
  static void ContextFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  sqlite3* db_ = nullptr;
  int busyTimeoutMs_ = 0;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* beginRead_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  std::vector<std::pair<std::string, Variant>> context_;
  std::shared_ptr<SqliteStatementCache> cache_;
  // The file's checkpoints wait for no read that started after they were wanted.
  std::shared_ptr<WalCheckpointGate> gate_;
  bool inGatedRead_ = false;
  TDialect dialect_ = TDialect::Default;
  // Set instead of db_ and cache_ on Firebird.
  std::shared_ptr<firebird::Attachment> fb_;
  std::shared_ptr<FirebirdStatementCache> fbCache_;
};

}  // namespace db
