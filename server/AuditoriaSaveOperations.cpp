#include "server/AuditoriaSaveOperations.h"

#include <algorithm>
#include <optional>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/FirstRows.h"
#include "server/PacketQuery.h"
#include "server/StockTransfer.h"
#include "platform/rules/StatusRules.h"
#include "server/InspectionVerdicts.h"
#include "server/RowSave.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

constexpr std::int64_t kLastNumber = 9999999999;  // ten digits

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

// The request table's write policy, column by column (docs/protocol.md, SetAuditoria). Joined names
// and the split fields (DATA, HORA, DATAPREVFIM, HORAPREVFIM, OP_SUBOP) are neither compared nor written.
constexpr const char* kRequestKey[] = {"CDFILIAL", "NRAUDITORIA"};
constexpr SavedColumn kRequestColumns[] = {
    {"IDORIGAUDIT", Write::Fixed, Kind::Text, 3},      // the origin, when made ("QUA" by default)
    {"IDSTATUSAUDI", Write::Checked, Kind::Text, 1},   // the status rules, on what the items give
    {"IDTPAUDITADO", Write::Checked, Kind::Text, 1},   // "M", "P", "E", "A" or none
    {"DTINCLAUDIT", Write::Checked, Kind::Moment},     // required
    {"DTFINPREVAUD", Write::Checked, Kind::Moment},    // later than the request's moment
    {"DTFINREALAUD", Write::Derived, Kind::Moment},    // concluded: its inspections' last conclusion, else now
    {"QTHRAUDIT", Write::Derived, Kind::Real},         // concluded: hours from the first start to the conclusion
    {"CDOPEINCAUDI", Write::Derived, Kind::Text, 12},  // the session's operator, when made
    {"DSREFEAUDIT", Write::Checked, Kind::Text, 60},   // required
    {"CDPRODUTO", Write::Fixed, Kind::Text, 10},       // a registered product, the lot's when there is one
    {"CDPRODANTE", Write::Checked, Kind::Text, 10},    // a registered product
    {"NRLOTEESTQ", Write::Fixed, Kind::Text, 20},      // a lot of the product in the session's branch
    {"NRSUBLOTE", Write::Fixed, Kind::Text, 4},        // a sub-lot of that lot
    {"CDFILIALNF", Write::Derived, Kind::Text, 4},     // the session's branch, when made
    {"NRORDPROD", Write::Fixed, Kind::Text, 10},       // a production order of the session's branch
    {"NRSUBORDPROD", Write::Fixed, Kind::Text, 1},     // a sub-order of that order
    {"CDETAPAPROD", Write::Fixed, Kind::Text, 10},     // a registered production step
    {"CDEQUIPPRO", Write::Checked, Kind::Text, 10},    // registered equipment
    {"VRAPRPRODAUD", Write::Fixed, Kind::Real},        // carried, not edited
    {"CDSETEXECAUD", Write::Checked, Kind::Text, 4},   // a registered sector
    {"CDFORNECED", Write::Checked, Kind::Text, 21},    // the supplier its registration number names
    {"IDLIBERAUDIT", Write::AsSent, Kind::Text, 1},    // the release flag
};
constexpr SavedTable kRequestTable{"AUDITORIA", kRequestKey, kRequestColumns};

using Key = RequestKey;

