#include "server/PacketQuery.h"

#include "platform/db/FieldValue.h"
#include "server/CallContext.h"

namespace server {

namespace {

// Parameters bind from 1 while the list counts from 0, so params[0] fills the first "?" of the
// statement.
db::TSqlStatement Run(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params) {
  db::TSqlStatement stmt = db.Prepare(sql);
  for (size_t i = 0; i < params.size(); ++i) stmt.Bind(static_cast<int>(i + 1), params[i]);
  return stmt;
}

// One column of the current row into the packet: the kinds that need no conversion straight from
// the engine, the others through db::ToFieldType, so both ways give the same bytes.
void WriteColumn(db::DataPacketWriter& out, const db::TSqlStatement& stmt, int c, db::TFieldType type) {
  // The kind is that of the value in the current row, which can differ from the field's declared
  // type and from one row to the next. Each direct write therefore needs both to agree, and a
  // mismatch leaves the switch for the general conversion below.
  const db::VarType kind = stmt.ColumnType(c);
  if (kind == db::VarType::Null) return out.Null();
  switch (type) {
    case db::TFieldType::DateTime:
    case db::TFieldType::Float:
      if (kind == db::VarType::Float) return out.Float(stmt.ColumnFloat(c));
      // An integer in a date or float field is widened, so 5 is written as 5.0, because the
      // field's type decides the encoding.
      if (kind == db::VarType::Int) return out.Float(static_cast<double>(stmt.ColumnInt(c)));
      break;
    case db::TFieldType::Integer:
      if (kind == db::VarType::Int) return out.Int(stmt.ColumnInt(c));
      break;
    case db::TFieldType::Boolean: break;
    default:
      if (kind == db::VarType::String) return out.Text(stmt.ColumnText(c));
  }
  out.Value(db::ToFieldType(stmt.Column(c), type));
}

}  // namespace

db::DataPacket QueryPacket(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params,
                           const std::vector<db::FieldDef>& fields) {
  db::TSqlStatement stmt = Run(db, sql, params);
  db::DataPacket packet;
  packet.fields = fields;
  // The shorter of the two lists sets the limit: surplus columns are ignored, and surplus fields
  // keep the default value the row was created with.
  const size_t columns = std::min(fields.size(), static_cast<size_t>(stmt.ColumnCount()));
  while (stmt.Step()) {
    db::Row row(fields.size());
    for (size_t c = 0; c < columns; ++c) row[c] = db::ToFieldType(stmt.Column(static_cast<int>(c)), fields[c].type);
    packet.rows.push_back(std::move(row));
  }
  return packet;
}

db::Variant QueryPacketResult(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params,
                              const std::vector<db::FieldDef>& fields, net::AnswerParts* parts, std::size_t maxAnswer) {
  db::TSqlStatement stmt = Run(db, sql, params);
  db::DataPacketWriter out(fields);
  const int columns = static_cast<int>(std::min(fields.size(), static_cast<size_t>(stmt.ColumnCount())));
  while (stmt.Step()) {
    out.BeginRow();
    for (int c = 0; c < columns; ++c) WriteColumn(out, stmt, c, fields[c].type);
    for (size_t c = columns; c < fields.size(); ++c) out.Null();
    if (parts && out.Size() >= parts->PartBytes()) {
      parts->Send(out.Finish());
      out = db::DataPacketWriter(fields);
    } else if (!parts && maxAnswer > 0 && out.Size() > maxAnswer) {
      throw EAnswerTooLarge();
    }
  }
  return db::Variant::FromBytes(out.Finish());
}

// The separator goes before every placeholder but the first; a count of 0 gives an empty text,
// hence an IN list without values.
std::string Placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out;
}

}  // namespace server
