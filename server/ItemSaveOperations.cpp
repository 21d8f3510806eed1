#include "server/ItemSaveOperations.h"

#include <cstdlib>
#include <optional>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/PacketQuery.h"
#include "platform/rules/StatusRules.h"
#include "server/ItemAcceptance.h"
#include "server/RowSave.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

// The item table's write policy, column by column (docs/protocol.md, SetItemInsAudit). Names, answer
// type, sample type, description, score and range come from joins and are neither compared nor written.
constexpr const char* kItemKey[] = {"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI", "CDINSPECAO"};
constexpr SavedColumn kItemColumns[] = {
    {"CDRESPINSPEC", Write::Checked, Kind::Text, 5},  // an answer of the item's inspection
    {"CDOPERADOR", Write::Checked, Kind::Text, 12},   // a registered operator: who answered, as chosen
    {"IDOPCACEITIN", Write::Verdict, Kind::Text, 1},  // what the answer gives, judged as the items tab does
    {"VRRESPINSAUD", Write::AsSent, Kind::Real},      // the measured value or the count
    {"DSOBSINSAUDI", Write::AsSent, Kind::Text, 80},  // the informed text
    {"DSLIMIINSP", Write::Derived, Kind::Text, 50},   // a new item's own, else its inspection's
};
constexpr SavedTable kItemTable{"ITEMINSAUDIT", kItemKey, kItemColumns};

struct ItemKey {
  std::string branch, request, number, inspection;
  bool operator==(const ItemKey&) const = default;
  db::VariantList Values() const { return {branch, request, number, inspection}; }
};

// Applies the changes of one change packet of the item grid, refusing any change whose row was changed
// or removed by someone else since the client read it, any item of a request inspection that is not
// stored or of an inspection that does not lie directly under the request inspection's, any item of a
// cancelled request, and an acceptance its answer does not give.
class ItemSave {
 public:
  ItemSave(const CallContext& ctx, const db::DeltaPacket& delta) : ctx_(ctx), db_(ctx.Db()), delta_(delta) {}

  void Apply(const db::RowChange& change) {
    switch (change.kind) {
      case db::ChangeKind::Insert: Insert(change.current); break;
      case db::ChangeKind::Modify: Modify(change.original, change.current); break;
      case db::ChangeKind::Delete: Delete(change.original); break;
    }
  }

 private:
  const Variant& Field(const Row& row, const char* name) const { return fields_.Of(row, name); }

  ItemKey KeyOf(const Row& row) const {
    ItemKey key{db::TrimRight(Field(row, "CDFILIAL").AsString()), db::TrimRight(Field(row, "NRAUDITORIA").AsString()),
                db::TrimRight(Field(row, "NRINSPECAUDI").AsString()),
                db::TrimRight(Field(row, "CDINSPECAO").AsString())};
    if (db::Trim(key.branch).empty() || db::Trim(key.request).empty() || db::Trim(key.number).empty() ||
        db::Trim(key.inspection).empty())
      throw db::EDatabaseError(
          "O item não traz filial, pedido, inspeção do pedido e inspeção; o item não foi gravado.");
    if (db::Trim(key.branch) != ctx_.Branch())
      throw ENotAllowed("O item do pedido " + key.request + " é da filial " + key.branch +
                        ", não da filial da sessão (" + ctx_.Branch() + "); o item não foi gravado.");
    return key;
  }

  // "Umidade (%)": the name of the item's inspection, or its code when it is not registered.
  std::string InspectionName(const ItemKey& key) const {
    const auto rows = db_.Query("SELECT NMINSPECAO FROM INSPECAO WHERE CDINSPECAO = ?", {key.inspection});
    return "\"" + (rows.empty() ? key.inspection : rows[0][0].AsString()) + "\"";
  }
  // "Umidade (%)" da inspeção 001 do pedido 0000000003: how a message names the item.
  std::string Named(const ItemKey& key) const {
    return InspectionName(key) + " da inspeção " + key.number + " do pedido " + key.request;
  }

