#include "server/AuditoriaSaveOperations.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/FirstRows.h"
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
    {"IDORIGAUDIT", false},       {"IDSTATUSAUDI", false},      {"IDTPAUDITADO", false}, {"DTINCLAUDIT", true, true},
    {"DTFINPREVAUD", true, true}, {"DTFINREALAUD", true, true}, {"QTHRAUDIT", true},     {"CDOPEINCAUDI", false},
    {"DSREFEAUDIT", false},       {"CDPRODUTO", false},         {"CDPRODANTE", false},   {"NRLOTEESTQ", false},
    {"NRSUBLOTE", false},         {"CDFILIALNF", false},        {"NRORDPROD", false},    {"NRSUBORDPROD", false},
    {"CDETAPAPROD", false},       {"CDEQUIPPRO", false},        {"VRAPRPRODAUD", true},  {"CDSETEXECAUD", false},
    {"CDFORNECED", false},        {"IDLIBERAUDIT", false},
};
constexpr std::size_t kStatus = 1;  // IDSTATUSAUDI in kColumns
constexpr std::size_t kOrder = 14;  // NRORDPROD in kColumns
static_assert(std::string_view(kColumns[kStatus].name) == "IDSTATUSAUDI");
static_assert(std::string_view(kColumns[kOrder].name) == "NRORDPROD");

bool IsCode(const std::string& status) { return status.size() == 1 && status[0] >= '1' && status[0] <= '5'; }

