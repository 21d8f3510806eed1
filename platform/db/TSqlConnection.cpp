#include "platform/db/TSqlConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/db/Errors.h"
#include "platform/db/FirebirdConnection.h"
#include "platform/db/StatementCache.h"
#include "platform/db/WalCheckpointGate.h"
#include "platform/db/WalWriteBatch.h"

namespace db {

namespace {

EEngineError::Trouble TroubleOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return EEngineError::Trouble::Busy;
    case SQLITE_CONSTRAINT: return EEngineError::Trouble::Constraint;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return EEngineError::Trouble::Storage;
    case SQLITE_INTERRUPT: return EEngineError::Trouble::TimedOut;
    default: return EEngineError::Trouble::Other;
  }
}

[[noreturn]] void ThrowEngine(int rc, const std::string& text) { throw EEngineError(TroubleOf(rc), text); }

// Reads the connection's last error, so it must come right after the failing call, before another
// call on the same connection replaces code and message.
[[noreturn]] void ThrowEngine(sqlite3* db) { ThrowEngine(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

// A statement or its parameters that do not fit: a fault of the calling code, reported like the engine's own.
[[noreturn]] void RefuseStatement(const std::string& text) { throw EEngineError(EEngineError::Trouble::Other, text); }

// ---- PARAM: a one-row table-valued function that answers its argument as the column PARAM.

// Column 0 is the visible PARAM, column 1 the hidden argument; the hidden name is unlikely to meet a real column.
constexpr int kParamColumn = 0;
constexpr int kArgumentColumn = 1;

// The engine knows only the base part, which must stay the first member: the callbacks cast its
// pointer back to the whole cursor.
struct ParamCursor {
  sqlite3_vtab_cursor base{};
  sqlite3_value* argument = nullptr;  // a private copy, null when the call had none
  bool done = false;
};

int ParamConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char** err) {
  int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(PARAM, ARGPARAM HIDDEN)");
  if (rc != SQLITE_OK) return rc;
  // Allocated with the engine's allocator to match sqlite3_free in ParamDisconnect, and zeroed
  // because the engine keeps its own fields in this structure.
  auto* vtab = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
  if (vtab == nullptr) return SQLITE_NOMEM;
  std::memset(vtab, 0, sizeof(*vtab));
  // Innocuous lets views and triggers use PARAM even when the connection does not trust its
  // schema.
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  *out = vtab;
  return SQLITE_OK;
}

int ParamDisconnect(sqlite3_vtab* vtab) {
  sqlite3_free(vtab);
  return SQLITE_OK;
}

// Tells the engine how the argument travels. A call PARAM(5) arrives as the constraint ARGPARAM =
// 5; argvIndex 1 makes its value argv[0] of ParamFilter, and idxNum 1 tells that function an
// argument was given. Without one idxNum stays 0 and the row holds null.
int ParamBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  int argument = -1;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn != kArgumentColumn || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    // The argument may depend on a table joined later; refuse such a plan so the engine picks another.
    if (!c.usable) return SQLITE_CONSTRAINT;
    argument = i;
  }
  if (argument >= 0) {
    info->aConstraintUsage[argument].argvIndex = 1;
    // NOTE: omit, or the engine re-tests "ARGPARAM = NULL" itself and a null argument would give no row.
    info->aConstraintUsage[argument].omit = 1;
    info->idxNum = 1;
  }
  // One row at the lowest cost, so the planner can place PARAM freely in a join.
  info->estimatedCost = 1;
  info->estimatedRows = 1;
  info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
  return SQLITE_OK;
}

int ParamOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = new (std::nothrow) ParamCursor;
  if (cursor == nullptr) return SQLITE_NOMEM;
  *out = &cursor->base;
  return SQLITE_OK;
}

int ParamClose(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<ParamCursor*>(base);
  sqlite3_value_free(cursor->argument);
  delete cursor;
  return SQLITE_OK;
}

// Starts a scan, and may run many times on one cursor, once for each outer row of a join; the copy
// from the previous scan is therefore freed first.
int ParamFilter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* cursor = reinterpret_cast<ParamCursor*>(base);
  sqlite3_value_free(cursor->argument);
  cursor->argument = nullptr;
  if (idxNum == 1 && argc >= 1) {
    // The engine's argument values last only for this call, while the column is read later, so a
    // copy is kept. A null argument also gives a copy, hence a null pointer here means no memory.
    cursor->argument = sqlite3_value_dup(argv[0]);
    if (cursor->argument == nullptr) return SQLITE_NOMEM;
  }
  cursor->done = false;
  return SQLITE_OK;
}

