#include "server/StoredValues.h"

#include <cmath>

#include "platform/db/Text.h"

namespace server {

std::string ColumnList(std::span<const StoredColumn> columns) {
  std::string out;
  for (const StoredColumn& c : columns) out += std::string(out.empty() ? "" : ", ") + c.name;
  return out;
}

bool IsBlank(const db::Variant& v) { return v.IsNull() || db::Trim(v.AsString()).empty(); }

db::Variant ToStored(const db::Variant& v, bool real) {
  if (v.IsNull()) return {};
  if (real) {
    if (v.Type() == db::VarType::String && db::Trim(v.AsString()).empty()) return {};
    return db::Variant(v.AsFloat());
  }
  return v.Type() == db::VarType::String ? v : db::Variant(v.AsString());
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

}  // namespace server