  // The request inspection's own inspection: tree code, level and origin. Refused when it is not
  // stored, or when its request is cancelled: a cancelled request's items stay as they are.
  Row RequestInspection(const ItemKey& key) const {
    auto rows = db_.Query(
        "SELECT I.CDARVINSPEC, I.CDNVINSPECAO, I.IDORIGINSPEC, A.IDSTATUSAUDI FROM INSPECAUDIT IA"
        " JOIN INSPECAO I ON I.CDINSPECAO = IA.CDINSPECAO"
        " JOIN AUDITORIA A ON A.CDFILIAL = IA.CDFILIAL AND A.NRAUDITORIA = IA.NRAUDITORIA"
        " WHERE IA.CDFILIAL = ? AND IA.NRAUDITORIA = ? AND IA.NRINSPECAUDI = ?",
        {key.branch, key.request, key.number});
    if (rows.empty())
      throw db::EDatabaseError("A inspeção " + key.number + " do pedido " + key.request +
                               " não existe; atualize a lista. O item não foi gravado.");
    if (rules::IsCancelled(db::Trim(rows[0][3].AsString())))
      throw ENotAllowed("O pedido " + key.request + " está cancelado: seus itens não podem ser incluídos, alterados" +
                        " nem excluídos. O item não foi gravado.");
    return std::move(rows[0]);
  }

  // The inspection of a new item must be registered and lie at the level right below the request
  // inspection's, under its tree code; answers its limit description.
  Variant CheckPlace(const ItemKey& key) const {
    const Row parent = RequestInspection(key);
    const auto rows =
        db_.Query("SELECT CDARVINSPEC, CDNVINSPECAO, IDORIGINSPEC, DSLIMIINSP FROM INSPECAO WHERE CDINSPECAO = ?",
                  {key.inspection});
    if (rows.empty())
      throw db::EDatabaseError("Inspeção " + key.inspection + " não cadastrada; o item não foi gravado.");
    const Row& own = rows[0];
    const std::string tree = own[0].AsString(), parentTree = parent[0].AsString();
    const bool under = tree.size() > parentTree.size() && tree.compare(0, parentTree.size(), parentTree) == 0;
    const bool nextLevel = std::atoi(own[1].AsString().c_str()) == std::atoi(parent[1].AsString().c_str()) + 1;
    if (!(own[2] == parent[2] && under && nextLevel))
      throw db::EDatabaseError("A inspeção " + InspectionName(key) + " não fica logo abaixo da inspeção " + key.number +
                               " do pedido " + key.request + "; o item não foi gravado.");
    return own[3];
  }

  // The row's checked columns and its verdict: the acceptance is what its answer gives, and a sent one
  // that disagrees is refused.
  void Check(const ItemKey& key, Row& next, const Row& current) const {
    // A text of blanks only is no value, so a cleared answer reads as pending.
    for (const char* name : {"CDRESPINSPEC", "CDOPERADOR", "DSOBSINSAUDI"})
      if (IsBlank(next[rows_.At(name)])) next[rows_.At(name)] = Variant();
    const Variant& answer = next[rows_.At("CDRESPINSPEC")];
    if (!answer.IsNull() &&
        db_.Query("SELECT 1 FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND CDRESPINSPEC = ?", {key.inspection, answer})
            .empty())
      throw db::EDatabaseError("A resposta " + answer.AsString() + " não é da inspeção do item " + Named(key) +
                               "; o item não foi gravado.");
    const Variant& op = next[rows_.At("CDOPERADOR")];
    if (!op.IsNull() && db_.Query("SELECT 1 FROM OPERADOR WHERE CDOPERADOR = ?", {op}).empty())
      throw db::EDatabaseError("Operador " + op.AsString() + " não cadastrado para o item " + Named(key) +
                               "; o item não foi gravado.");

    const std::size_t acceptance = rows_.At("IDOPCACEITIN");
    const ItemAnswer item{key.inspection, next[rows_.At("VRRESPINSAUD")], answer, next[rows_.At("DSOBSINSAUDI")]};
    const auto expected =
        ExpectedAcceptance(db_, ItemRequestOf(db_, key.branch, key.request), item, [&] { return Named(key); });
    const std::string sent = db::Trim(rows_.Sent(current, acceptance).AsString());
    if (rows_.Carries(acceptance) && sent != "P" && sent != "S" && sent != "N")
      throw db::EDatabaseError("Situação \"" + sent + "\" inválida para o item " + Named(key) +
                               "; o item não foi gravado.");
    if (!expected) {
      // An answer type the items tab does not judge keeps the code it is given.
      if (rows_.Carries(acceptance)) next[acceptance] = Variant(sent);
      if (next[acceptance].IsNull()) next[acceptance] = Variant("P");
      return;
    }
    if (rows_.Carries(acceptance) && sent != *expected)
      throw ENotAllowed("O item " + Named(key) + " não pode ficar \"" + sent + "\": pela resposta gravada ele fica \"" +
                        *expected + "\". O item não foi gravado.");
    next[acceptance] = Variant(*expected);
  }

