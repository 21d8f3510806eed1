#include "platform/db/FirebirdConnection.h"

#include <sys/stat.h>

#include <ibase.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/db/Errors.h"

namespace db::firebird {

namespace {

// Day 0 of the system's moments (30/12/1899) as the engine's day number (days since 17/11/1858).
constexpr int kDayZero = 15018;
// Engine times count ten-thousandths of a second, so a day has 864,000,000 units and noon,
// 432,000,000, reads as 0.5.
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;
// Character set numbers of the engine, carried in sqlsubtype for text columns and parameters.
constexpr short kUtf8 = 4;
constexpr short kOctets = 1;

// A status vector is a list of pairs, argument kind then value, closed by isc_arg_end. Only values
// tagged isc_arg_gds are error codes; a number or string argument that happens to equal the code
// must not match.
bool HasCode(const ISC_STATUS* status, ISC_STATUS code) {
  for (const ISC_STATUS* s = status; *s != isc_arg_end;) {
    const ISC_STATUS arg = *s++;
    if (arg == isc_arg_cstring) {
      // A counted string takes three entries, kind, length and pointer; skipping just one would
      // read the pointer as the next kind.
      s += 2;
      continue;
    }
    if (arg == isc_arg_gds && *s == code) return true;
    ++s;
  }
  return false;
}

bool HasAny(const ISC_STATUS* status, std::initializer_list<ISC_STATUS> codes) {
  for (ISC_STATUS c : codes)
    if (HasCode(status, c)) return true;
  return false;
}

// fb_interpret moves p to the next message on each call and returns 0 at the end, so chained
// messages come out joined by "; ".
std::string EngineText(const ISC_STATUS* status) {
  std::string text;
  char line[1024];
  const ISC_STATUS* p = status;
  while (fb_interpret(line, sizeof line, &p) > 0) text += (text.empty() ? "" : "; ") + std::string(line);
  return text;
}

bool IsConnectionLoss(const ISC_STATUS* status) {
  return HasAny(status, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                         isc_shutdown, isc_att_shutdown});
}

// Storage for a descriptor area of n variables, aligned for its pointers.
struct Sqlda {
  explicit Sqlda(int n) { Resize(n); }
  void Resize(int n) {
    // Rounds the byte length up to whole 64-bit words and zeroes them all. Resizing drops every
    // description and may move the storage, so pointers taken from Get() before must be fetched
    // again.
    storage.assign((XSQLDA_LENGTH(n) + sizeof(std::int64_t) - 1) / sizeof(std::int64_t), 0);
    Get()->version = SQLDA_VERSION1;
    // sqln is the room we offer; the engine answers with the real count in sqld, which may be
    // larger.
    Get()->sqln = static_cast<ISC_SHORT>(n);
  }
  XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(storage.data()); }
  const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(storage.data()); }
  std::vector<std::int64_t> storage;
};

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The text with every ":NAME" outside literals, quoted names and comments turned into '?'; the
// parameters' names (empty for one written as '?'), and for every '?' the parameter it takes.
std::string PositionalText(const std::string& sql, std::vector<std::string>& names, std::vector<int>& slots) {
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside a literal needs no special case: 'it''s' is read as two literals
      // side by side. One left unclosed runs to the end of the text.
      const std::size_t end = sql.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
      out.append(sql, i, stop - i);
      i = stop;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      const std::size_t stop = end == std::string::npos ? sql.size() : end;
      out.append(sql, i, stop - i);
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.append(sql, i, stop - i);
      i = stop;
    } else if (c == '?') {
      slots.push_back(static_cast<int>(names.size()));
      names.emplace_back();
      out += '?';
      ++i;
    } else if (c == ':' && i + 1 < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
               (i == 0 || (!IsIdentifierChar(sql[i - 1]) && sql[i - 1] != ':'))) {
      std::size_t end = i + 1;
      while (end < sql.size() && IsIdentifierChar(sql[end])) ++end;
      const std::string name = sql.substr(i, end - i);
      int index = 0;
      while (index < static_cast<int>(names.size()) && names[static_cast<std::size_t>(index)] != name) ++index;
      if (index == static_cast<int>(names.size())) names.push_back(name);
      slots.push_back(index);
      out += '?';
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string Tpb(bool snapshot, bool readOnly, int lockTimeout, bool wait) {
  std::string tpb{static_cast<char>(isc_tpb_version3), static_cast<char>(readOnly ? isc_tpb_read : isc_tpb_write)};
  if (snapshot) {
    tpb += static_cast<char>(isc_tpb_concurrency);
  } else {
    tpb += static_cast<char>(isc_tpb_read_committed);
    tpb += static_cast<char>(isc_tpb_rec_version);
  }
  if (!wait) return tpb + static_cast<char>(isc_tpb_nowait);
  tpb += static_cast<char>(isc_tpb_wait);
  tpb += static_cast<char>(isc_tpb_lock_timeout);
  tpb += static_cast<char>(4);
  for (int i = 0; i < 4; ++i) tpb += static_cast<char>((lockTimeout >> (8 * i)) & 0xff);
  return tpb;
}

// Each entry is tag, length byte, value. The single length byte limits a value to 255 bytes, and
// an empty value adds no entry at all.
void AddDpb(std::string& dpb, char tag, const std::string& value) {
  if (value.empty()) return;
  dpb += tag;
  dpb += static_cast<char>(std::min<std::size_t>(value.size(), 255));
  dpb.append(value, 0, 255);
}

void AddDpbNumber(std::string& dpb, char tag, int value) {
  dpb += tag;
  dpb += static_cast<char>(4);
  for (int i = 0; i < 4; ++i) dpb += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

void ThrowStatus(const std::intptr_t* status, const std::string& context) {
  const std::string text = EngineText(status);
  const std::string shown = context.empty() ? text : context + ": " + text;
  if (HasCode(status, isc_login))
    throw EConnectionError(EConnectionError::Kind::Login,
                           "O servidor de banco de dados recusou o usuário ou a senha" +
                               (context.empty() ? std::string(".") : " (" + context + ")."));
  if (IsConnectionLoss(status))
    throw EConnectionError(EConnectionError::Kind::Lost, "A conexão com o banco de dados foi perdida: " + shown);
  if (HasCode(status, isc_cancelled))
    throw EEngineError(EEngineError::Trouble::TimedOut, "Chamada ao banco de dados interrompida no prazo: " + shown);
  if (HasAny(status, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout}))
    throw EEngineError(EEngineError::Trouble::Busy, "Conflito de bloqueio no banco de dados: " + shown);
  if (HasAny(status, {isc_unique_key_violation, isc_no_dup, isc_foreign_key, isc_check_constraint, isc_not_valid}))
    throw EEngineError(EEngineError::Trouble::Constraint, shown);
  if (HasAny(status, {isc_io_error, isc_bad_db_format, isc_read_only_database}))
    throw EEngineError(EEngineError::Trouble::Storage, shown);
  throw EEngineError(EEngineError::Trouble::Other, shown);
}

// ---- Attachment

Attachment::Attachment(const AttachOptions& options, int lockTimeoutSeconds) : lockTimeout_(lockTimeoutSeconds) {
  std::string dpb{static_cast<char>(isc_dpb_version1)};
  AddDpb(dpb, isc_dpb_user_name, options.user);
  AddDpb(dpb, isc_dpb_password, options.password);
  AddDpb(dpb, isc_dpb_lc_ctype, "UTF8");
  AddDpbNumber(dpb, isc_dpb_connect_timeout, options.connectTimeoutSeconds);
  ISC_STATUS_ARRAY status{};
  const auto length = static_cast<short>(dpb.size());
  if (isc_attach_database(status, 0, options.database.c_str(), &db_, length, dpb.data()) == 0) return;
  // Nothing was attached yet: a network failure here is a server never reached, not a connection lost.
  if (IsConnectionLoss(status) && !HasCode(status, isc_login))
    throw EConnectionError(EConnectionError::Kind::Unreachable,
                           "Não foi possível conectar ao servidor de banco de dados (" + options.database +
                               "): " + EngineText(status));
  const bool missing = options.create && HasCode(status, isc_io_error) && !HasCode(status, isc_login);
  if (!missing) ThrowStatus(status, options.database);
  db_ = 0;
  std::string create = dpb;
  AddDpb(create, isc_dpb_set_db_charset, "UTF8");
  AddDpbNumber(create, isc_dpb_page_size, 16384);
  AddDpbNumber(create, isc_dpb_sql_dialect, SQL_DIALECT_V6);
  ISC_STATUS_ARRAY again{};
  if (isc_create_database(again, 0, options.database.c_str(), &db_, static_cast<short>(create.size()), create.data(),
                          0) != 0)
    ThrowStatus(again, options.database);
  // The embedded engine's file, which holds the password hashes: for its owner only.
  chmod(options.database.c_str(), S_IRUSR | S_IWUSR);
}

void Attachment::Fail(const ISC_STATUS* status) {
  if (IsConnectionLoss(status)) lost_ = true;
  ThrowStatus(status);
}

void Attachment::Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) Fail(status);
}

