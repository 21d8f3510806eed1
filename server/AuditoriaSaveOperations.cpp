#include "server/AuditoriaSaveOperations.h"

#include <algorithm>
#include <optional>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/PacketQuery.h"
#include "server/StockTransfer.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

constexpr std::int64_t kLastNumber = 9999999999;  // ten digits

// The stored columns of a request besides its key, as the change packet names them. Joined names and
// the split fields (DATA, HORA, DATAPREVFIM, HORAPREVFIM, OP_SUBOP) are neither compared nor written.
using Column = StoredColumn;
constexpr Column kColumns[] = {
    {"IDORIGAUDIT", false},  {"IDSTATUSAUDI", false}, {"IDTPAUDITADO", false}, {"DTINCLAUDIT", true},
    {"DTFINPREVAUD", true},  {"DTFINREALAUD", true},  {"QTHRAUDIT", true},     {"CDOPEINCAUDI", false},
    {"DSREFEAUDIT", false},  {"CDPRODUTO", false},    {"CDPRODANTE", false},   {"NRLOTEESTQ", false},
    {"NRSUBLOTE", false},    {"CDFILIALNF", false},   {"NRORDPROD", false},    {"NRSUBORDPROD", false},
    {"CDETAPAPROD", false},  {"CDEQUIPPRO", false},   {"VRAPRPRODAUD", true},  {"CDSETEXECAUD", false},
    {"CDFORNECED", false},   {"IDLIBERAUDIT", false},
};

bool IsCode(const std::string& status) { return status.size() == 1 && status[0] >= '1' && status[0] <= '5'; }