[[noreturn]] void Refuse(rules::StatusRefusal refusal) { throw ENotAllowed(std::string(rules::MessageText(refusal))); }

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
  Variant& At(Row& row, const char* column) const { return row[rows_.At(column)]; }
  const Variant& At(const Row& row, const char* column) const { return row[rows_.At(column)]; }
  std::string Text(const Row& row, const char* column) const { return db::Trim(At(row, column).AsString()); }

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
    if (!fields_.Carries("NRINSJURFORN")) return ToStored(code, false);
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

  // A code the save changes must be registered where the query looks (its parameters after the code).
  void Registered(const Row& next, const Row* stored, const char* column, const char* sql, const char* what,
                  db::VariantList more = {}) const {
    const std::string code = Text(next, column);
    if (code.empty() || (stored && SameStored(At(*stored, column), At(next, column), false))) return;
    db::VariantList params{Variant(code)};
    params.insert(params.end(), more.begin(), more.end());
    if (db_.Query(sql, params).empty())
      throw ENotAllowed(std::string(what) + " " + code + " não cadastrado" +
                        (more.empty() ? "" : " na filial " + ctx_.Branch()) + "; o pedido não foi gravado.");
  }

  // The checked columns of the row the save leaves; codes only where the save changes them.
  void Check(const Key& key, const Row* stored, const Row& next) const {
    const Variant branch(key.branch);
    if (At(next, "DTINCLAUDIT").IsNull())
      throw db::EDatabaseError("O pedido " + db::Trim(key.number) + " não tem data; nada foi gravado.");
    auto changed = [&](const char* c) { return !stored || !SameStored(At(*stored, c), At(next, c), true); };
    if (!At(next, "DTFINPREVAUD").IsNull() && At(next, "DTFINPREVAUD").AsFloat() <= At(next, "DTINCLAUDIT").AsFloat() &&
        (changed("DTFINPREVAUD") || changed("DTINCLAUDIT")))
      throw ENotAllowed("Dt. pedido deve ser menor que a Dt. previsão; o pedido não foi gravado.");
    if (Text(next, "DSREFEAUDIT").empty()) throw ENotAllowed("Descrição deve ser informada; o pedido não foi gravado.");
    const std::string process = Text(next, "IDTPAUDITADO");
    if (!process.empty() && (process.size() > 1 || std::string_view("MPEA").find(process) == std::string_view::npos))
      throw ENotAllowed("Processo \"" + process + "\" inválido (use M, P, E ou A); o pedido não foi gravado.");
    Registered(next, stored, "CDPRODUTO", "SELECT 1 FROM PRODUTO WHERE CDPRODUTO = ?", "Produto");
    Registered(next, stored, "CDPRODANTE", "SELECT 1 FROM PRODUTO WHERE CDPRODUTO = ?", "Produto");
    Registered(next, stored, "CDEQUIPPRO", "SELECT 1 FROM EQUIPAPROD WHERE CDEQUIPPRO = ?", "Equipamento");
    Registered(next, stored, "CDSETEXECAUD", "SELECT 1 FROM SETOR WHERE CDSETOR = ?", "Setor");
    Registered(next, stored, "CDETAPAPROD", "SELECT 1 FROM ETAPAPROD WHERE CDETAPAPROD = ?", "Etapa de produção");
    Registered(next, stored, "NRORDPROD", "SELECT 1 FROM ORDPROD WHERE NRORDPROD = ? AND CDFILIAL = ?",
               "Ordem de produção", {branch});
    Registered(next, stored, "NRSUBORDPROD",
               "SELECT 1 FROM SUBORDPROD WHERE NRSUBORDPROD = ? AND CDFILIAL = ? AND NRORDPROD = ?",
               "Sub-ordem de produção", {branch, At(next, "NRORDPROD")});
    if (Text(next, "NRLOTEESTQ").empty()) return;
    if (Text(next, "CDPRODUTO").empty()) throw ENotAllowed("Produto deve ser informado; o pedido não foi gravado.");
    Registered(next, stored, "NRLOTEESTQ",
               "SELECT 1 FROM LOTEESTQ WHERE NRLOTEESTQ = ? AND CDFILIAL = ? AND CDPRODUTO = ?", "Lote do produto",
               {branch, At(next, "CDPRODUTO")});
    Registered(next, stored, "NRSUBLOTE",
               "SELECT 1 FROM SUBLOTE WHERE NRSUBLOTE = ? AND CDFILIAL = ? AND NRLOTEESTQ = ? AND CDPRODUTO = ?",
               "Sub-lote", {branch, At(next, "NRLOTEESTQ"), At(next, "CDPRODUTO")});
  }

  // The status rules on what the request's inspections and their items say.
  void CheckStatus(const Key& key, rules::Saving saving, const std::string& from, const std::string& to) const {
    if (!rules::IsStatus(to))
      throw db::EDatabaseError("Situação do pedido inválida: \"" + to + "\"; o pedido não foi gravado.");
    std::optional<RequestVerdict> verdict;
    auto facts = [&]() -> const RequestVerdict& {
      if (!verdict) verdict = RequestVerdictOf(InspectionVerdicts(db_, key.branch, key.number));
      return *verdict;
    };
    if (const auto refusal = rules::CheckStatus(
            saving, from, to, {[&] { return facts().anyPending; }, [&] { return facts().allAccepted; }}))
      Refuse(*refusal);
  }

  // A concluded request takes its conclusion and time spent from its inspections, as the window does.
  void DeriveConclusion(const Key& key, Row& next) const {
    if (!rules::IsConcluded(Text(next, "IDSTATUSAUDI"))) return;
    const auto dates = db_.Query(kInspectionDatesSql, {key.branch, key.number})[0];
    if (dates[0].IsNull() && ctx_.Now() == 0) return;
    const double conclusion = dates[0].IsNull() ? db::ToTheMinute(ctx_.Now()) : dates[0].AsFloat();
    At(next, "DTFINREALAUD") = Variant(conclusion);
    At(next, "QTHRAUDIT") =
        dates[1].IsNull() ? Variant() : Variant(db::HoursToTheMinute(dates[1].AsFloat(), conclusion));
  }

  std::string Fixed(const Key& key, const SavedColumn& c) const {
    return "O campo " + std::string(c.name) + " do pedido " + db::Trim(key.number) +
           " é dado quando o pedido é incluído e não muda; nada foi gravado.";
  }

  [[noreturn]] static void Gone(const Key& key) {
    throw db::EDatabaseError("O pedido " + key.number + " foi excluído por outro usuário. Atualize a lista.");
  }

  // Every stored column the client read must still hold what it read; the supplier is compared by its
  // registration number, which is what the client shows and keeps.
  void CheckUnchanged(const Key& key, const Row& original, const Row& stored) const {
    const std::size_t supplier = rows_.At("CDFORNECED");
    rows_.CheckUnchanged(
        original, stored,
        "O pedido " + key.number + " foi alterado por outro usuário. Atualize a lista e tente de novo.",
        [&](std::size_t i) -> std::optional<bool> {
          if (i != supplier || !fields_.Carries("NRINSJURFORN")) return std::nullopt;
          return db::TrimRight(Field(original, "NRINSJURFORN").AsString()) == SupplierNumber(stored[i]);
        });
  }

  Row NextRow(const Key& key, const Row* stored, const Row* original, const Row& current) const {
    Row next = rows_.Next(stored, current, [&](const SavedColumn& c) { return Fixed(key, c); });
    if (rows_.Carries(rows_.At("CDFORNECED")) || fields_.Carries("NRINSJURFORN")) {
      auto v = Supplier(original, current);
      At(next, "CDFORNECED") = v ? *v : stored ? At(*stored, "CDFORNECED") : Variant();
    }
    return next;
  }

  void Insert(const Row& current) {
    const Key key = InsertKey(current);
    CheckBranch(db_, key.branch);
    if (rows_.Read({key.branch, key.number}))
      throw db::EDatabaseError("O pedido " + key.number + " já existe na filial " + key.branch + ".");
    Row next = NextRow(key, nullptr, nullptr, current);
    // Columns without a value are left out, so the table's defaults (origin, status) apply.
    const std::string status = Text(next, "IDSTATUSAUDI");
    CheckStatus(key, rules::Saving::New, {}, status.empty() ? "1" : status);
    Check(key, nullptr, next);
    At(next, "CDOPEINCAUDI") = Variant(ctx_.Operator());
    At(next, "CDFILIALNF") = Variant(key.branch);
    CheckHandedOut(db_, key.branch, key.number);
    rows_.Insert({key.branch, key.number}, next);
  }

  void Modify(const Row& original, const Row& current) {
    const Key key = KeyOf(original);
    ctx_.RequireRight("CINS",
                      "Operador sem direito \"CINS\": o pedido " + db::Trim(key.number) + " não pode ser alterado.");
    const auto stored = rows_.Read({key.branch, key.number});
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    Row next = NextRow(key, &*stored, &original, current);
    const std::string from = Text(*stored, "IDSTATUSAUDI"), to = Text(next, "IDSTATUSAUDI");
    // The conclusion checks run on every save of a concluded request, as in the window.
    CheckStatus(key, rules::Saving::Existing, from, to);
    Check(key, &*stored, next);
    DeriveConclusion(key, next);
    rows_.Update({key.branch, key.number}, *stored, next);
    if (to == "4" && from != "4") {
      concludedOk_ = true;
      concludedKey_ = key;
    }
  }

  void Delete(const Row& original) {
    const Key key = KeyOf(original);
    const auto stored = rows_.Read({key.branch, key.number});
    if (!stored) Gone(key);
    CheckUnchanged(key, original, *stored);
    if (rules::IsConcluded(Text(*stored, "IDSTATUSAUDI")))
      throw ENotAllowed("O pedido " + db::Trim(key.number) + " está concluído e não pode ser excluído.");
    if (!Text(*stored, "NRORDPROD").empty())
      throw ENotAllowed("O pedido " + db::Trim(key.number) + " tem ordem de produção e não pode ser excluído.");
    // Its inspections and their items go with it.
    rows_.Delete({key.branch, key.number});
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
  const RowSave rows_{db_, kRequestTable, fields_};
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