void Attachment::Interrupt() noexcept {
  ISC_STATUS_ARRAY status{};
  fb_cancel_operation(status, &db_, fb_cancel_raise);  // nothing to cancel when no call runs
}

Attachment::~Attachment() {
  // The engine refuses to detach while a transaction is open, so whatever is unfinished is undone
  // first.
  Rollback();
  ISC_STATUS_ARRAY status{};
  isc_detach_database(status, &db_);
}

void Attachment::StartTransaction(bool snapshot, bool readOnly, bool wait) {
  const std::string tpb = Tpb(snapshot, readOnly, lockTimeout_, wait);
  ISC_STATUS_ARRAY status{};
  isc_start_transaction(status, &tr_, 1, &db_, static_cast<unsigned short>(tpb.size()), tpb.data());
  Check(status);
}

// Starts a read-committed transaction when none is open and leaves explicit_ false, which is what
// makes StatementEnded commit it later.
std::uint32_t* Attachment::Transaction() {
  if (tr_ == 0) StartTransaction(false);
  return &tr_;
}

void Attachment::EndTransaction(bool commit) {
  if (tr_ == 0) return;
  ISC_STATUS_ARRAY status{};
  if (commit) isc_commit_transaction(status, &tr_);
  else isc_rollback_transaction(status, &tr_);
  if (status[0] == 1 && status[1] != 0) {
    ISC_STATUS_ARRAY ignored{};
    if (tr_ != 0) isc_rollback_transaction(ignored, &tr_);
    tr_ = 0;
    explicit_ = false;
    running_ = 0;
    Fail(status);
  }
  tr_ = 0;
  explicit_ = false;
  running_ = 0;
}

