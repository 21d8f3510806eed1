#include "server/InspecAuditSaveOperations.h"

#include <optional>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/InspecAuditLoadOperations.h"
#include "server/PacketQuery.h"
#include "server/RequestInspectionRows.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

// The stored columns of a request inspection besides its key, as the change packet names them. Joined
// names (CDARVINSPEC, NMINSPECAO, NMOPERADOR) and the client's TEMPO are neither compared nor written.
using Column = StoredColumn;
constexpr Column kColumns[] = {
    {"CDINSPECAO", false},        {"DSINSPECAUDI", false},      {"IDNOVAAMOSTR", false},
    {"DTINIRINSAUD", true, true}, {"DTFINRINSAUD", true, true}, {"IDINSPCONC", false},
    {"QTHRINSAUD", true},         {"CDOPECONCINS", false},      {"CDOPERADOR", false},
};

struct Key {
  std::string branch, request, number;
};

// Applies one change packet of a request's inspections, refusing any change whose row was changed or
// removed by someone else since the client read it.
class InspectionSave {
 public:
  InspectionSave(const CallContext& ctx, const db::DeltaPacket& delta, Key subject, SamplingLabels plan,
                 std::string emptyStart, std::string emptyEnd)
      : ctx_(ctx),
        db_(ctx.Db()),
        delta_(delta),
        subject_(std::move(subject)),
        plan_(std::move(plan)),
        emptyStart_(db::Trim(emptyStart)),
        emptyEnd_(db::Trim(emptyEnd)) {}

  void Apply(const db::RowChange& change) {
    switch (change.kind) {
      case db::ChangeKind::Insert: Insert(change.current); break;
      case db::ChangeKind::Modify: Modify(change.original, change.current); break;
      case db::ChangeKind::Delete: Delete(change.original); break;
    }
  }

  // The request whose list the call answers: the one named beside the packet, else the first row's.
  Key Subject() const {
    const RequestKey request = PacketRequest(delta_, {subject_.branch, subject_.request});
    return {request.branch, request.number, subject_.number};
  }

 private:
  const Variant& Field(const Row& row, const char* name) const { return fields_.Of(row, name); }
  bool Carries(const char* name) const { return fields_.Carries(name); }

  // The value to store: a moment the client named as left empty, or the empty day count 0, is no moment.
  // A written operator column records the session's operator.
  Variant NewValue(const Column& c, const Row& current) const {
    Variant v = ToStored(Field(current, c.name), c);
    if (c.moment && (v.IsNull() || v.AsFloat() == 0 || emptyStart_ == c.name || emptyEnd_ == c.name)) return {};
    if (IsOperator(c) && !IsBlank(v)) return Variant(ctx_.Operator());
    return v;
  }
  static bool IsOperator(const Column& c) {
    return std::string_view(c.name) == "CDOPECONCINS" || std::string_view(c.name) == "CDOPERADOR";
  }

  Key KeyOf(const Row& row) const {
    Key key{Field(row, "CDFILIAL").AsString(), Field(row, "NRAUDITORIA").AsString(),
            Field(row, "NRINSPECAUDI").AsString()};
    if (db::Trim(key.branch).empty()) key.branch = subject_.branch;
    if (db::Trim(key.request).empty()) key.request = subject_.request;
    return OfSessionBranch(key);
  }

  // Rows of another branch than the session's are refused before anything is read of them.
  Key OfSessionBranch(Key key) const {
    if (db::Trim(key.branch) != ctx_.Branch())
      throw ENotAllowed("O pedido " + db::Trim(key.request) + " é da filial " + db::Trim(key.branch) +
                        ", não da filial da sessão (" + ctx_.Branch() + "); a inspeção não foi gravada.");
    return key;
  }

  // The save every item save makes, which needs no right: the inspection back to pending, its start
  // set when it had none, its conclusion cleared; nothing else but the time spent changes.
  static bool Reopens(const std::vector<std::pair<const Column*, Variant>>& changes, const Row& stored) {
    for (const auto& [c, v] : changes) {
      const std::string_view name = c->name;
      const bool allowed = (name == "DTINIRINSAUD" && stored[static_cast<std::size_t>(c - kColumns)].IsNull()) ||
                           (name == "DTFINRINSAUD" && v.IsNull()) ||
                           (name == "IDINSPCONC" && db::Trim(v.AsString()) == "P") ||
                           (name == "CDOPECONCINS" && v.IsNull()) || name == "QTHRINSAUD";
      if (!allowed) return false;
    }
    return true;
  }

  static const std::string& SelectStored() {
    static const std::string sql = "SELECT " + ColumnList(kColumns) +
                                   " FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ?";
    return sql;
  }

  std::optional<Row> Stored(const Key& key) const {
    auto rows = db_.Query(SelectStored(), {key.branch, key.request, key.number});
    if (rows.empty()) return std::nullopt;
    return std::move(rows[0]);
  }

  static std::string Name(const Key& key) { return "A inspeção " + key.number + " do pedido " + key.request; }

