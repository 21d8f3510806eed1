#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Variant.h"

namespace db::firebird {

class Attachment;

// One prepared statement on a Firebird attachment, through the client library's ISC calls.
// Parameters are '?' or ":NAME" in the text (the engine knows only '?'; the names are kept here);
// a name written twice is one parameter, as on SQLite.
class Statement {
 public:
  Statement(std::shared_ptr<Attachment> attachment, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int position, const Variant& value);
  int ParameterIndex(const std::string& name) const;  // 0 when no parameter has that name
  int ParameterCount() const { return static_cast<int>(names_.size()); }
  std::string ParameterName(int position) const;
  bool ReadOnly() const { return readOnly_; }

  bool Step();
  void Reset();                   // closes an open cursor; keeps the bindings
  void ClearBindings() noexcept;  // every parameter null again
  int Changes() const { return changes_; }
  // True for a statement that changes the schema (DDL).
  bool ChangesSchema() const;
  // True once a call on its attachment found the connection lost.
  bool AttachmentLost() const;

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  Variant Column(int column) const;
  VarType ColumnType(int column) const;
  std::int64_t ColumnInt(int column) const;
  double ColumnFloat(int column) const;
  std::string_view ColumnText(int column) const;

 private:
  struct Buffers;
  void BindSlot(std::size_t slot, const Variant& value);
  void Execute();
  void Close() noexcept;
  void ReadBlobs();
  std::shared_ptr<Attachment> attachment_;  // kept while the statement lives
  std::uint32_t ranIn_ = 0;                 // the transaction its open cursor runs in
  std::uint32_t handle_ = 0;
  std::unique_ptr<Buffers> buffers_;
  std::vector<std::string> names_;  // per parameter: ":NAME", or empty for a bare '?'
  std::vector<int> slots_;          // per '?' the engine sees, the parameter (0-based) it takes
  int type_ = 0;                    // the engine's statement type
  bool readOnly_ = false;
  bool executed_ = false;
  bool cursorOpen_ = false;
  int changes_ = 0;
};

// Where and as whom to attach. A server address is "host[/port]:path"; an embedded one the path.
struct AttachOptions {
  std::string database;
  std::string user;      // empty: the client library's ISC_USER, else the engine's default
  std::string password;  // empty: ISC_PASSWORD
  bool create = false;   // create the database when it does not exist (embedded or on a server)
  int connectTimeoutSeconds = 30;  // a server that does not answer the attachment in time is unreachable
};

// One attachment and the transaction its statements run in: the explicit one between Begin and
// Commit, else one that commits as soon as no statement is left running (autocommit).
class Attachment {
 public:
  Attachment(const AttachOptions& options, int lockTimeoutSeconds);
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  void ExecImmediate(const std::string& sql);
  // A snapshot transaction; without `wait`, a row another transaction holds fails at once as Busy.
  void Begin(bool readOnly = false, bool wait = true);
  void Commit();
  void Rollback() noexcept;
  bool InTransaction() const { return explicit_; }

  // For statements: the transaction to run in (started when none is), and the signal that a
  // statement stopped running, which ends an autocommit transaction once none runs.
  std::uint32_t* Transaction();
  void StatementStarted() { ++running_; }
  // Throws when ending the autocommit transaction fails.
  void StatementEnded(std::uint32_t transaction);
  std::uint32_t* Handle() { return &db_; }
  // Makes the call running on the attachment in another thread fail as cancelled; safe from any thread.
  void Interrupt() noexcept;

  // Throws the error the status vector holds, as ThrowStatus, noting first a lost connection.
  [[noreturn]] void Fail(const std::intptr_t* status);
  void Check(const std::intptr_t* status);  // Fail when the status vector holds an error
  // True once a call found the connection lost: its statements' handles are dead.
  bool Lost() const { return lost_; }

 private:
  void StartTransaction(bool snapshot, bool readOnly = false, bool wait = true);
  void EndAutocommit();
  void EndTransaction(bool commit);
  std::uint32_t db_ = 0;
  std::uint32_t tr_ = 0;
  bool explicit_ = false;
  int running_ = 0;  // statements with an open cursor or under way in tr_
  int lockTimeout_;
  bool lost_ = false;
};

// Throws the error the status vector holds, classified: a lost connection or refused login as
// EConnectionError, a lock conflict, a broken constraint or a storage failure as EEngineError.
[[noreturn]] void ThrowStatus(const std::intptr_t* status, const std::string& context = {});

}  // namespace db::firebird