// Takes the handle the statement began in, not the current one. If a cursor opened in an
// autocommit transaction is closed after Begin has replaced that transaction, its call is ignored
// and does not lower the new transaction's count. With two cursors open, the first to end takes
// running_ from 2 to 1 and the second commits.
void Attachment::StatementEnded(std::uint32_t transaction) {
  if (transaction != tr_ || running_ == 0) return;  // its transaction ended already
  if (--running_ == 0 && !explicit_) EndTransaction(true);
}

void Attachment::ExecImmediate(const std::string& sql) {
  const std::uint32_t tr = *Transaction();
  StatementStarted();
  ISC_STATUS_ARRAY status{};
  isc_dsql_execute_immediate(status, &db_, &tr_, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
  if (status[0] == 1 && status[1] != 0) {
    try {
      StatementEnded(tr);
    } catch (const EDatabaseError&) {
    }
    Fail(status);
  }
  StatementEnded(tr);
}

void Attachment::Begin(bool readOnly, bool wait) {
  if (explicit_) throw EDatabaseError("Já há uma transação aberta nesta conexão.");
  EndTransaction(true);  // an autocommit transaction a statement left open
  StartTransaction(true, readOnly, wait);
  explicit_ = true;
}

// If the engine refuses the commit, EndTransaction rolls back and throws: the work is lost and a
// new Begin is needed.
void Attachment::Commit() {
  if (!explicit_) throw EDatabaseError("Não há transação aberta para confirmar.");
  EndTransaction(true);
}

void Attachment::Rollback() noexcept {
  try {
    EndTransaction(false);
  } catch (const EDatabaseError&) {
    // Nothing more to undo: the engine dropped the transaction with the connection.
  }
}

// ---- Statement

struct Statement::Buffers {
  Sqlda in{1};
  Sqlda out{1};
  std::vector<std::vector<std::int64_t>> inData, outData;
  std::vector<ISC_SHORT> inNull, outNull;
  std::vector<std::string> blobs;  // per column, the current row's blob
};

Statement::Statement(std::shared_ptr<Attachment> attachment, const std::string& sql)
    : attachment_(std::move(attachment)), buffers_(std::make_unique<Buffers>()) {
  const std::string text = PositionalText(sql, names_, slots_);
  ISC_STATUS_ARRAY status{};
  isc_dsql_allocate_statement(status, attachment_->Handle(), &handle_);
  attachment_->Check(status);
  const std::uint32_t tr = *attachment_->Transaction();
  attachment_->StatementStarted();
  XSQLDA* out = buffers_->out.Get();
  isc_dsql_prepare(status, attachment_->Transaction(), &handle_, 0, text.c_str(), SQL_DIALECT_V6, out);
  if (status[0] == 1 && status[1] != 0) {
    ISC_STATUS_ARRAY ignored{};
    isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
    try {
      attachment_->StatementEnded(tr);
    } catch (const EDatabaseError&) {
    }
    attachment_->Fail(status);
  }
  attachment_->StatementEnded(tr);
  if (out->sqld > out->sqln) {
    buffers_->out.Resize(out->sqld);
    out = buffers_->out.Get();
    isc_dsql_describe(status, &handle_, SQL_DIALECT_V6, out);
    attachment_->Check(status);
  }
  const int params = static_cast<int>(slots_.size());
  buffers_->in.Resize(std::max(params, 1));
  XSQLDA* in = buffers_->in.Get();
  isc_dsql_describe_bind(status, &handle_, SQL_DIALECT_V6, in);
  attachment_->Check(status);
  if (in->sqld != params)
    throw EDatabaseError("O comando SQL tem " + std::to_string(in->sqld) + " parâmetro(s), não " +
                         std::to_string(params) + ".");

  const char item = isc_info_sql_stmt_type;
  char info[16];
  isc_dsql_sql_info(status, &handle_, 1, &item, sizeof info, info);
  attachment_->Check(status);
  if (info[0] == isc_info_sql_stmt_type) {
    const auto length = static_cast<short>(isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(info + 1), 2));
    type_ = static_cast<int>(isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(info + 3), length));
  }
  readOnly_ = type_ == isc_info_sql_stmt_select;

  // Inputs start as nulls of the described type; Bind sets each one's own type.
  buffers_->inData.resize(static_cast<std::size_t>(params));
  buffers_->inNull.assign(static_cast<std::size_t>(params), -1);
  for (int i = 0; i < params; ++i) {
    XSQLVAR& v = in->sqlvar[i];
    buffers_->inData[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(v.sqllen) / 8 + 2, 0);
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
    v.sqldata = reinterpret_cast<ISC_SCHAR*>(buffers_->inData[static_cast<std::size_t>(i)].data());
    v.sqlind = &buffers_->inNull[static_cast<std::size_t>(i)];
  }
  const auto columns = static_cast<std::size_t>(out->sqld);
  buffers_->outData.resize(columns);
  buffers_->outNull.assign(columns, 0);
  buffers_->blobs.resize(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    XSQLVAR& v = out->sqlvar[c];
    buffers_->outData[c].assign(static_cast<std::size_t>(v.sqllen) / 8 + 2, 0);
    v.sqldata = reinterpret_cast<ISC_SCHAR*>(buffers_->outData[c].data());
    v.sqlind = &buffers_->outNull[c];
  }
}

