#include "server/StoredValues.h"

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
  // Parsing stops at the first character that does not fit, so the end must be checked too: "12.5"
  // passes, while "12.5kg" stops at the "k" and is refused. The decimal sign is a point whatever
  // the locale.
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
    // Needed for texts as well, since from_chars accepts "inf" and "nan" as numbers.
    if (!std::isfinite(d)) Refuse(column, "deve ser um número finito");
    return db::Variant(d);
  }
  if (v.Type() == db::VarType::String && !db::utf8::IsValid(v.TextView()))
    Refuse(column, "deve ser um texto em UTF-8 válido");
  return v.Type() == db::VarType::String ? v : db::Variant(v.AsString());
}

db::Variant ToStored(const db::Variant& v, const StoredColumn& column) {
  db::Variant stored = ToStored(v, column.real, column.name);
  // Null skips the range check, so an empty date stays allowed.
  if (column.moment && !stored.IsNull() && !IsStorableDay(stored.AsFloat()))
    Refuse(column.name, "deve ser uma data entre os anos 1900 e 2200");
  return stored;
}

bool SameStored(const db::Variant& a, const db::Variant& b, bool real) {
  if (!real) return db::TrimRight(a.AsString()) == db::TrimRight(b.AsString());
  const db::Variant x = ToStored(a, true), y = ToStored(b, true);
  // Null equals null or a blank text here, but not 0.
  if (x.IsNull() || y.IsNull()) return x.IsNull() && y.IsNull();
  // The tolerance of 1e-8 day is about 0.86 ms; it absorbs rounding in moments, while numbers such
  // as 1.001 and 1.002 still differ.
  return std::fabs(x.AsFloat() - y.AsFloat()) <= 1e-8;
}

const db::Variant& FieldOf(const db::DeltaPacket& delta, const db::Row& row, const char* name) {
  static const db::Variant none;
  const int i = delta.IndexOf(name);
  // The row may hold fewer values than the packet has fields, hence the second check. The result
  // refers into the row, or to the shared null, so it must not outlive the row.
  return i >= 0 && static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : none;
}

namespace {
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}
}  // namespace

std::size_t PacketFields::Hash(std::string_view name) {
  std::size_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 1099511628211ull;
  return h;
}

PacketFields::PacketFields(const std::vector<db::FieldDef>& fields) : fields_(fields) {
  std::size_t size = 16;
  while (size < 2 * fields.size()) size *= 2;
  slots_.assign(size, -1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The first of a repeated name keeps its slot.
    for (std::size_t s = Hash(fields[i].name) & (size - 1);; s = (s + 1) & (size - 1)) {
      if (slots_[s] < 0) {
        slots_[s] = static_cast<int>(i);
        break;
      }
      if (SameName(fields[static_cast<std::size_t>(slots_[s])].name, fields[i].name)) break;
    }
  }
}

int PacketFields::IndexOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = Hash(name) & mask;; s = (s + 1) & mask) {
    const int at = slots_[s];
    if (at < 0 || SameName(fields_[static_cast<std::size_t>(at)].name, name)) return at;
  }
}

const db::Variant& PacketFields::At(const db::Row& row, int index) {
  static const db::Variant none;
  return index >= 0 && static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)] : none;
}

RequestKey PacketRequest(const db::DeltaPacket& delta, RequestKey given) {
  if (delta.changes.empty()) return given;
  const auto& change = delta.changes.front();
  // A deleted row is identified by its original values, other changes by their current ones.
  // Branch and number are then filled separately: a given branch is kept even when the number
  // comes from the packet.
  const db::Row& row = change.kind == db::ChangeKind::Delete ? change.original : change.current;
  if (db::Trim(given.branch).empty()) given.branch = FieldOf(delta, row, "CDFILIAL").AsString();
  if (db::Trim(given.number).empty()) given.number = FieldOf(delta, row, "NRAUDITORIA").AsString();
  return given;
}

}  // namespace server