std::string Pad(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

void CheckBranch(db::TSqlConnection& db, const std::string& branch) {
  if (db.Query("SELECT 1 FROM FILIAL WHERE CDFILIAL = ?", {branch}).empty())
    throw db::EDatabaseError("Filial " + branch + " não cadastrada.");
}

// A new request takes a number the branch's sequence has handed out: one beyond it would move the
// sequence on for good (a single 9999999999 would leave the branch without numbers).
void CheckHandedOut(db::TSqlConnection& db, const std::string& branch, const std::string& number) {
  const std::string digits = db::Trim(number);
  if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return;
  const auto last = db.Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = ?", {branch});
  const std::int64_t handedOut = last.empty() ? 0 : last[0][0].AsInt();
  if (std::stoll(digits) > handedOut)
    throw ENotAllowed("O número de pedido " + digits + " ainda não foi dado pelo servidor na filial " + branch +
                      "; peça um número novo. Nada foi gravado.");
}

using Key = RequestKey;

// The status texts of the window's catalogue, so a refusal reads as the window's would.
constexpr const char* kBackToPending = "Situação não pode voltar para Pendente.";
constexpr const char* kCancelledStays = "Situação está cancelada, não pode ser alterada.";
constexpr const char* kPendingInspections =
    "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas.";
constexpr const char* kNotConcludedOk = "Situação não pode ser Concluído Ok.";
constexpr const char* kNotConcludedNotOk = "Situação não pode ser Concluído Não Ok.";

bool Concluded(const std::string& status) { return status == "4" || status == "5"; }

// Applies the changes of one change packet of the request list, refusing any change whose row was
// changed or removed by someone else since the client read it.
class RequestSave {
 public:
  RequestSave(const CallContext& ctx, const db::DeltaPacket& delta, std::string branch, std::string number)
      : ctx_(ctx), db_(ctx.Db()), delta_(delta), branch_(std::move(branch)), number_(std::move(number)) {}

  // True once a change of this packet moved the request to "4" Concluído OK.
  bool ConcludedOk(const Key& key) const {
    return concludedOk_ && db::Trim(concludedKey_.branch) == db::Trim(key.branch) &&
           db::Trim(concludedKey_.number) == db::Trim(key.number);
  }

  void Apply(const db::RowChange& change) {
    switch (change.kind) {
      case db::ChangeKind::Insert: Insert(change.current); break;
      case db::ChangeKind::Modify: Modify(change.original, change.current); break;
      case db::ChangeKind::Delete: Delete(change.original); break;
    }
  }

  // The request the save is about: the key values beside the packet, else the packet's first row.
  Key Subject() const { return PacketRequest(delta_, {branch_, number_}); }

 private:
  const Variant& Field(const Row& row, const char* name) const { return fields_.Of(row, name); }
  const Variant& Field(const Row& row, const Column& c) const {
    return PacketFields::At(row, columnAt_[&c - kColumns]);
  }
  bool Carries(const char* name) const { return fields_.Carries(name); }
  bool Carries(const Column& c) const { return columnAt_[&c - kColumns] >= 0 || (IsSupplier(c) && carriesNumber_); }
  static bool IsSupplier(const Column& c) { return std::string_view(c.name) == "CDFORNECED"; }

  // A row's own key; the key values beside the packet when the row has none.
  Key KeyOf(const Row& row) const {
    Key key{Field(row, "CDFILIAL").AsString(), Field(row, "NRAUDITORIA").AsString()};
    if (db::Trim(key.branch).empty()) key.branch = branch_;
    if (db::Trim(key.number).empty()) key.number = number_;
    return OfSessionBranch(key);
  }

  // Rows of another branch than the session's are refused before anything is read of them.
  Key OfSessionBranch(Key key) const {
    if (db::Trim(key.branch) != ctx_.Branch())
      throw ENotAllowed("O pedido " + db::Trim(key.number) + " é da filial " + db::Trim(key.branch) +
                        ", não da filial da sessão (" + ctx_.Branch() + "); nada foi gravado.");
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
    return OfSessionBranch(key);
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
  // Whoever the packet names, a written operator column records the session's operator.
  std::optional<Variant> NewValue(const Column& c, const Row* original, const Row& current) const {
    if (IsSupplier(c)) return Supplier(original, current);
    if (std::string_view(c.name) == "CDOPEINCAUDI") {
      if (original && SameStored(Field(*original, c), Field(current, c), false)) return std::nullopt;
      return Variant(ctx_.Operator());
    }
    return ToStored(Field(current, c), c);
  }

  // The status rules of the request window, on the status a change leaves: from and to, and a
  // conclusion only as the request's inspections allow it.
  void CheckTransition(const Key& key, const std::string& from, const std::string& to) const {
    if (from != to && from != "1" && to == "1") throw ENotAllowed(kBackToPending);
    if (from == "3" && to != "3") throw ENotAllowed(kCancelledStays);
    if (!Concluded(to)) return;
    const db::VariantList k = {Variant(key.branch), Variant(key.number)};
    if (!db_.Query("SELECT 1 FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND IDINSPCONC = 'P'" +
                       FirstRows(db_),
                   k)
             .empty())
      throw ENotAllowed(kPendingInspections);
    const auto counts = db_.Query(
        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN IDINSPCONC = 'S' THEN 1 ELSE 0 END), 0)"
        " FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
        k)[0];
    const bool allOk = counts[0].AsInt() > 0 && counts[0].AsInt() == counts[1].AsInt();
    if (to == "4" && !allOk) throw ENotAllowed(kNotConcludedOk);
    if (to == "5" && allOk) throw ENotAllowed(kNotConcludedNotOk);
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
                            : SameStored(Field(original, c), stored[i], c.real);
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
    if (!IsBlank(Field(current, "IDSTATUSAUDI"))) {
      CheckStatus(Field(current, "IDSTATUSAUDI"));
      if (db::Trim(Field(current, "IDSTATUSAUDI").AsString()) != "1")
        throw ENotAllowed("Um pedido novo fica Pendente; o pedido " + db::Trim(key.number) + " não foi gravado.");
    }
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
    CheckHandedOut(db_, key.branch, key.number);
    db_.Execute("INSERT INTO AUDITORIA (" + columns + ") VALUES (" + Placeholders(values.size()) + ")", values);
  }

  void Modify(const Row& original, const Row& current) {
    const Key key = KeyOf(original);
    ctx_.RequireRight("CINS",
                      "Operador sem direito \"CINS\": o pedido " + db::Trim(key.number) + " não pode ser alterado.");
    const auto stored = Stored(key);
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    const std::string from = db::Trim((*stored)[kStatus].AsString());
    std::string to = from;
    std::string sets;
    db::VariantList values;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& c = kColumns[i];
      if (!Carries(c)) continue;
      auto v = NewValue(c, &original, current);
      if (!v || SameStored(*v, (*stored)[i], c.real)) continue;
      if (i == kStatus) {
        CheckStatus(*v);
        to = db::Trim(v->AsString());
      }
      if (std::string_view(c.name) == "DTINCLAUDIT" && v->IsNull())
        throw db::EDatabaseError("O pedido " + key.number + " não pode ficar sem data; nada foi gravado.");
      sets += std::string(sets.empty() ? "" : ", ") + c.name + " = ?";
      values.push_back(std::move(*v));
    }
    // The conclusion checks run on every save of a concluded request, as in the window.
    CheckTransition(key, from, to);
    if (sets.empty()) return;
    values.emplace_back(key.branch);
    values.emplace_back(key.number);
    db_.Execute("UPDATE AUDITORIA SET " + sets + " WHERE CDFILIAL = ? AND NRAUDITORIA = ?", values);
    if (to == "4" && from != "4") {
      concludedOk_ = true;
      concludedKey_ = key;
    }
  }

  void Delete(const Row& original) {
    const Key key = KeyOf(original);
    const auto stored = Stored(key);
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    if (Concluded(db::Trim((*stored)[kStatus].AsString())))
      throw ENotAllowed("O pedido " + db::Trim(key.number) + " está concluído e não pode ser excluído.");
    if (!IsBlank((*stored)[kOrder]))
      throw ENotAllowed("O pedido " + db::Trim(key.number) + " tem ordem de produção e não pode ser excluído.");
    // Its inspections and their items go with it.
    db_.Execute("DELETE FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {key.branch, key.number});
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
  // Where the packet holds each stored column, looked up once: every row compares and writes them all.
  const std::array<int, std::size(kColumns)> columnAt_ = [this] {
    std::array<int, std::size(kColumns)> at{};
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = fields_.IndexOf(kColumns[i].name);
    return at;
  }();
  const bool carriesNumber_ = fields_.Carries("NRINSJURFORN");
  std::string branch_, number_;
  bool concludedOk_ = false;
  Key concludedKey_;
};

// SetAuditoria(delta, branch, operator, product, lot, sub-lot, reference text, transfer flag, origin
// warehouse text, destination warehouse text, request number, no-stock text).
db::Variant SetAuditoria(CallContext& ctx, Args& args) {
  const db::DeltaPacket delta = args.Delta(0);
  RequestSave save(ctx, delta, args.Str(1), args.Str(10));
  for (const auto& change : delta.changes) save.Apply(change);
  if (args.Bool(7)) {
    const Key key = save.Subject();
    if (!save.ConcludedOk(key))
      throw ENotAllowed("A transferência de estoque só é feita quando o próprio envio conclui o pedido " +
                        db::Trim(key.number) + " como Concluído OK; nada foi gravado.");
    const auto stored = ctx.Db().Query(
        "SELECT CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, NRORDPROD FROM AUDITORIA"
        " WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
        {key.branch, key.number})[0];
    if (IsBlank(stored[1]) || !IsBlank(stored[3]))
      throw ENotAllowed("O pedido " + db::Trim(key.number) +
                        " não tem lote ou tem ordem de produção: não há transferência de estoque; nada foi gravado.");
    // The stored request decides what moves; arguments that name something else are refused.
    auto sameAsStored = [&](std::size_t arg, const Variant& value, const char* what) {
      if (!db::Trim(args.Str(arg)).empty() && db::Trim(args.Str(arg)) != db::Trim(value.AsString()))
        throw ENotAllowed(std::string("O ") + what + " " + db::Trim(args.Str(arg)) + " não é o do pedido " +
                          db::Trim(key.number) + "; nada foi gravado.");
    };
    sameAsStored(3, stored[0], "produto");
    sameAsStored(4, stored[1], "lote");
    sameAsStored(5, stored[2], "sub-lote");
    ConclusionTransfer t;
    t.branch = key.branch;
    t.number = key.number;
    t.operatorCode = ctx.Operator();
    t.moment = ctx.Now();
    t.product = stored[0].AsString();
    t.lot = stored[1].AsString();
    t.subLot = stored[2].AsString();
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
  auto last = db.Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = ?", {branch});
  if (last.empty()) db.Execute("INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES (?, 0)", {branch});
  std::int64_t next = (last.empty() ? 0 : last[0][0].AsInt()) + 1;
  if (!db.Query("SELECT 1 FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {branch, Pad(next, 10)}).empty()) {
    // Requests stored past the sequence (by another program): go on after the highest ten-digit number.
    const auto stored = db.Query(
        "SELECT NRAUDITORIA FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA BETWEEN '0000000000' AND '9999999999'"
        " ORDER BY NRAUDITORIA DESC",
        {branch});
    for (const auto& row : stored) {
      const std::string number = row[0].AsString();
      if (number.size() != 10 || number.find_first_not_of("0123456789") != std::string::npos) continue;
      next = std::max<std::int64_t>(next, std::stoll(number) + 1);
      break;
    }
  }
  if (next > kLastNumber) throw db::EDatabaseError("Os números de pedido da filial " + branch + " se esgotaram.");
  db.Execute("UPDATE SEQAUDITORIA SET NRULTAUDIT = ? WHERE CDFILIAL = ?", {Variant(next), branch});
  return Pad(next, 10);
}

void RegisterAuditoriaSaveOperations(OperationRegistry& registry) {
  registry.Register("SetAuditoria", "pssssssbssss", SetAuditoria, Access::Write, {.branch = 1, .operatorArg = 2});
  registry.Register("GetPrxAuditoria", "s", GetPrxAuditoria, Access::Write, {.branch = 0});
}

}  // namespace server