std::string Pad(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

void CheckBranch(db::TSqlConnection& db, const std::string& branch) {
  if (db.Query("SELECT 1 FROM FILIAL WHERE CDFILIAL = ?", {branch}).empty())
    throw db::EDatabaseError("Filial " + branch + " não cadastrada.");
}

// A number stored by hand beyond the sequence moves the sequence on, so it is never handed out again.
void KeepSequenceAhead(db::TSqlConnection& db, const std::string& branch, const std::string& number) {
  if (number.empty() || number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos) return;
  db.Execute("INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES (?, ?) ON CONFLICT (CDFILIAL)"
             " DO UPDATE SET NRULTAUDIT = MAX(NRULTAUDIT, excluded.NRULTAUDIT)",
             {branch, Variant(static_cast<std::int64_t>(std::stoll(number)))});
}

struct Key {
  std::string branch, number;
};

// Applies the changes of one change packet of the request list, refusing any change whose row was
// changed or removed by someone else since the client read it.
class RequestSave {
 public:
  RequestSave(db::TSqlConnection& db, const db::DeltaPacket& delta, std::string branch, std::string number)
      : db_(db), delta_(delta), branch_(std::move(branch)), number_(std::move(number)) {}

  void Apply(const db::RowChange& change) {
    switch (change.kind) {
      case db::ChangeKind::Insert: Insert(change.current); break;
      case db::ChangeKind::Modify: Modify(change.original, change.current); break;
      case db::ChangeKind::Delete: Delete(change.original); break;
    }
  }

  // The request the save is about: the key values beside the packet, else the packet's first row.
  Key Subject() const {
    Key key{branch_, number_};
    if (delta_.changes.empty()) return key;
    const auto& change = delta_.changes.front();
    const Row& row = change.kind == db::ChangeKind::Delete ? change.original : change.current;
    if (db::Trim(key.branch).empty()) key.branch = Field(row, "CDFILIAL").AsString();
    if (db::Trim(key.number).empty()) key.number = Field(row, "NRAUDITORIA").AsString();
    return key;
  }

 private:
  const Variant& Field(const Row& row, const char* name) const { return FieldOf(delta_, row, name); }
  bool Carries(const char* name) const { return delta_.IndexOf(name) >= 0; }
  bool Carries(const Column& c) const {
    return Carries(c.name) || (IsSupplier(c) && Carries("NRINSJURFORN"));
  }
  static bool IsSupplier(const Column& c) { return std::string_view(c.name) == "CDFORNECED"; }

  // A row's own key; the key values beside the packet when the row has none.
  Key KeyOf(const Row& row) const {
    Key key{Field(row, "CDFILIAL").AsString(), Field(row, "NRAUDITORIA").AsString()};
    if (db::Trim(key.branch).empty()) key.branch = branch_;
    if (db::Trim(key.number).empty()) key.number = number_;
    return key;
  }

  // The key of a new request is the one given beside the packet; a row that names another is refused.
  Key InsertKey(const Row& row) const {
    auto pick = [](const std::string& beside, const std::string& own, const char* what) {
      if (db::Trim(beside).empty()) return own;
      if (!db::Trim(own).empty() && db::Trim(own) != db::Trim(beside))
        throw db::EDatabaseError(std::string("O pedido novo traz ") + what + " " + own + ", mas foi enviado para " +
                                 beside + "; nada foi gravado.");
      return beside;
    };
    Key key{pick(branch_, Field(row, "CDFILIAL").AsString(), "a filial"),
            pick(number_, Field(row, "NRAUDITORIA").AsString(), "o número")};
    if (db::Trim(key.branch).empty() || db::Trim(key.number).empty())
      throw db::EDatabaseError("O pedido novo não tem filial e número; nada foi gravado.");
    return key;
  }

  std::optional<Row> Stored(const Key& key) const {
    static const std::string sql =
        "SELECT " + ColumnList(kColumns) + " FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?";
    auto rows = db_.Query(sql, {key.branch, key.number});
    if (rows.empty()) return std::nullopt;
    return std::move(rows[0]);
  }

  std::string SupplierNumber(const Variant& code) const {
    if (IsBlank(code)) return {};
    const auto rows = db_.Query("SELECT NRINSJURFORN FROM FORNECEDOR WHERE CDFORNECED = ?", {code});
    return rows.empty() ? std::string() : db::TrimRight(rows[0][0].AsString());
  }

  // The supplier code to store; nothing when the client left the supplier as it read it. Only the
  // lookup sets the code on the client; a number typed by hand travels alone, and a cleared number
  // leaves the old code behind: the number decides.
  std::optional<Variant> Supplier(const Row* original, const Row& current) const {
    const Variant& code = Field(current, "CDFORNECED");
    if (!Carries("NRINSJURFORN")) return ToStored(code, false);
    const Variant& typed = Field(current, "NRINSJURFORN");
    if (original != nullptr && SameStored(Field(*original, "NRINSJURFORN"), typed, false) &&
        SameStored(Field(*original, "CDFORNECED"), code, false))
      return std::nullopt;
    const std::string number = db::Trim(typed.AsString());
    if (number.empty()) return Variant();
    if (SupplierNumber(code) == number) return ToStored(code, false);
    const auto rows = db_.Query("SELECT CDFORNECED FROM FORNECEDOR WHERE NRINSJURFORN = ?", {number});
    if (rows.empty()) throw db::EDatabaseError("Fornecedor " + number + " não cadastrado; o pedido não foi gravado.");
    return rows[0][0];
  }

  // The value to store in the column; nothing when it is to stay as stored.
  std::optional<Variant> NewValue(const Column& c, const Row* original, const Row& current) const {
    if (IsSupplier(c)) return Supplier(original, current);
    return ToStored(Field(current, c.name), c.real);
  }

  void CheckStatus(const Variant& status) const {
    const std::string s = db::Trim(status.AsString());
    if (!IsCode(s)) throw db::EDatabaseError("Situação do pedido inválida: \"" + s + "\"; o pedido não foi gravado.");
  }

  [[noreturn]] static void Gone(const Key& key) {
    throw db::EDatabaseError("O pedido " + key.number + " foi excluído por outro usuário. Atualize a lista.");
  }

  // Every stored column the client read must still hold what it read; the supplier is compared by its
  // registration number, which is what the client shows and keeps.
  void CheckUnchanged(const Key& key, const Row& original, const Row& stored) const {
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& c = kColumns[i];
      if (!Carries(c)) continue;
      const bool same = IsSupplier(c) && Carries("NRINSJURFORN")
                            ? db::TrimRight(Field(original, "NRINSJURFORN").AsString()) == SupplierNumber(stored[i])
                            : SameStored(Field(original, c.name), stored[i], c.real);
      if (!same)
        throw db::EDatabaseError("O pedido " + key.number +
                                 " foi alterado por outro usuário. Atualize a lista e tente de novo.");
    }
  }

  void Insert(const Row& current) {
    const Key key = InsertKey(current);
    CheckBranch(db_, key.branch);
    if (Stored(key)) throw db::EDatabaseError("O pedido " + key.number + " já existe na filial " + key.branch + ".");
    if (ToStored(Field(current, "DTINCLAUDIT"), true).IsNull())
      throw db::EDatabaseError("O pedido " + key.number + " não tem data; nada foi gravado.");
    if (!IsBlank(Field(current, "IDSTATUSAUDI"))) CheckStatus(Field(current, "IDSTATUSAUDI"));
    std::string columns = "CDFILIAL, NRAUDITORIA";
    db::VariantList values = {Variant(key.branch), Variant(key.number)};
    // Columns without a value are left out, so the table's defaults (origin, status) apply.
    for (const Column& c : kColumns) {
      if (!Carries(c)) continue;
      auto v = NewValue(c, nullptr, current);
      if (!v || v->IsNull()) continue;
      columns += std::string(", ") + c.name;
      values.push_back(std::move(*v));
    }
    db_.Execute("INSERT INTO AUDITORIA (" + columns + ") VALUES (" + Placeholders(values.size()) + ")", values);
    KeepSequenceAhead(db_, key.branch, key.number);
  }

  void Modify(const Row& original, const Row& current) {
    const Key key = KeyOf(original);
    const auto stored = Stored(key);
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    std::string sets;
    db::VariantList values;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& c = kColumns[i];
      if (!Carries(c)) continue;
      auto v = NewValue(c, &original, current);
      if (!v || SameStored(*v, (*stored)[i], c.real)) continue;
      if (std::string_view(c.name) == "IDSTATUSAUDI") CheckStatus(*v);
      if (std::string_view(c.name) == "DTINCLAUDIT" && v->IsNull())
        throw db::EDatabaseError("O pedido " + key.number + " não pode ficar sem data; nada foi gravado.");
      sets += std::string(sets.empty() ? "" : ", ") + c.name + " = ?";
      values.push_back(std::move(*v));
    }
    if (sets.empty()) return;
    values.emplace_back(key.branch);
    values.emplace_back(key.number);
    db_.Execute("UPDATE AUDITORIA SET " + sets + " WHERE CDFILIAL = ? AND NRAUDITORIA = ?", values);
  }

  void Delete(const Row& original) {
    const Key key = KeyOf(original);
    const auto stored = Stored(key);
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    // Its inspections and their items go with it.
    db_.Execute("DELETE FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {key.branch, key.number});
  }

  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  std::string branch_, number_;
};

