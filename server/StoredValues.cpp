#include "server/StoredValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/db/Text.h"
#include "platform/db/Utf8.h"
#include "server/CallContext.h"

namespace server {

std::string ColumnList(std::span<const StoredColumn> columns) {
  std::string out;
  for (const StoredColumn& c : columns) out += std::string(out.empty() ? "" : ", ") + c.name;
  return out;
}

bool IsBlank(const db::Variant& v) { return v.IsNull() || db::Trim(v.AsString()).empty(); }

namespace {

[[noreturn]] void Refuse(std::string_view column, const std::string& problem) {
  throw EArgumentError((column.empty() ? std::string("Um campo") : "O campo " + std::string(column)) + " do pacote " +
                       problem + "; nada foi gravado.");
}

// A number sent as text ("12.5"): the whole text must be the number, blanks around it allowed.
double NumberInText(const std::string& text, std::string_view column) {
  const std::string trimmed = db::Trim(text);
  double d = 0;
  const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), d);
  if (ec != std::errc() || end != trimmed.data() + trimmed.size())
    Refuse(column, "deve ser um número ou uma data, não um texto");
  return d;
}

}  // namespace

db::Variant ToStored(const db::Variant& v, bool real, std::string_view column) {
  if (v.IsNull()) return {};
  if (real) {
    if (v.Type() == db::VarType::String && db::Trim(v.AsString()).empty()) return {};
    const double d = v.Type() == db::VarType::String ? NumberInText(v.AsString(), column) : v.AsFloat();
    if (!std::isfinite(d)) Refuse(column, "deve ser um número finito");
    return db::Variant(d);
  }
  if (v.Type() == db::VarType::String && !db::utf8::IsValid(v.TextView()))
    Refuse(column, "deve ser um texto em UTF-8 válido");
  return v.Type() == db::VarType::String ? v : db::Variant(v.AsString());
}

db::Variant ToStored(const db::Variant& v, const StoredColumn& column) {
  db::Variant stored = ToStored(v, column.real, column.name);
  if (column.moment && !stored.IsNull() && !IsStorableDay(stored.AsFloat()))
    Refuse(column.name, "deve ser uma data entre os anos 1900 e 2200");
  return stored;
}

bool SameStored(const db::Variant& a, const db::Variant& b, bool real) {
  if (!real) return db::TrimRight(a.AsString()) == db::TrimRight(b.AsString());
  const db::Variant x = ToStored(a, true), y = ToStored(b, true);
  if (x.IsNull() || y.IsNull()) return x.IsNull() && y.IsNull();
  return std::fabs(x.AsFloat() - y.AsFloat()) <= 1e-8;
}

const db::Variant& FieldOf(const db::DeltaPacket& delta, const db::Row& row, const char* name) {
  static const db::Variant none;
  const int i = delta.IndexOf(name);
  return i >= 0 && static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : none;
}

namespace {
std::string Upper(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
}  // namespace

PacketFields::PacketFields(const std::vector<db::FieldDef>& fields) {
  byName_.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) byName_.emplace_back(Upper(fields[i].name), static_cast<int>(i));
  std::sort(byName_.begin(), byName_.end());
}

int PacketFields::IndexOf(std::string_view name) const {
  // The first of a repeated name is the lowest position under it.
  const std::string key = Upper(name);
  const auto found = std::lower_bound(byName_.begin(), byName_.end(), key,
                                      [](const std::pair<std::string, int>& e, const std::string& k) { return e.first < k; });
  return found == byName_.end() || found->first != key ? -1 : found->second;
}

const db::Variant& PacketFields::Of(const db::Row& row, std::string_view name) const {
  static const db::Variant none;
  const int i = IndexOf(name);
  return i >= 0 && static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : none;
}

RequestKey PacketRequest(const db::DeltaPacket& delta, RequestKey given) {
  if (delta.changes.empty()) return given;
  const auto& change = delta.changes.front();
  const db::Row& row = change.kind == db::ChangeKind::Delete ? change.original : change.current;
  if (db::Trim(given.branch).empty()) given.branch = FieldOf(delta, row, "CDFILIAL").AsString();
  if (db::Trim(given.number).empty()) given.number = FieldOf(delta, row, "NRAUDITORIA").AsString();
  return given;
}

}  // namespace server