  // Every stored column the client read must still hold what it read.
  void CheckUnchanged(const Key& key, const Row& original, const Row& stored) const {
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& c = kColumns[i];
      if (Carries(c.name) && !SameStored(Field(original, c.name), stored[i], c.real))
        throw db::EDatabaseError(Name(key) + " foi alterada por outro usuário. Atualize a lista e tente de novo.");
    }
  }

  Row CheckedStored(const Key& key, const Row& original) const {
    auto stored = Stored(key);
    if (!stored) throw db::EDatabaseError(Name(key) + " foi excluída por outro usuário. Atualize a lista.");
    CheckUnchanged(key, original, *stored);
    return std::move(*stored);
  }

  void Insert(const Row& current) {
    // A new row is numbered here; the key beside the packet names its request.
    Key key{subject_.branch, subject_.request, {}};
    if (db::Trim(key.branch).empty()) key.branch = Field(current, "CDFILIAL").AsString();
    if (db::Trim(key.request).empty()) key.request = Field(current, "NRAUDITORIA").AsString();
    OfSessionBranch(key);
    ctx_.RequireRight(
        "CINS", "Operador sem direito \"CINS\": a inspeção não foi incluída no pedido " + db::Trim(key.request) + ".");
    if (db_.Query("SELECT 1 FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?", {key.branch, key.request}).empty())
      throw db::EDatabaseError("O pedido " + key.request + " não existe na filial " + key.branch +
                               "; a inspeção não foi gravada.");
    const std::string inspection = db::Trim(Field(current, "CDINSPECAO").AsString());
    if (inspection.empty()) throw db::EDatabaseError("A inspeção nova não tem inspeção; nada foi gravado.");
    CheckInspectionRegistered(db_, inspection);
    key.number = NextInspectionNumber(db_, key.branch, key.request);
    std::string columns = "CDFILIAL, NRAUDITORIA, NRINSPECAUDI";
    db::VariantList values = {Variant(key.branch), Variant(key.request), Variant(key.number)};
    for (const Column& c : kColumns) {
      if (!Carries(c.name)) continue;
      Variant v = std::string_view(c.name) == "CDINSPECAO" ? Variant(inspection) : NewValue(c, current);
      if (v.IsNull()) continue;
      columns += std::string(", ") + c.name;
      values.push_back(std::move(v));
    }
    db_.Execute("INSERT INTO INSPECAUDIT (" + columns + ") VALUES (" + Placeholders(values.size()) + ")", values);
    AddInspectionItems(db_, key.branch, key.request, key.number, inspection, &plan_);
  }

  void Modify(const Row& original, const Row& current) {
    const Key key = KeyOf(original);
    const Row stored = CheckedStored(key, original);
    std::vector<std::pair<const Column*, Variant>> changes;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& c = kColumns[i];
      if (!Carries(c.name)) continue;
      Variant v = NewValue(c, current);
      if (SameStored(v, stored[i], c.real)) continue;
      // Its items were made for its inspection.
      if (std::string_view(c.name) == "CDINSPECAO")
        throw db::EDatabaseError(Name(key) + " não pode trocar de inspeção; inclua uma nova.");
      changes.emplace_back(&c, std::move(v));
    }
    if (changes.empty()) return;
    if (!Reopens(changes, stored))
      ctx_.RequireRight("CINS", "Operador sem direito \"CINS\": " + Name(key) + " não foi alterada.");
    std::string sets;
    db::VariantList values;
    for (auto& [c, v] : changes) {
      sets += std::string(sets.empty() ? "" : ", ") + c->name + " = ?";
      values.push_back(std::move(v));
    }
    values.emplace_back(key.branch);
    values.emplace_back(key.request);
    values.emplace_back(key.number);
    db_.Execute("UPDATE INSPECAUDIT SET " + sets + " WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ?",
                values);
  }

  void Delete(const Row& original) {
    const Key key = KeyOf(original);
    CheckedStored(key, original);
    const db::VariantList k = {Variant(key.branch), Variant(key.request), Variant(key.number)};
    db_.Execute("DELETE FROM ITEMINSAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ?", k);
    db_.Execute("DELETE FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ?", k);
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
  Key subject_;
  SamplingLabels plan_;
  std::string emptyStart_, emptyEnd_;
};

// SetInspecAudit(delta, samples label, accepted label, product, lot, lot quantity, branch, request,
// name of the start field when empty, name of the conclusion field when empty). The delete form sends
// empty texts and 0.
db::Variant SetInspecAudit(CallContext& ctx, Args& args) {
  const db::DeltaPacket delta = args.Delta(0);
  SamplingLabels plan{args.Str(1), args.Str(2), args.Str(4), args.Float(5)};
  InspectionSave save(ctx, delta, Key{args.Str(6), args.Str(7), {}}, std::move(plan), args.Str(8), args.Str(9));
  for (const auto& change : delta.changes) save.Apply(change);
  const Key subject = save.Subject();
  return InspecAuditList(ctx.Db(), subject.branch, subject.request);
}

}  // namespace

void RegisterInspecAuditSaveOperations(OperationRegistry& registry) {
  registry.Register("SetInspecAudit", "pssssfssss", SetInspecAudit, Access::Write, {.branch = 6});
}

}  // namespace server