Statement::~Statement() {
  // Comes before the drop, so that an open cursor is counted out of its transaction.
  Close();
  ISC_STATUS_ARRAY status{};
  isc_dsql_free_statement(status, &handle_, DSQL_drop);
}

std::string Statement::ParameterName(int position) const {
  if (position < 1 || position > ParameterCount()) return {};
  return names_[static_cast<std::size_t>(position - 1)];
}

// Takes the name with or without its colon and gives a position counted from 1 for Bind, or 0 when
// there is none.
int Statement::ParameterIndex(const std::string& name) const {
  const std::string wanted = (!name.empty() && name[0] == ':') ? name : ":" + name;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == wanted) return static_cast<int>(i) + 1;
  return 0;
}

// A position stands for a distinct parameter, not for a '?': with slots {0, 0, 1}, binding
// position 1 fills the first two and position 2 the third.
void Statement::Bind(int position, const Variant& value) {
  if (position < 1 || position > ParameterCount())
    throw EDatabaseError("Parâmetro " + std::to_string(position) + " não existe no comando SQL.");
  for (std::size_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot] == position - 1) BindSlot(slot, value);
}

void Statement::BindSlot(std::size_t i, const Variant& value) {
  XSQLVAR& v = buffers_->in.Get()->sqlvar[i];
  std::vector<std::int64_t>& data = buffers_->inData[i];
  // Replaces the type the engine described with the value's own and leaves the conversion to the
  // engine. The assign may move the data, so sqldata is set again each time.
  auto put = [&](short type, const void* bytes, std::size_t size) {
    data.assign(size / 8 + 2, 0);
    std::memcpy(data.data(), bytes, size);
    v.sqltype = static_cast<ISC_SHORT>(type | 1);
    v.sqllen = static_cast<ISC_SHORT>(size);
    v.sqlscale = 0;
    v.sqldata = reinterpret_cast<ISC_SCHAR*>(data.data());
    buffers_->inNull[i] = 0;
  };
  switch (value.Type()) {
    // Only the indicator changes; the old bytes and type stay but are not read.
    case VarType::Null: buffers_->inNull[i] = -1; break;
    case VarType::Bool:
    case VarType::Int: {
      const std::int64_t n = value.Type() == VarType::Bool ? (value.AsBool() ? 1 : 0) : value.AsInt();
      put(SQL_INT64, &n, sizeof n);
      break;
    }
    case VarType::Float:
    // A moment is sent as its day count, a plain double, not as an engine timestamp.
    case VarType::DateTime: {
      const double d = value.AsFloat();
      put(SQL_DOUBLE, &d, sizeof d);
      break;
    }
    case VarType::String:
    case VarType::Bytes: {
      const std::string& s = value.Type() == VarType::String ? value.AsString() : value.Bytes();
      // The most bytes a VARYING can hold: with the two of its length they make 32767, the top of
      // a signed short.
      if (s.size() > 32765) throw EDatabaseError("Texto longo demais para um parâmetro do banco de dados.");
      std::string varying(2 + s.size(), '\0');
      const auto length = static_cast<std::uint16_t>(s.size());
      std::memcpy(varying.data(), &length, 2);
      std::memcpy(varying.data() + 2, s.data(), s.size());
      put(SQL_VARYING, varying.data(), varying.size());
      // sqllen leaves out the length prefix that put counted: "ab" takes four bytes of data but
      // has a sqllen of 2.
      v.sqllen = static_cast<ISC_SHORT>(s.size());
      v.sqlsubtype = value.Type() == VarType::Bytes ? kOctets : kUtf8;
      break;
    }
  }
}

