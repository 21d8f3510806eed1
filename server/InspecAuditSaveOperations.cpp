#include "server/InspecAuditSaveOperations.h"

#include <optional>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/InspecAuditLoadOperations.h"
#include "server/PacketQuery.h"
#include "server/RequestInspectionRows.h"
#include "platform/rules/InspectionRules.h"
#include "platform/rules/StatusRules.h"
#include "server/InspectionVerdicts.h"
#include "server/RowSave.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

// The request inspection table's write policy, column by column (docs/protocol.md, SetInspecAudit).
// Joined names (CDARVINSPEC, NMINSPECAO, NMOPERADOR) and the client's TEMPO are neither compared nor written.
constexpr const char* kInspectionKey[] = {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI"};
constexpr SavedColumn kInspectionColumns[] = {
    {"CDINSPECAO", Write::Fixed, Kind::Text, 10},      // a registered inspection, when the row is made
    {"DSINSPECAUDI", Write::AsSent, Kind::Text, 60},   // the free description
    {"IDNOVAAMOSTR", Write::AsSent, Kind::Text, 1},    // the new-sample flag
    {"DTINIRINSAUD", Write::Checked, Kind::Moment},    // not before the request, not past the server's clock
    {"DTFINRINSAUD", Write::Checked, Kind::Moment},    // with a start, not before it, not past the server's clock
    {"IDINSPCONC", Write::Verdict, Kind::Text, 1},     // "P" without a conclusion, else what its items give
    {"QTHRINSAUD", Write::Derived, Kind::Real},        // hours from start to conclusion, to the minute
    {"CDOPECONCINS", Write::Derived, Kind::Text, 12},  // the session's operator when it concludes; none while open
    {"CDOPERADOR", Write::Derived, Kind::Text, 12},    // the session's operator when the row is made
};
constexpr SavedTable kInspectionTable{"INSPECAUDIT", kInspectionKey, kInspectionColumns};

struct Key {
  std::string branch, request, number;
  db::VariantList Values() const { return {branch, request, number}; }
};

// Applies one change packet of a request's inspections, refusing any change whose row was changed or
// removed by someone else since the client read it, any change of a cancelled request's inspections, and
// a conclusion situation its items do not give.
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
  Variant& At(Row& row, const char* column) const { return row[rows_.At(column)]; }
  const Variant& At(const Row& row, const char* column) const { return row[rows_.At(column)]; }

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

  // The request's moment; refused when it is not stored or is cancelled: a cancelled request's
  // inspections stay as they are.
  Variant RequestMoment(const Key& key) const {
    const auto rows =
        db_.Query("SELECT IDSTATUSAUDI, DTINCLAUDIT FROM AUDITORIA WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
                  {key.branch, key.request});
    if (rows.empty())
      throw db::EDatabaseError("O pedido " + key.request + " não existe na filial " + key.branch +
                               "; a inspeção não foi gravada.");
    if (rules::IsCancelled(db::Trim(rows[0][0].AsString())))
      throw ENotAllowed("O pedido " + db::Trim(key.request) +
                        " está cancelado: suas inspeções não podem ser incluídas, alteradas nem excluídas." +
                        " A inspeção não foi gravada.");
    return rows[0][1];
  }

  // The save every item save makes, which needs no right: the inspection back to pending (no
  // conclusion), its start set when it had none; the rest follows from that (situation "P", no
  // concluding operator, the time spent).
  bool Reopens(const Row& stored, const Row& next) const {
    if (!At(next, "DTFINRINSAUD").IsNull()) return false;
    for (std::size_t i = 0; i < std::size(kInspectionColumns); ++i) {
      const SavedColumn& c = kInspectionColumns[i];
      if (c.write == Write::Derived || c.write == Write::Verdict ||
          SameStored(next[i], stored[i], c.kind != Kind::Text))
        continue;
      const std::string_view name = c.name;
      if (!(name == "DTFINRINSAUD" || (name == "DTINIRINSAUD" && stored[i].IsNull()))) return false;
    }
    return true;
  }

  // A packet that changes nothing the client writes, nor the situation it holds: a save of what is stored.
  bool SameRow(const Row& stored, const Row& next, const Row& current) const {
    for (std::size_t i = 0; i < std::size(kInspectionColumns); ++i)
      if (kInspectionColumns[i].write != Write::Derived && kInspectionColumns[i].write != Write::Verdict &&
          !SameStored(next[i], stored[i], kInspectionColumns[i].kind != Kind::Text))
        return false;
    const std::size_t verdict = rows_.At("IDINSPCONC");
    return !rows_.Carries(verdict) || SameStored(rows_.Sent(current, verdict), stored[verdict], false);
  }

  static std::string Name(const Key& key) { return "A inspeção " + key.number + " do pedido " + key.request; }

  // The stored row a modify or delete is about, as the client read it.
  Row CheckedStored(const Key& key, const Row& original) const {
    auto stored = rows_.Read(key.Values());
    if (!stored) throw db::EDatabaseError(Name(key) + " foi excluída por outro usuário. Atualize a lista.");
    rows_.CheckUnchanged(original, *stored,
                         Name(key) + " foi alterada por outro usuário. Atualize a lista e tente de novo.");
    return std::move(*stored);
  }

  // The row a change leaves, before its checks: a moment the client named as left empty, or the empty
  // day count 0, is no moment.
  Row NextRow(const Key& key, const Row* stored, const Row& current) const {
    Row next = rows_.Next(stored, current, [&](const SavedColumn&) {
      return Name(key) + " não pode trocar de inspeção; inclua uma nova.";
    });
    for (const char* moment : {"DTINIRINSAUD", "DTFINRINSAUD"}) {
      Variant& v = At(next, moment);
      if (!v.IsNull() && (v.AsFloat() == 0 || emptyStart_ == moment || emptyEnd_ == moment)) v = Variant();
    }
    return next;
  }

  // The moments' rules, checked where the save changes them.
  void CheckMoments(const Key& key, const Row* stored, const Row& next, const Variant& requestMoment) const {
    const Variant &start = At(next, "DTINIRINSAUD"), &end = At(next, "DTFINRINSAUD");
    auto changed = [&](const char* c) { return !stored || !SameStored(At(*stored, c), At(next, c), true); };
    auto refuse = [&](const std::string& why) { throw ENotAllowed(Name(key) + ": " + why + " Nada foi gravado."); };
    if (!end.IsNull() && start.IsNull()) refuse("Dt. início deve ser informado.");
    if (!end.IsNull() && start.AsFloat() > end.AsFloat())
      refuse("Data de início deve ser menor ou igual a data de conclusão.");
    if (changed("DTINIRINSAUD") && !start.IsNull() && !requestMoment.IsNull() &&
        start.AsFloat() < requestMoment.AsFloat() - 1e-8)
      refuse("Data início deve ser maior ou igual a data do pedido.");
    const double now = ctx_.Now();
    for (const char* c : {"DTINIRINSAUD", "DTFINRINSAUD"})
      if (now != 0 && changed(c) && !At(next, c).IsNull() && rules::PastServerClock(At(next, c).AsFloat(), now))
        refuse(std::string(c == std::string_view("DTINIRINSAUD") ? "o início" : "a conclusão") +
               " não pode ser depois do momento atual do servidor.");
  }

  // The derived columns and the verdict: the conclusion situation is "P" while there is no conclusion,
  // else what the stored items give; a sent one that disagrees is refused, naming the item.
  void Derive(const Key& key, const Row* stored, Row& next, const Row& current) const {
    const Variant &start = At(next, "DTINIRINSAUD"), &end = At(next, "DTFINRINSAUD");
    std::string situation = "P";
    if (!end.IsNull()) {
      const auto own = InspectionVerdictOf(db_, key.branch, key.request, key.number);
      if (!own || !own->fromItems) {
        const auto pending = ItemNamed(db_, key.branch, key.request, key.number, "P");
        throw ENotAllowed(Name(key) + " não pode ser concluída: " +
                          (pending ? "o item " + *pending + " não foi realizado." : "ela não tem itens.") +
                          " Nada foi gravado.");
      }
      situation = *own->fromItems;
    }
    const std::size_t verdict = rows_.At("IDINSPCONC");
    const std::string sent = db::Trim(rows_.Sent(current, verdict).AsString());
    if (rows_.Carries(verdict) && sent != situation) {
      const auto notAccepted = ItemNamed(db_, key.branch, key.request, key.number, "N");
      const auto pending = ItemNamed(db_, key.branch, key.request, key.number, "P");
      const std::string why = situation == "N" && notAccepted ? "o item " + *notAccepted + " não foi aceito"
                              : pending                       ? "o item " + *pending + " não foi realizado"
                              : situation == "P"              ? "ela não tem data de conclusão"
                                                              : "seus itens a concluem como \"" + situation + "\"";
      throw ENotAllowed(Name(key) + " não pode ficar \"" + sent + "\": " + why + ". Nada foi gravado.");
    }
    At(next, "IDINSPCONC") = Variant(situation);
    At(next, "QTHRINSAUD") =
        Variant(start.IsNull() || end.IsNull() ? 0.0 : db::HoursToTheMinute(start.AsFloat(), end.AsFloat()));
    const bool concludes = !end.IsNull() && (!stored || !SameStored(At(*stored, "DTFINRINSAUD"), end, true));
    if (end.IsNull()) At(next, "CDOPECONCINS") = Variant();
    else if (concludes) At(next, "CDOPECONCINS") = Variant(ctx_.Operator());
    if (!stored) At(next, "CDOPERADOR") = Variant(ctx_.Operator());
  }

  void Insert(const Row& current) {
    // A new row is numbered here; the key beside the packet names its request.
    Key key{subject_.branch, subject_.request, {}};
    if (db::Trim(key.branch).empty()) key.branch = Field(current, "CDFILIAL").AsString();
    if (db::Trim(key.request).empty()) key.request = Field(current, "NRAUDITORIA").AsString();
    OfSessionBranch(key);
    ctx_.RequireRight(
        "CINS", "Operador sem direito \"CINS\": a inspeção não foi incluída no pedido " + db::Trim(key.request) + ".");
    const Variant requestMoment = RequestMoment(key);
    Row next = NextRow(key, nullptr, current);
    const std::string inspection = db::Trim(At(next, "CDINSPECAO").AsString());
    if (inspection.empty()) throw db::EDatabaseError("A inspeção nova não tem inspeção; nada foi gravado.");
    At(next, "CDINSPECAO") = Variant(inspection);
    CheckInspectionRegistered(db_, inspection);
    CheckMoments(key, nullptr, next, requestMoment);
    key.number = NextInspectionNumber(db_, key.branch, key.request);
    // Made open: its items are made with it, all pending, so it cannot be concluded yet.
    const Variant end = At(next, "DTFINRINSAUD");
    At(next, "DTFINRINSAUD") = Variant();
    Derive(key, nullptr, next, current);
    rows_.Insert(key.Values(), next);
    AddInspectionItems(db_, key.branch, key.request, key.number, inspection, &plan_);
    if (!end.IsNull()) {
      const Row made = next;
      At(next, "DTFINRINSAUD") = end;
      Derive(key, &made, next, current);
      rows_.Update(key.Values(), made, next);
    }
  }

  void Modify(const Row& original, const Row& current) {
    const Key key = KeyOf(original);
    const Variant requestMoment = RequestMoment(key);
    const Row stored = CheckedStored(key, original);
    Row next = NextRow(key, &stored, current);
    if (!Reopens(stored, next) && !SameRow(stored, next, current))
      ctx_.RequireRight("CINS", "Operador sem direito \"CINS\": " + Name(key) + " não foi alterada.");
    CheckMoments(key, &stored, next, requestMoment);
    Derive(key, &stored, next, current);
    rows_.Update(key.Values(), stored, next);
  }

  void Delete(const Row& original) {
    const Key key = KeyOf(original);
    RequestMoment(key);
    CheckedStored(key, original);
    const db::VariantList k = key.Values();
    db_.Execute("DELETE FROM ITEMINSAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ?", k);
    rows_.Delete(k);
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
  const RowSave rows_{db_, kInspectionTable, fields_};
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