int ParamNext(sqlite3_vtab_cursor* base) {
  // There is just one row, so the first advance ends the scan; ParamFilter clears the flag for the
  // next one.
  reinterpret_cast<ParamCursor*>(base)->done = true;
  return SQLITE_OK;
}

int ParamEof(sqlite3_vtab_cursor* base) { return reinterpret_cast<ParamCursor*>(base)->done ? 1 : 0; }

int ParamColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int) {
  auto* cursor = reinterpret_cast<ParamCursor*>(base);
  // Both columns answer the argument: PARAM by design, the hidden one so the engine's own checks agree.
  if (cursor->argument != nullptr) sqlite3_result_value(ctx, cursor->argument);
  else sqlite3_result_null(ctx);
  return SQLITE_OK;
}

int ParamRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid) {
  *rowid = 1;
  return SQLITE_OK;
}

sqlite3_module MakeParamModule() {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = nullptr;  // eponymous only: PARAM exists on every connection without CREATE VIRTUAL TABLE
  m.xConnect = ParamConnect;
  m.xBestIndex = ParamBestIndex;
  m.xDisconnect = ParamDisconnect;
  // Connecting creates nothing in the database file, so destroying and disconnecting are the same
  // work.
  m.xDestroy = ParamDisconnect;
  m.xOpen = ParamOpen;
  m.xClose = ParamClose;
  m.xFilter = ParamFilter;
  m.xNext = ParamNext;
  m.xEof = ParamEof;
  m.xColumn = ParamColumnValue;
  m.xRowid = ParamRowid;
  return m;
}

// The engine keeps the pointer to this table of callbacks, so it has to live as long as any
// connection; static storage sees to that.
const sqlite3_module kParamModule = MakeParamModule();

// ---- NVLSTR(a, b) and NVL(a, b): a unless it is null, else b; RPAD as Firebird has it.

void FirstNotNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Only null counts as missing: an empty text or a zero in the first argument is returned as it
  // is. With both null the result is null.
  sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL ? argv[0] : argv[1]);
}

// RPAD(text, width): the text cut or filled with blanks to the width in characters, as Firebird's.
void PadRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  // The text is asked for before its length, because that call may convert the value and the byte
  // count must be that of the converted text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  // A negative width counts as 0 and gives an empty text.
  const sqlite3_int64 width = std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1]));
  std::string out;
  sqlite3_int64 characters = 0;
  // Takes whole characters: a lead byte and the continuation bytes (10xxxxxx) after it. "ção" has
  // 5 bytes and 3 characters; width 2 gives "çã" in 4 bytes, and width 5 gives all three
  // characters and two blanks.
  for (int i = 0; i < bytes && characters < width; ++characters) {
    int length = 1;
    while (i + length < bytes && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    out.append(text + i, static_cast<std::size_t>(length));
    i += length;
  }
  // Cannot go below zero, since the loop stops once characters reaches width.
  out.append(static_cast<std::size_t>(width - characters), ' ');
  sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Watches what every statement prepared on the connection will do, to outdate the cached ones
// when the schema changes; it allows everything.
int WatchSchemaChanges(void* cache, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH: static_cast<SqliteStatementCache*>(cache)->SchemaChanged(); break;
    default: break;
  }
  return SQLITE_OK;
}

void RegisterExtensions(sqlite3* db) {
  if (sqlite3_create_module_v2(db, "PARAM", &kParamModule, nullptr, nullptr) != SQLITE_OK) ThrowEngine(db);
  // Deterministic tells the engine that equal arguments give equal results, so it may reuse a
  // result; innocuous allows the functions in views and triggers.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const char* name : {"NVLSTR", "NVL"})
    if (sqlite3_create_function_v2(db, name, 2, flags, nullptr, FirstNotNull, nullptr, nullptr, nullptr) != SQLITE_OK)
      ThrowEngine(db);
  if (sqlite3_create_function_v2(db, "RPAD", 2, flags, nullptr, PadRight, nullptr, nullptr, nullptr) != SQLITE_OK)
    ThrowEngine(db);
}

