#include "server/RowSave.h"

#include <cassert>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "platform/db/Utf8.h"
#include "server/CallContext.h"
#include "server/PacketQuery.h"

namespace server {

namespace {

bool IsReal(const SavedColumn& c) { return c.kind != Kind::Text; }

}  // namespace

RowSave::RowSave(db::TSqlConnection& db, const SavedTable& table, const PacketFields& fields)
    : db_(db), table_(table) {
  std::string columns;
  for (const SavedColumn& c : table.columns) {
    packetAt_.push_back(fields.IndexOf(c.name));
    columns += std::string(columns.empty() ? "" : ", ") + c.name;
  }
  select_ = "SELECT " + columns + " FROM " + table.name + WhereKey();
}

std::string RowSave::WhereKey() const {
  std::string where;
  for (const char* k : table_.key) where += std::string(where.empty() ? " WHERE " : " AND ") + k + " = ?";
  return where;
}

std::size_t RowSave::At(std::string_view column) const {
  for (std::size_t i = 0; i < table_.columns.size(); ++i)
    if (column == table_.columns[i].name) return i;
  assert(false && "not a column of the save's table");
  return 0;
}

std::optional<db::Row> RowSave::Read(const db::VariantList& key) const {
  auto rows = db_.Query(select_, key);
  if (rows.empty()) return std::nullopt;
  return std::move(rows[0]);
}

void RowSave::CheckUnchanged(const db::Row& original, const db::Row& stored, const std::string& message,
                             const std::function<std::optional<bool>(std::size_t)>& same) const {
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    const SavedColumn& c = table_.columns[i];
    if (!Carries(i) || c.write == Write::Derived || c.write == Write::Verdict) continue;
    const std::optional<bool> own = same ? same(i) : std::nullopt;
    if (!(own ? *own : SameStored(Sent(original, i), stored[i], IsReal(c)))) throw db::EDatabaseError(message);
  }
}

db::Variant RowSave::ToColumn(std::size_t column, const db::Variant& value) const {
  const SavedColumn& c = table_.columns[column];
  db::Variant v = ToStored(value, StoredColumn{c.name, IsReal(c), c.kind == Kind::Moment});
  if (c.size > 0 && !v.IsNull() && db::utf8::Length(db::TrimRight(v.AsString())) > c.size)
    throw EArgumentError("O campo " + std::string(c.name) + " do pacote passa de " + std::to_string(c.size) +
                         " caracteres; nada foi gravado.");
  return v;
}

db::Row RowSave::Next(const db::Row* stored, const db::Row& current,
                      const std::function<std::string(const SavedColumn&)>& fixedRefusal) const {
  db::Row next = stored ? *stored : db::Row(table_.columns.size());
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    const SavedColumn& c = table_.columns[i];
    if (!Carries(i) || c.write == Write::Derived || c.write == Write::Verdict) continue;
    db::Variant v = ToColumn(i, Sent(current, i));
    if (c.write == Write::Fixed && stored) {
      if (!SameStored(v, (*stored)[i], IsReal(c))) throw ENotAllowed(fixedRefusal(c));
      continue;
    }
    next[i] = std::move(v);
  }
  return next;
}

void RowSave::Insert(const db::VariantList& key, const db::Row& next) const {
  std::string columns;
  db::VariantList values;
  for (std::size_t k = 0; k < table_.key.size(); ++k) {
    columns += std::string(columns.empty() ? "" : ", ") + table_.key[k];
    values.push_back(key[k]);
  }
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if (next[i].IsNull()) continue;
    columns += std::string(", ") + table_.columns[i].name;
    values.push_back(next[i]);
  }
  db_.Execute(std::string("INSERT INTO ") + table_.name + " (" + columns + ") VALUES (" +
                  Placeholders(values.size()) + ")",
              values);
}

bool RowSave::Update(const db::VariantList& key, const db::Row& stored, const db::Row& next) const {
  std::string sets;
  db::VariantList values;
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if (SameStored(next[i], stored[i], IsReal(table_.columns[i]))) continue;
    sets += std::string(sets.empty() ? "" : ", ") + table_.columns[i].name + " = ?";
    values.push_back(next[i]);
  }
  if (sets.empty()) return false;
  values.insert(values.end(), key.begin(), key.end());
  db_.Execute(std::string("UPDATE ") + table_.name + " SET " + sets + WhereKey(), values);
  return true;
}

void RowSave::Delete(const db::VariantList& key) const {
  db_.Execute(std::string("DELETE FROM ") + table_.name + WhereKey(), key);
}

}  // namespace server