void Statement::Execute() {
  ISC_STATUS_ARRAY status{};
  const std::uint32_t tr = *attachment_->Transaction();
  attachment_->StatementStarted();
  XSQLDA* in = buffers_->in.Get();
  XSQLDA* out = buffers_->out.Get();
  const bool cursor = type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
  if (cursor) isc_dsql_execute(status, attachment_->Transaction(), &handle_, SQLDA_VERSION1, in);
  else isc_dsql_execute2(status, attachment_->Transaction(), &handle_, SQLDA_VERSION1, in, out->sqld > 0 ? out : nullptr);
  if (status[0] == 1 && status[1] != 0) {
    try {
      attachment_->StatementEnded(tr);
    } catch (const EDatabaseError&) {
    }
    attachment_->Fail(status);
  }
  executed_ = true;
  changes_ = 0;
  if (cursor) {
    cursorOpen_ = true;
    ranIn_ = tr;
    return;
  }
  const char item = isc_info_sql_records;
  char info[64];
  isc_dsql_sql_info(status, &handle_, 1, &item, sizeof info, info);
  if (status[1] == 0 && info[0] == isc_info_sql_records) {
    for (const char* p = info + 3; *p != isc_info_end && p < info + sizeof info - 7;) {
      const char kind = *p;
      const auto length = static_cast<short>(isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p + 1), 2));
      const auto count = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p + 3), length);
      if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count || kind == isc_info_req_delete_count)
        changes_ += static_cast<int>(count);
      p += 3 + length;
    }
  }
  attachment_->StatementEnded(tr);
}

