#include "server/ItemSaveOperations.h"

#include <cstdlib>
#include <optional>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "server/PacketQuery.h"
#include "server/StoredValues.h"

namespace server {

namespace {

using db::Row;
using db::Variant;

// The stored columns of an item besides its key, as the change packet names them. Names, answer type,
// sample type, description, score and range come from joins and are neither compared nor written; the
// limit description is the inspection's unless a new item brings its own.
constexpr StoredColumn kColumns[] = {
    {"CDRESPINSPEC", false}, {"CDOPERADOR", false},   {"IDOPCACEITIN", false},
    {"VRRESPINSAUD", true},  {"DSOBSINSAUDI", false},
};

constexpr const char* kWhereKey = " WHERE CDFILIAL = ? AND NRAUDITORIA = ? AND NRINSPECAUDI = ? AND CDINSPECAO = ?";

// What a column stores: a text of blanks only is no value, so a cleared answer reads as pending.
Variant StoredValue(const StoredColumn& c, const Variant& v) {
  if (!c.real && IsBlank(v)) return {};
  return ToStored(v, c.real, c.name);
}

struct ItemKey {
  std::string branch, request, number, inspection;
  bool operator==(const ItemKey&) const = default;
};

// Applies the changes of one change packet of the item grid, refusing any change whose row was changed
// or removed by someone else since the client read it, and any item of a request inspection that is not
// stored or of an inspection that does not lie directly under the request inspection's.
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
  bool Carries(const char* name) const { return fields_.Carries(name); }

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

  // The value to write. The item's operator is the one who answered, as the person chose it in the
  // grid; who wrote it is the session's operator, which the audit trail records.
  Variant ValueOf(const StoredColumn& c, const Row& current) const { return StoredValue(c, Field(current, c.name)); }

  // "Umidade (%)": the name of the item's inspection, or its code when it is not registered.
  std::string InspectionName(const ItemKey& key) const {
    const auto rows = db_.Query("SELECT NMINSPECAO FROM INSPECAO WHERE CDINSPECAO = ?", {key.inspection});
    return "\"" + (rows.empty() ? key.inspection : rows[0][0].AsString()) + "\"";
  }
  // "Umidade (%)" da inspeção 001 do pedido 0000000003: how a message names the item.
  std::string Named(const ItemKey& key) const {
    return InspectionName(key) + " da inspeção " + key.number + " do pedido " + key.request;
  }

  // The request inspection's own inspection: tree code, level and origin. Refused when it is not stored.
  Row RequestInspection(const ItemKey& key) const {
    auto rows = db_.Query(
        "SELECT I.CDARVINSPEC, I.CDNVINSPECAO, I.IDORIGINSPEC FROM INSPECAUDIT IA"
        " JOIN INSPECAO I ON I.CDINSPECAO = IA.CDINSPECAO"
        " WHERE IA.CDFILIAL = ? AND IA.NRAUDITORIA = ? AND IA.NRINSPECAUDI = ?",
        {key.branch, key.request, key.number});
    if (rows.empty())
      throw db::EDatabaseError("A inspeção " + key.number + " do pedido " + key.request +
                               " não existe; atualize a lista. O item não foi gravado.");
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

  void CheckAcceptance(const ItemKey& key, const Variant& v) const {
    const std::string code = db::Trim(v.AsString());
    if (code != "P" && code != "S" && code != "N")
      throw db::EDatabaseError("Situação \"" + code + "\" inválida para o item " + Named(key) +
                               "; o item não foi gravado.");
  }

  void CheckAnswer(const ItemKey& key, const Variant& answer) const {
    if (answer.IsNull()) return;
    if (db_.Query("SELECT 1 FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND CDRESPINSPEC = ?", {key.inspection, answer})
            .empty())
      throw db::EDatabaseError("A resposta " + answer.AsString() + " não é da inspeção do item " + Named(key) +
                               "; o item não foi gravado.");
  }

  // A value about to be written, checked by its column.
  void CheckValue(const ItemKey& key, const StoredColumn& c, const Variant& v) const {
    const std::string_view name = c.name;
    if (name == "IDOPCACEITIN") CheckAcceptance(key, v);
    if (name == "CDRESPINSPEC") CheckAnswer(key, v);
    if (name == "CDOPERADOR") CheckOperator(key, v);
  }

  void CheckOperator(const ItemKey& key, const Variant& op) const {
    if (op.IsNull()) return;
    if (db_.Query("SELECT 1 FROM OPERADOR WHERE CDOPERADOR = ?", {op}).empty())
      throw db::EDatabaseError("Operador " + op.AsString() + " não cadastrado para o item " + Named(key) +
                               "; o item não foi gravado.");
  }

  std::optional<Row> Stored(const ItemKey& key) const {
    static const std::string sql = "SELECT " + ColumnList(kColumns) + " FROM ITEMINSAUDIT" + kWhereKey;
    auto rows = db_.Query(sql, {key.branch, key.request, key.number, key.inspection});
    if (rows.empty()) return std::nullopt;
    return std::move(rows[0]);
  }

  // The stored item a modify or delete is about, as the client read it; refused when it is gone or changed.
  Row Unchanged(const ItemKey& key, const Row& original) const {
    RequestInspection(key);
    auto stored = Stored(key);
    if (!stored)
      throw db::EDatabaseError("O item " + Named(key) + " foi excluído por outro usuário. Atualize a lista.");
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const StoredColumn& c = kColumns[i];
      if (Carries(c.name) && !SameStored(Field(original, c.name), (*stored)[i], c.real))
        throw db::EDatabaseError("O item " + Named(key) +
                                 " foi alterado por outro usuário. Atualize a lista e tente de novo.");
    }
    return std::move(*stored);
  }