// True when the text holds only blanks, semicolons and comments: nothing more would run.
bool IsOnlyTrailer(const char* p) {
  while (*p != '\0') {
    if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p != '\0' && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      // A block comment left open runs to the end of the text, so nothing can follow it.
      if (end == nullptr) return true;
      p = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- TSqlStatement

void SqliteFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

TSqlStatement::TSqlStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}

// A statement belongs to one engine: with fb_ set, stmt_ stays null and no cache is involved.
TSqlStatement::TSqlStatement(std::unique_ptr<firebird::Statement> fb) : fb_(std::move(fb)) {}

TSqlStatement::TSqlStatement(TSqlStatement&& o) noexcept
    : stmt_(o.stmt_),
      cache_(std::move(o.cache_)),
      sql_(std::move(o.sql_)),
      generation_(o.generation_),
      fb_(std::move(o.fb_)),
      fbCache_(std::move(o.fbCache_)) {
  o.stmt_ = nullptr;
}

TSqlStatement& TSqlStatement::operator=(TSqlStatement&& o) noexcept {
  if (this != &o) {
    Release();
    stmt_ = o.stmt_;
    cache_ = std::move(o.cache_);
    sql_ = std::move(o.sql_);
    generation_ = o.generation_;
    fb_ = std::move(o.fb_);
    fbCache_ = std::move(o.fbCache_);
    o.stmt_ = nullptr;
  }
  return *this;
}

TSqlStatement::~TSqlStatement() { Release(); }

// Gives up ownership without finalizing. Prepare uses it to pass a checked handle from its
// temporary guard to the cached statement.
sqlite3_stmt* TSqlStatement::Detach() noexcept {
  sqlite3_stmt* stmt = stmt_;
  stmt_ = nullptr;
  return stmt;
}

void TSqlStatement::Release() noexcept {
  if (fb_) {
    std::shared_ptr<FirebirdStatementCache> cache = fbCache_.lock();
    if (!cache) return fb_.reset();
    if (fb_->AttachmentLost()) {
      fb_.reset();
      return cache->Discard();  // every handle of the attachment is dead
    }
    fb_->Reset();
    fb_->ClearBindings();
    try {
      cache->Give(std::move(sql_), std::move(fb_), generation_);
    } catch (...) {
      // Out of memory while keeping it: the statement is only not kept.
    }
    return fb_.reset();
  }
  if (stmt_ == nullptr) return;
  std::unique_ptr<sqlite3_stmt, SqliteFinalizer> stmt(Detach());
  std::shared_ptr<SqliteStatementCache> cache = cache_.lock();
  if (!cache) return;
  // The result of the last step (an error included) was reported to the caller already.
  sqlite3_reset(stmt.get());
  sqlite3_clear_bindings(stmt.get());
  try {
    cache->Give(std::move(sql_), std::move(stmt), generation_);
  } catch (...) {
    // Out of memory while keeping it: the statement is only not kept.
  }
}

// Positions start at 1. SQLite refuses to bind on a statement that has been stepped and not reset,
// so call Reset before binding new values.
void TSqlStatement::Bind(int position, const Variant& value) {
  if (fb_) return fb_->Bind(position, value);
  int rc = SQLITE_OK;
  switch (value.Type()) {
    case VarType::Null: rc = sqlite3_bind_null(stmt_, position); break;
    case VarType::Bool: rc = sqlite3_bind_int(stmt_, position, value.AsBool() ? 1 : 0); break;
    case VarType::Int: rc = sqlite3_bind_int64(stmt_, position, value.AsInt()); break;
    case VarType::Float:
    // SQLite has no date type, so a DateTime is stored as its plain number and Column reads it
    // back as Float.
    case VarType::DateTime: rc = sqlite3_bind_double(stmt_, position, value.AsFloat()); break;
    case VarType::String: {
      const std::string& s = value.AsString();
      // SQLITE_TRANSIENT makes the engine copy the bytes at once, so the caller's Variant may go
      // away before Step.
      rc = sqlite3_bind_text64(stmt_, position, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case VarType::Bytes: {
      const std::string& b = value.Bytes();
      // An empty std::string still has a non-null data pointer, so empty bytes are bound as a
      // zero-length blob and not as null.
      rc = sqlite3_bind_blob64(stmt_, position, b.data(), b.size(), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc == SQLITE_RANGE) RefuseStatement("Parâmetro " + std::to_string(position) + " não existe no comando SQL.");
  if (rc != SQLITE_OK) ThrowEngine(sqlite3_db_handle(stmt_));
}

// In SQLite this means the statement does not write to the database directly; a plain BEGIN or a
// COMMIT also counts as read-only.
bool TSqlStatement::ReadOnly() const { return fb_ ? fb_->ReadOnly() : sqlite3_stmt_readonly(stmt_) != 0; }

// Searches in steps: the name as given, then with a colon in front, then each parameter without
// regard to case. For ":CODIGO" in the text, "CODIGO" matches at the second step and "codigo" at
// the third. An index of 0 means not found.
void TSqlStatement::Bind(const std::string& name, const Variant& value) {
  int index = fb_ ? fb_->ParameterIndex(name) : sqlite3_bind_parameter_index(stmt_, name.c_str());
  if (index == 0 && !fb_ && !name.empty() && name[0] != ':' && name[0] != '@' && name[0] != '$')
    index = sqlite3_bind_parameter_index(stmt_, (":" + name).c_str());
  if (index == 0) {
    // Query texts and callers do not always agree on the case of a parameter name.
    const std::string wanted = (!name.empty() && name[0] == ':') ? name.substr(1) : name;
    for (int i = 1, n = ParameterCount(); i <= n && index == 0; ++i) {
      std::string have = ParameterName(i);
      // Skips parameters without a name, which ParameterName answers as an empty text; the
      // character erased next is the prefix.
      if (have.size() < 2) continue;
      have.erase(0, 1);
      if (have.size() == wanted.size() && std::equal(have.begin(), have.end(), wanted.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
          }))
        index = i;
    }
  }
  if (index == 0) RefuseStatement("Parâmetro '" + name + "' não existe no comando SQL.");
  Bind(index, value);
}

int TSqlStatement::ParameterCount() const { return fb_ ? fb_->ParameterCount() : sqlite3_bind_parameter_count(stmt_); }

std::string TSqlStatement::ParameterName(int position) const {
  if (fb_) return fb_->ParameterName(position);
  const char* n = sqlite3_bind_parameter_name(stmt_, position);
  // "?" and numbered forms such as "?2" have no real name, so they give an empty text and can be
  // bound by position only.
  if (n == nullptr || n[0] == '?') return {};
  return n;
}

bool TSqlStatement::Step() {
  if (fb_) {
    // A statement Firebird prepared before a schema change keeps the columns it knew then, so
    // none made before this one is kept or taken again.
    if (fb_->ChangesSchema())
      if (std::shared_ptr<FirebirdStatementCache> cache = fbCache_.lock()) cache->Discard();
    return fb_->Step();
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string text = sqlite3_errmsg(sqlite3_db_handle(stmt_));
  sqlite3_reset(stmt_);
  ThrowEngine(rc, text);
}

// Makes the statement ready to run again; in SQLite the bound values stay until they are bound
// anew.
void TSqlStatement::Reset() {
  if (fb_) fb_->Reset();
  else sqlite3_reset(stmt_);
}

int TSqlStatement::ColumnCount() const { return fb_ ? fb_->ColumnCount() : sqlite3_column_count(stmt_); }

std::string TSqlStatement::ColumnName(int column) const {
  if (fb_) return fb_->ColumnName(column);
  const char* n = sqlite3_column_name(stmt_, column);
  return n != nullptr ? n : std::string();
}

// In SQLite the type belongs to the value, not the column, so one column can give different types
// from row to row. Bool and DateTime never come back from there: such values arrive as the numbers
// they were stored as.
Variant TSqlStatement::Column(int column) const {
  if (fb_) return fb_->Column(column);
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return Variant(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      const int size = sqlite3_column_bytes(stmt_, column);
      // The engine gives a null pointer for a zero-length blob; that becomes empty bytes, distinct
      // from a null column.
      return Variant::FromBytes(data != nullptr ? std::string(data, static_cast<size_t>(size)) : std::string());
    }
    default: return Variant();
  }
}

// Ask for the type before reading the column in another form, because in SQLite a conversion
// leaves the reported type undefined.
VarType TSqlStatement::ColumnType(int column) const {
  if (fb_) return fb_->ColumnType(column);
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return VarType::Int;
    case SQLITE_FLOAT: return VarType::Float;
    case SQLITE_TEXT: return VarType::String;
    case SQLITE_BLOB: return VarType::Bytes;
    default: return VarType::Null;
  }
}

// Reads the number without building a Variant. SQLite gives 0 for null, so a caller who must tell
// the two apart asks ColumnType first.
std::int64_t TSqlStatement::ColumnInt(int column) const {
  return fb_ ? fb_->ColumnInt(column) : sqlite3_column_int64(stmt_, column);
}

double TSqlStatement::ColumnFloat(int column) const {
  return fb_ ? fb_->ColumnFloat(column) : sqlite3_column_double(stmt_, column);
}

// For SQLite the view points into the engine's memory: it ends with the next Step or Reset, or
// when the column is read in another form. Copy it to keep it. Null and empty text both give an
// empty view.
std::string_view TSqlStatement::ColumnText(int column) const {
  if (fb_) return fb_->ColumnText(column);
  // The engine gives a binary's bytes unchanged through its text reader.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (data == nullptr) return {};
  return {data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

// ---- TSqlConnection

// Enough for every fixed text the server runs; texts built per call fall out least recently used first.
constexpr std::size_t kCachedStatements = 128;

TSqlConnection::TSqlConnection(sqlite3* db)
    : db_(db), cache_(std::make_shared<SqliteStatementCache>(kCachedStatements)) {}

TSqlConnection::TSqlConnection(std::shared_ptr<firebird::Attachment> fb)
    : dialect_(TDialect::InterBase),
      fb_(std::move(fb)),
      fbCache_(std::make_shared<FirebirdStatementCache>(kCachedStatements)) {}

TSqlConnection::~TSqlConnection() {
  if (fb_) return;  // the attachment goes with the last statement that holds it
  Rollback();
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  for (sqlite3_stmt* stmt : {begin_, beginRead_, commit_}) sqlite3_finalize(stmt);
  cache_.reset();  // finalizes the idle statements; the ones still out finalize themselves
  sqlite3_close_v2(db_);
}

std::size_t TSqlConnection::CachedStatements() const { return fb_ ? fbCache_->Size() : cache_->Size(); }

std::unique_ptr<TSqlConnection> TSqlConnection::OpenFirebird(const DatabaseAddress& address,
                                                             const DatabaseLogin& login, int busyTimeoutMs,
                                                             CreateMissing create) {
  firebird::AttachOptions o;
  o.database = address.FirebirdName();
  o.user = login.user;
  o.password = login.password;
  const bool onServer = address.kind == DatabaseAddress::Kind::FirebirdServer;
  o.create = !onServer || create == CreateMissing::AlsoOnServer;
  const int lockTimeoutSeconds = std::max(1, (busyTimeoutMs + 999) / 1000);
  try {
    return std::unique_ptr<TSqlConnection>(
        new TSqlConnection(std::make_shared<firebird::Attachment>(o, lockTimeoutSeconds)));
  } catch (const EConnectionError&) {
    throw;
  } catch (const EDatabaseError& e) {
    if (onServer && o.create)
      throw EDatabaseError("Não foi possível criar o banco de dados '" + address.Shown() + "': " + e.what() +
                           ". Crie-o no servidor com isql-fb, como SYSDBA: CREATE DATABASE '" + address.path +
                           "' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8; ou dê ao usuário o direito CREATE "
                           "DATABASE e deixe o servidor gravar na pasta (DatabaseAccess no firebird.conf).");
    throw EDatabaseError("Não foi possível abrir o banco de dados '" + address.Shown() + "': " + e.what());
  }
}

std::unique_ptr<TSqlConnection> TSqlConnection::Open(const DatabaseAddress& address, const DatabaseLogin& login,
                                                     int busyTimeoutMs, CreateMissing create) {
  if (address.IsFirebird()) return OpenFirebird(address, login, busyTimeoutMs, create);
  return OpenSqlite(address.path, busyTimeoutMs);
}

std::unique_ptr<TSqlConnection> TSqlConnection::OpenSqlite(const std::string& path, int busyTimeoutMs) {
  // A new file is made for its owner only (it holds the password hashes); SQLite gives its log,
  // journal and shared memory the file's own mode.
  if (path != ":memory:" && !path.empty()) {
    const int made = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (made >= 0) close(made);
  }
  sqlite3* db = nullptr;
  // NOTE: without the library's per-call locking: a connection serves one thread at a time, and the
  // lock taken by every sqlite3_column_* call costs a tenth of reading a large result. Through the
  // VFS that writes a transaction's log frames at once.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           WalWriteBatchVfs());
  if (rc != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    ThrowEngine(rc, "Não foi possível abrir o banco de dados '" + path + "': " + message);
  }
  std::unique_ptr<TSqlConnection> conn(new TSqlConnection(db));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  conn->busyTimeoutMs_ = busyTimeoutMs;
  // A file that is not a database shows itself at the first read, here, instead of at some later query.
  try {
    conn->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
    RegisterExtensions(db);
    if (sqlite3_create_function_v2(db, "CONTEXTO", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, conn.get(), ContextFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
      ThrowEngine(db);
    sqlite3_set_authorizer(db, WatchSchemaChanges, conn->cache_.get());
    conn->gate_ = WalCheckpointGate::Of(sqlite3_db_filename(db, "main"));
    conn->gate_->Watch(db);
  } catch (const EEngineError& e) {
    throw EEngineError(e.Cause(), "Não foi possível abrir o banco de dados '" + path + "': " + e.what());
  }
  return conn;
}

void TSqlConnection::Exec(const std::string& sql) {
  if (fb_) {
    // Text run unprepared may change the schema, and a statement Firebird prepared before keeps
    // the columns it knew then: the idle ones go.
    fbCache_->Discard();
    return fb_->ExecImmediate(sql);
  }
  char* err = nullptr;
  if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
    std::string message = err != nullptr ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    ThrowEngine(rc, message);
  }
}

TSqlStatement TSqlConnection::Prepare(const std::string& sql) {
  if (fb_) return PrepareFirebird(sql);
  if (auto idle = cache_->Take(sql)) return Cached(idle.release(), sql);
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail) !=
      SQLITE_OK)
    ThrowEngine(db_);
  TSqlStatement result(stmt);
  if (stmt == nullptr) RefuseStatement("Comando SQL vazio.");
  // Only the first statement would run; refuse rather than silently drop the rest.
  if (tail != nullptr && !IsOnlyTrailer(tail))
    RefuseStatement("O texto SQL contém mais de um comando: " + std::string(tail));
  // Only a text that passed the checks above is kept, so a cached one never skips them.
  return Cached(result.Detach(), sql);
}

// Ties the handle to the cache by noting what Release needs later: the cache, the text as key and
// the current generation.
TSqlStatement TSqlConnection::Cached(sqlite3_stmt* stmt, const std::string& sql) {
  TSqlStatement result(stmt);
  result.cache_ = cache_;
  result.sql_ = sql;
  result.generation_ = cache_->Generation();
  return result;
}

TSqlStatement TSqlConnection::PrepareFirebird(const std::string& sql) {
  // The handles of a lost attachment are dead (a transaction's end may have found it so); preparing
  // anew reports the loss.
  if (fb_->Lost()) fbCache_->Discard();
  std::unique_ptr<firebird::Statement> stmt = fbCache_->Take(sql);
  if (!stmt) stmt = std::make_unique<firebird::Statement>(fb_, sql);
  TSqlStatement result(std::move(stmt));
  result.fbCache_ = fbCache_;
  result.sql_ = sql;
  result.generation_ = fbCache_->Generation();
  return result;
}

std::vector<std::vector<Variant>> TSqlConnection::Query(const std::string& sql, const std::vector<Variant>& params) {
  TSqlStatement stmt = Prepare(sql);
  // The count must match exactly. In SQLite a name used twice is one parameter: "a = :x OR b = :x"
  // expects a single value.
  if (static_cast<int>(params.size()) != stmt.ParameterCount())
    RefuseStatement("O comando SQL espera " + std::to_string(stmt.ParameterCount()) + " parâmetro(s) e recebeu " +
                    std::to_string(params.size()) + ".");
  // The vector counts from 0 and parameters from 1, so params[0] goes to position 1.
  for (size_t i = 0; i < params.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, params[i]);
  std::vector<std::vector<Variant>> rows;
  const int columns = stmt.ColumnCount();
  // Every row is gathered in memory before returning, so the statement is finished and back in the
  // cache when the caller sees the result.
  while (stmt.Step()) {
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(stmt.Column(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

int TSqlConnection::Execute(const std::string& sql, const std::vector<Variant>& params) {
  TSqlStatement stmt = Prepare(sql);
  if (static_cast<int>(params.size()) != stmt.ParameterCount())
    RefuseStatement("O comando SQL espera " + std::to_string(stmt.ParameterCount()) + " parâmetro(s) e recebeu " +
                    std::to_string(params.size()) + ".");
  for (size_t i = 0; i < params.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, params[i]);
  // Steps to the end even when rows come back, as with a RETURNING clause, so the command
  // completes before the changes are counted.
  while (stmt.Step()) {}
  // The count is meant for INSERT, UPDATE and DELETE; in SQLite other commands do not set it.
  return fb_ ? stmt.fb_->Changes() : sqlite3_changes(db_);
}

void TSqlConnection::SetContext(const std::string& name, const Variant& value) {
  for (auto& [key, held] : context_)
    if (key == name) {
      held = value;
      return;
    }
  context_.emplace_back(name, value);
}

void TSqlConnection::ContextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* self = static_cast<const TSqlConnection*>(sqlite3_user_data(ctx));
  const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (name == nullptr) return sqlite3_result_null(ctx);
  for (const auto& [key, value] : self->context_) {
    if (key != name) continue;
    switch (value.Type()) {
      case VarType::Null: return sqlite3_result_null(ctx);
      case VarType::Bool:
      case VarType::Int: return sqlite3_result_int64(ctx, value.AsInt());
      case VarType::Float:
      case VarType::DateTime: return sqlite3_result_double(ctx, value.AsFloat());
      case VarType::String:
      case VarType::Bytes: {
        const std::string& text = value.Type() == VarType::String ? value.AsString() : value.Bytes();
        return sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
  }
  sqlite3_result_null(ctx);
}

std::int64_t TSqlConnection::LastInsertRowId() const {
  if (fb_) throw EDatabaseError("LastInsertRowId existe apenas no SQLite.");
  return sqlite3_last_insert_rowid(db_);
}

void TSqlConnection::RunTransactionStatement(sqlite3_stmt*& stmt, const char* sql) {
  if (stmt == nullptr && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    ThrowEngine(db_);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    return;
  }
  const std::string text = sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  ThrowEngine(rc, text);
}

void TSqlConnection::Begin() {
  if (fb_) fb_->Begin();
  else RunTransactionStatement(begin_, "BEGIN IMMEDIATE");
}

void TSqlConnection::BeginNoWait() {
  if (fb_) return fb_->Begin(false, false);
  sqlite3_busy_timeout(db_, 0);
  try {
    RunTransactionStatement(begin_, "BEGIN IMMEDIATE");
  } catch (...) {
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    throw;
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

bool TSqlConnection::Lost() const { return fb_ && fb_->Lost(); }

void TSqlConnection::Interrupt() noexcept {
  if (fb_) fb_->Interrupt();
  else sqlite3_interrupt(db_);
}

void TSqlConnection::LeaveCheckpointsToOthers() {
  if (fb_) throw EDatabaseError("Os pontos de verificação do log existem apenas no SQLite.");
  gate_->Watch(db_, WalCheckpointGate::Commits::OnlyReport);
}

void TSqlConnection::CheckpointLog(int restartPages) {
  if (fb_) throw EDatabaseError("Os pontos de verificação do log existem apenas no SQLite.");
  int logPages = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
  if (rc == SQLITE_OK && logPages >= restartPages && !gate_->ReadsUnderWay())
    rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  // Busy: another checkpoint is running, or a writer or reader outlasted the wait; the next one goes on.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) ThrowEngine(db_);
}

void TSqlConnection::BeginRead() {
  if (fb_) return fb_->Begin(true);
  gate_->EnterRead();
  inGatedRead_ = true;
  try {
    RunTransactionStatement(beginRead_, "BEGIN");
  } catch (...) {
    EndRead();
    throw;
  }
}

void TSqlConnection::EndRead() noexcept {
  if (!inGatedRead_) return;
  inGatedRead_ = false;
  gate_->LeaveRead(db_, busyTimeoutMs_);
}

void TSqlConnection::Commit() {
  if (fb_) return fb_->Commit();
  RunTransactionStatement(commit_, "COMMIT");
  EndRead();
}

void TSqlConnection::Rollback() noexcept {
  if (fb_) return fb_->Rollback();
  // Nothing open: the engine may already have rolled back.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  EndRead();
}

}  // namespace db
