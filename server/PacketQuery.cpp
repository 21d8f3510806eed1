#include "server/PacketQuery.h"

namespace server {

namespace {

db::Variant ToType(db::Variant v, db::TFieldType type) {
  if (v.IsNull()) return v;
  switch (type) {
    case db::TFieldType::DateTime: return db::Variant::FromDateTime(v.AsFloat());
    case db::TFieldType::Float: return v.Type() == db::VarType::Float ? v : db::Variant(v.AsFloat());
    case db::TFieldType::Integer: return v.Type() == db::VarType::Int ? v : db::Variant(v.AsInt());
    case db::TFieldType::Boolean: return db::Variant(v.AsBool());
    default: return v.Type() == db::VarType::String ? v : db::Variant(v.AsString());
  }
}

}  // namespace

db::DataPacket QueryPacket(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params,
                           const std::vector<db::FieldDef>& fields) {
  db::TSqlStatement stmt = db.Prepare(sql);
  for (size_t i = 0; i < params.size(); ++i) stmt.Bind(static_cast<int>(i + 1), params[i]);
  db::DataPacket packet;
  packet.fields = fields;
  const size_t columns = std::min(fields.size(), static_cast<size_t>(stmt.ColumnCount()));
  while (stmt.Step()) {
    db::Row row(fields.size());
    for (size_t c = 0; c < columns; ++c) row[c] = ToType(stmt.Column(static_cast<int>(c)), fields[c].type);
    packet.rows.push_back(std::move(row));
  }
  return packet;
}

std::string Placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out;
}

}  // namespace server