  void Insert(const Row& current) {
    const ItemKey key = KeyOf(current);
    const Variant defaultLimit = CheckPlace(key);
    if (Stored(key)) throw db::EDatabaseError("O item " + Named(key) + " já existe; o item não foi gravado.");
    std::string columns = "CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO";
    db::VariantList values = {Variant(key.branch), Variant(key.request), Variant(key.number), Variant(key.inspection)};
    for (const StoredColumn& c : kColumns) {
      if (!Carries(c.name)) continue;
      // Without a value the table's default applies: a new item is pending.
      const Variant v = ValueOf(c, current);
      if (v.IsNull()) continue;
      CheckValue(key, c, v);
      columns += std::string(", ") + c.name;
      values.push_back(v);
    }
    const Variant limit = StoredValue({"DSLIMIINSP", false}, Field(current, "DSLIMIINSP"));
    columns += ", DSLIMIINSP";
    values.push_back(limit.IsNull() ? defaultLimit : limit);
    db_.Execute("INSERT INTO ITEMINSAUDIT (" + columns + ") VALUES (" + Placeholders(values.size()) + ")", values);
  }

  void Modify(const Row& original, const Row& current) {
    const ItemKey key = KeyOf(original);
    if (!(KeyOf(current) == key))
      throw db::EDatabaseError("O item " + Named(key) + " não pode mudar de inspeção; exclua-o e inclua outro.");
    const Row stored = Unchanged(key, original);
    std::string sets;
    db::VariantList values;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const StoredColumn& c = kColumns[i];
      if (!Carries(c.name)) continue;
      const Variant v = ValueOf(c, current);
      if (SameStored(v, stored[i], c.real)) continue;
      CheckValue(key, c, v);
      sets += std::string(sets.empty() ? "" : ", ") + c.name + " = ?";
      values.push_back(v);
    }
    if (sets.empty()) return;
    for (const std::string& part : {key.branch, key.request, key.number, key.inspection}) values.emplace_back(part);
    db_.Execute("UPDATE ITEMINSAUDIT SET " + sets + kWhereKey, values);
  }

  void Delete(const Row& original) {
    const ItemKey key = KeyOf(original);
    Unchanged(key, original);
    db_.Execute(std::string("DELETE FROM ITEMINSAUDIT") + kWhereKey,
                {key.branch, key.request, key.number, key.inspection});
  }

  const CallContext& ctx_;
  db::TSqlConnection& db_;
  const db::DeltaPacket& delta_;
  const PacketFields fields_{delta_.fields};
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