void Statement::Close() noexcept {
  if (!cursorOpen_) return;
  // Cleared first, so that a second Close does nothing and the statement is counted out just once.
  cursorOpen_ = false;
  ISC_STATUS_ARRAY status{};
  isc_dsql_free_statement(status, &handle_, DSQL_close);
  try {
    attachment_->StatementEnded(ranIn_);
  } catch (const EDatabaseError&) {
    // A commit of a read that failed loses nothing.
  }
}

bool Statement::Step() {
  if (!executed_) {
    Execute();
    if (!cursorOpen_) return type_ == isc_info_sql_stmt_exec_procedure && buffers_->out.Get()->sqld > 0;
  }
  if (!cursorOpen_) return false;
  ISC_STATUS_ARRAY status{};
  const ISC_STATUS rc = isc_dsql_fetch(status, &handle_, SQLDA_VERSION1, buffers_->out.Get());
  if (rc == 0) {
    ReadBlobs();
    return true;
  }
  Close();
  if (rc == 100) return false;
  attachment_->Fail(status);
}

// Bound values are kept, so the next Step runs again with them unless Bind changes them.
void Statement::Reset() {
  Close();
  executed_ = false;
}

void Statement::ClearBindings() noexcept { buffers_->inNull.assign(buffers_->inNull.size(), -1); }

bool Statement::ChangesSchema() const { return type_ == isc_info_sql_stmt_ddl; }

bool Statement::AttachmentLost() const { return attachment_->Lost(); }

void Statement::ReadBlobs() {
  const XSQLDA* out = buffers_->out.Get();
  for (int c = 0; c < out->sqld; ++c) {
    const XSQLVAR& v = out->sqlvar[c];
    if ((v.sqltype & ~1) != SQL_BLOB || ((v.sqltype & 1) && *v.sqlind == -1)) continue;
    std::string& blob = buffers_->blobs[static_cast<std::size_t>(c)];
    blob.clear();
    ISC_STATUS_ARRAY status{};
    isc_blob_handle handle = 0;
    auto* id = reinterpret_cast<ISC_QUAD*>(v.sqldata);
    isc_open_blob2(status, attachment_->Handle(), attachment_->Transaction(), &handle, id, 0, nullptr);
    attachment_->Check(status);
    char segment[8192];
    unsigned short got = 0;
    while (true) {
      const ISC_STATUS rc = isc_get_segment(status, &handle, &got, sizeof segment, segment);
      if (rc != 0 && rc != isc_segment) break;
      blob.append(segment, got);
    }
    const bool failed = status[1] != 0 && status[1] != isc_segstr_eof;
    ISC_STATUS_ARRAY closing{};
    isc_close_blob(closing, &handle);
    if (failed) attachment_->Fail(status);
  }
}

int Statement::ColumnCount() const { return buffers_->out.Get()->sqld; }

std::string Statement::ColumnName(int column) const {
  const XSQLVAR& v = buffers_->out.Get()->sqlvar[column];
  // The engine gives the length apart, and the alias is the column's own name when the query sets
  // none.
  return std::string(v.aliasname, static_cast<std::size_t>(v.aliasname_length));
}

// Answers for the current row, so the same column may be Null in one row and Int in the next.
VarType Statement::ColumnType(int column) const {
  const XSQLVAR& v = buffers_->out.Get()->sqlvar[column];
  if ((v.sqltype & 1) && *v.sqlind == -1) return VarType::Null;
  switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING: return v.sqlsubtype == kOctets ? VarType::Bytes : VarType::String;
    case SQL_BLOB: return v.sqlsubtype == 1 ? VarType::String : VarType::Bytes;
    case SQL_SHORT:
    case SQL_LONG:
    // A negative scale marks a NUMERIC or DECIMAL kept as a whole number, so it is read as a real.
    case SQL_INT64: return v.sqlscale < 0 ? VarType::Float : VarType::Int;
    case SQL_BOOLEAN: return VarType::Int;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return VarType::Float;
    default: return VarType::Null;
  }
}