// SetAuditoria(delta, branch, operator, product, lot, sub-lot, reference text, transfer flag, origin
// warehouse text, destination warehouse text, request number, no-stock text).
db::Variant SetAuditoria(CallContext& ctx, Args& args) {
  const db::DeltaPacket delta = args.Delta(0);
  RequestSave save(ctx.Db(), delta, args.Str(1), args.Str(10));
  for (const auto& change : delta.changes) save.Apply(change);
  if (args.Bool(7)) {
    const Key key = save.Subject();
    ConclusionTransfer t;
    t.branch = key.branch;
    t.number = key.number;
    t.operatorCode = args.Str(2);
    t.product = args.Str(3);
    t.lot = args.Str(4);
    t.subLot = args.Str(5);
    t.reference = args.Str(6);
    t.originMissing = args.Str(8);
    t.destinationMissing = args.Str(9);
    t.noStock = args.Str(11);
    TransferConcludedLot(ctx.Db(), t);
  }
  return {};
}

// GetPrxAuditoria(branch): the next request number, ten digits.
db::Variant GetPrxAuditoria(CallContext& ctx, Args& args) { return Variant(NextRequestNumber(ctx.Db(), args.Str(0))); }

}  // namespace

std::string NextRequestNumber(db::TSqlConnection& db, const std::string& branch) {
  CheckBranch(db, branch);
  db.Execute("INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES (?, 0) ON CONFLICT (CDFILIAL) DO NOTHING", {branch});
  std::int64_t next = db.Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = ?", {branch})[0][0].AsInt() + 1;
  if (!db.Query("SELECT 1 FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {branch, Pad(next, 10)}).empty()) {
    // Requests stored past the sequence (by another program): go on after the highest ten-digit number.
    const auto highest = db.Query(
        "SELECT MAX(NRAUDITORIA) FROM AUDITORIA WHERE CDFILIAL = ? AND LENGTH(NRAUDITORIA) = 10"
        " AND NRAUDITORIA NOT GLOB '*[^0-9]*'",
        {branch});
    next = std::max<std::int64_t>(next, std::stoll(highest[0][0].AsString()) + 1);
  }
  if (next > kLastNumber) throw db::EDatabaseError("Os números de pedido da filial " + branch + " se esgotaram.");
  db.Execute("UPDATE SEQAUDITORIA SET NRULTAUDIT = ? WHERE CDFILIAL = ?", {Variant(next), branch});
  return Pad(next, 10);
}

void RegisterAuditoriaSaveOperations(OperationRegistry& registry) {
  registry.Register("SetAuditoria", 12, SetAuditoria, Access::Write);
  registry.Register("GetPrxAuditoria", 1, GetPrxAuditoria, Access::Write);
}

}  // namespace server