  // The stored item a modify or delete is about, as the client read it; refused when it is gone or changed.
  Row Unchanged(const ItemKey& key, const Row& original) const {
    RequestInspection(key);
    auto stored = rows_.Read(key.Values());
    if (!stored)
      throw db::EDatabaseError("O item " + Named(key) + " foi excluído por outro usuário. Atualize a lista.");
    rows_.CheckUnchanged(original, *stored,
                         "O item " + Named(key) + " foi alterado por outro usuário. Atualize a lista e tente de novo.");
    return std::move(*stored);
  }

  std::string NotItsOwn(const ItemKey& key, const SavedColumn& c) const {
    return "O campo " + std::string(c.name) + " do item " + Named(key) + " não muda; o item não foi gravado.";
  }

  void Insert(const Row& current) {
    const ItemKey key = KeyOf(current);
    const Variant defaultLimit = CheckPlace(key);
    if (rows_.Read(key.Values()))
      throw db::EDatabaseError("O item " + Named(key) + " já existe; o item não foi gravado.");
    Row next = rows_.Next(nullptr, current, [&](const SavedColumn& c) { return NotItsOwn(key, c); });
    Check(key, next, current);
    const std::size_t limit = rows_.At("DSLIMIINSP");
    const Variant own = rows_.ToColumn(limit, rows_.Sent(current, limit));
    next[limit] = IsBlank(own) ? defaultLimit : own;
    rows_.Insert(key.Values(), next);
  }

  void Modify(const Row& original, const Row& current) {
    const ItemKey key = KeyOf(original);
    if (!(KeyOf(current) == key))
      throw db::EDatabaseError("O item " + Named(key) + " não pode mudar de inspeção; exclua-o e inclua outro.");
    const Row stored = Unchanged(key, original);
    Row next = rows_.Next(&stored, current, [&](const SavedColumn& c) { return NotItsOwn(key, c); });
    Check(key, next, current);
    rows_.Update(key.Values(), stored, next);
  }

  void Delete(const Row& original) {
    const ItemKey key = KeyOf(original);
    Unchanged(key, original);
    rows_.Delete(key.Values());
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
  const RowSave rows_{db_, kItemTable, fields_};
};

// SetItemInsAudit(delta): the item grid's changes, all or nothing.
db::Variant SetItemInsAudit(CallContext& ctx, Args& args) {
  const db::DeltaPacket delta = args.Delta(0);
  ItemSave save(ctx, delta);
  for (const auto& change : delta.changes) save.Apply(change);
  return {};
}

// GetVdInspUltNiv(branch, request, request inspection, tree code): the items of the request inspection
// whose inspection has that tree code; any row means the inspection is an item there already.
db::Variant GetVdInspUltNiv(CallContext& ctx, Args& args) {
  static const std::vector<db::FieldDef> fields = {{"CDINSPECAO", db::TFieldType::String, 10},
                                                   {"NMINSPECAO", db::TFieldType::String, 200}};
  return PacketResult(
      QueryPacket(ctx.Db(), R"(SELECT T.CDINSPECAO, I.NMINSPECAO
FROM ITEMINSAUDIT T
JOIN INSPECAO I ON I.CDINSPECAO = T.CDINSPECAO
WHERE T.CDFILIAL = ? AND T.NRAUDITORIA = ? AND T.NRINSPECAUDI = ? AND I.CDARVINSPEC = ?
ORDER BY T.CDINSPECAO)",
                  {Variant(args.Str(0)), Variant(args.Str(1)), Variant(args.Str(2)), Variant(args.Str(3))}, fields));
}

}  // namespace

void RegisterItemSaveOperations(OperationRegistry& registry) {
  registry.Register("SetItemInsAudit", "p", SetItemInsAudit, Access::Write);
  registry.Register("GetVdInspUltNiv", "ssss", GetVdInspUltNiv, Access::Read, {.branch = 0});
}

}  // namespace server