std::int64_t Statement::ColumnInt(int column) const {
  const XSQLVAR& v = buffers_->out.Get()->sqlvar[column];
  if ((v.sqltype & 1) && *v.sqlind == -1) return 0;
  switch (v.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // Drops the decimals: 1999 with scale -2 is 19.99 and gives 19.
      if (v.sqlscale < 0) return static_cast<std::int64_t>(ColumnFloat(column));
      std::int64_t n = 0;
      if ((v.sqltype & ~1) == SQL_SHORT) n = *reinterpret_cast<const ISC_SHORT*>(v.sqldata);
      else if ((v.sqltype & ~1) == SQL_LONG) n = *reinterpret_cast<const ISC_LONG*>(v.sqldata);
      else n = *reinterpret_cast<const ISC_INT64*>(v.sqldata);
      return n;
    }
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char*>(v.sqldata) != 0 ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
      // Copied because strtoll needs a closing null character, which a view does not promise.
      // Reading stops at the first character that does not fit, and text without a leading number
      // gives 0.
      const std::string text(ColumnText(column));
      char* end = nullptr;
      return std::strtoll(text.c_str(), &end, 10);
    }
    default: return static_cast<std::int64_t>(ColumnFloat(column));
  }
}

double Statement::ColumnFloat(int column) const {
  const XSQLVAR& v = buffers_->out.Get()->sqlvar[column];
  if ((v.sqltype & 1) && *v.sqlind == -1) return 0;
  switch (v.sqltype & ~1) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(v.sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double*>(v.sqldata);
    case SQL_TIMESTAMP: {
      const auto* t = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
      // Day 15019 with time 432,000,000 gives 1 + 0.5, noon of 31/12/1899.
      return t->timestamp_date - kDayZero + t->timestamp_time / kTimeUnitsPerDay;
    }
    case SQL_TYPE_DATE: return *reinterpret_cast<const ISC_DATE*>(v.sqldata) - kDayZero;
    case SQL_TYPE_TIME: return *reinterpret_cast<const ISC_TIME*>(v.sqldata) / kTimeUnitsPerDay;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      std::int64_t n = 0;
      if ((v.sqltype & ~1) == SQL_SHORT) n = *reinterpret_cast<const ISC_SHORT*>(v.sqldata);
      else if ((v.sqltype & ~1) == SQL_LONG) n = *reinterpret_cast<const ISC_LONG*>(v.sqldata);
      else n = *reinterpret_cast<const ISC_INT64*>(v.sqldata);
      // A scale of -2 divides by 100, so 1999 becomes 19.99; a scale of 0 divides by 1.
      return static_cast<double>(n) / std::pow(10.0, -v.sqlscale);
    }
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: return std::strtod(std::string(ColumnText(column)).c_str(), nullptr);
    default: return static_cast<double>(ColumnInt(column));
  }
}

// The view points into the statement's own buffers and holds only until the next Step or the
// statement's end. Nulls and columns that are neither text nor blob give an empty view.
std::string_view Statement::ColumnText(int column) const {
  const XSQLVAR& v = buffers_->out.Get()->sqlvar[column];
  if ((v.sqltype & 1) && *v.sqlind == -1) return {};
  switch (v.sqltype & ~1) {
    case SQL_VARYING: {
      const auto length = *reinterpret_cast<const std::uint16_t*>(v.sqldata);
      return {v.sqldata + 2, length};
    }
    // A CHAR fills its whole declared length, so the padding blanks come along.
    case SQL_TEXT: return {v.sqldata, static_cast<std::size_t>(v.sqllen)};
    case SQL_BLOB: return buffers_->blobs[static_cast<std::size_t>(column)];
    default: return {};
  }
}

Variant Statement::Column(int column) const {
  switch (ColumnType(column)) {
    case VarType::Int: return Variant(ColumnInt(column));
    // Dates and times arrive here as plain day counts; ToFieldType makes a DateTime of them when
    // the field is one.
    case VarType::Float: return Variant(ColumnFloat(column));
    case VarType::String: return Variant(ColumnText(column));
    case VarType::Bytes: return Variant::FromBytes(std::string(ColumnText(column)));
    default: return Variant();
  }
}

}  // namespace db::firebird
