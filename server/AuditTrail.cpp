#include "server/AuditTrail.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/db/DateTime.h"
#include "platform/db/Text.h"
#include "server/PacketQuery.h"

namespace server {

namespace {

using db::Variant;

// Tables whose writes are not part of a request's story: the schema's own and the trail itself.
bool Untracked(const std::string& table) {
  // A trigger on HISTORICO would make the trail record its own rows, and SQLite refuses triggers
  // on its sqlite_ tables. The rfind from position 0 is a test for the prefix.
  return table == "HISTORICO" || table == "VERSAOESQUEMA" || table.rfind("sqlite_", 0) == 0;
}

std::string Quote(const std::string& text) {
  // Doubles each apostrophe, so D'AGUA becomes 'D''AGUA'. The names go into the trigger's text as
  // literals because a trigger cannot take bound parameters.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The tracked columns in table order, and those that identify a row. TrackedTables fills both, and
// the trigger builders write one comparison per entry of columns.
struct Table {
  std::string name;
  std::vector<std::string> columns, key;
  bool Has(const std::string& column) const {
    for (const auto& c : columns)
      if (c == column) return true;
    return false;
  }
};

// The catalogue's tables, and each one's columns in order with 1 for those of the primary key.
constexpr const char* kSqliteTables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
constexpr const char* kSqliteColumns = "SELECT name, pk FROM pragma_table_info(?) ORDER BY cid";
// Leaves out system tables and views. Names are trimmed because the catalogue pads them with
// blanks, which would otherwise end up in the trigger text.
constexpr const char* kFirebirdTables =
    "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
    " AND RDB$VIEW_BLR IS NULL ORDER BY 1";
constexpr const char* kFirebirdColumns = R"(SELECT TRIM(F.RDB$FIELD_NAME),
  CASE WHEN EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C
                    JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
                    WHERE C.RDB$RELATION_NAME = F.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
                      AND S.RDB$FIELD_NAME = F.RDB$FIELD_NAME) THEN 1 ELSE 0 END
FROM RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = ? ORDER BY F.RDB$FIELD_POSITION)";

std::vector<Table> TrackedTables(db::TSqlConnection& db) {
  const bool firebird = db.IsFirebird();
  std::vector<Table> tables;
  for (const auto& row : db.Query(firebird ? kFirebirdTables : kSqliteTables)) {
    Table t{row[0].AsString(), {}, {}};
    if (Untracked(t.name)) continue;
    // Names come from the database's own catalogue; they are quoted all the same.
    for (const auto& col : db.Query(firebird ? kFirebirdColumns : kSqliteColumns, {t.name})) {
      const std::string name = col[0].AsString();
      // Keeps the password hash out of the trail. An update that changes this column alone
      // therefore leaves no row.
      if (name == "DSSENHAOPER") continue;
      t.columns.push_back(name);
      // SQLite gives the column's position in the key (1, 2, 3...) and 0 outside it, hence the
      // test for above 0. The key parts follow the order of the table's columns, not that of the
      // key.
      if (col[1].AsInt() > 0) t.key.push_back(name);
    }
    // Without a primary key the whole row serves to identify itself, so the key text is never
    // empty for a table with tracked columns.
    if (t.key.empty()) t.key = t.columns;
    tables.push_back(std::move(t));
  }
  return tables;
}

// Used both to create a trigger and to look for it in the catalogue, so the two cannot drift
// apart.
std::string FirebirdTriggerName(const Table& t, const char* action) { return "HIST_" + t.name + "_" + action; }

// The trigger of one kind of write: "I" (new row), "A" (changed) or "E" (removed). Who writes comes
// from the connection's context (SetAuditContext); writes made before any operation leave no trail.
std::string Trigger(const Table& t, const char* action) {
  const std::string kind = action[0] == 'I' ? "INSERT" : action[0] == 'A' ? "UPDATE" : "DELETE";
  const std::string row = action[0] == 'E' ? "OLD" : "NEW";
  auto ref = [](const std::string& rec, const std::string& col) { return rec + ".\"" + col + "\""; };
  std::string key;
  for (const auto& k : t.key)
    key += (key.empty() ? "" : " || '/' || ") + std::string("COALESCE(") + ref(row, k) + ", '')";
  const std::string branch = t.Has("CDFILIAL") ? ref(row, "CDFILIAL") : "NULL";
  const std::string request = t.Has("NRAUDITORIA") ? ref(row, "NRAUDITORIA") : "NULL";
  std::string values;
  for (const auto& c : t.columns) {
    const std::string before = action[0] == 'I' ? "NULL" : ref("OLD", c);
    const std::string after = action[0] == 'E' ? "NULL" : ref("NEW", c);
    values += std::string(values.empty() ? "" : " UNION ALL ") + "SELECT " + Quote(c) + " AS COL, " + before +
              " AS ANTES, " + after + " AS DEPOIS";
  }
  return "CREATE TEMP TRIGGER IF NOT EXISTS \"HIST_" + t.name + "_" + action + "\" AFTER " + kind + " ON main.\"" +
         t.name + "\" WHEN CONTEXTO('CDOPERADOR') IS NOT NULL" +
         " BEGIN INSERT INTO HISTORICO (DTHISTORICO, CDOPERADOR, NMOPERACAO, IDACAO, NMTABELA, DSCHAVE,"
         " CDFILIAL, NRAUDITORIA, NMCOLUNA, VRANTERIOR, VRNOVO) SELECT CONTEXTO('DTCONTEXTO'), CONTEXTO('CDOPERADOR'),"
         " CONTEXTO('NMOPERACAO'), '" +
         action + "', " + Quote(t.name) + ", " + key + ", " + branch + ", " + request +
         ", V.COL, V.ANTES, V.DEPOIS FROM (" + values + ") V WHERE V.ANTES IS NOT V.DEPOIS; END";
}

// The same trigger on Firebird, where it lives in the database and finds who writes in the
// transaction's context (SetAuditContext); writes made outside an operation leave no trail.
std::string FirebirdTrigger(const Table& t, const char* action) {
  const std::string kind = action[0] == 'I' ? "INSERT" : action[0] == 'A' ? "UPDATE" : "DELETE";
  const std::string row = action[0] == 'E' ? "OLD" : "NEW";
  std::string key;
  for (const auto& k : t.key)
    key +=
        (key.empty() ? "" : " || '/' || ") + std::string("COALESCE(CAST(") + row + "." + k + " AS VARCHAR(500)), '')";
  const std::string branch = t.Has("CDFILIAL") ? row + ".CDFILIAL" : "NULL";
  const std::string request = t.Has("NRAUDITORIA") ? row + ".NRAUDITORIA" : "NULL";
  std::string body;
  for (const auto& c : t.columns) {
    const std::string before = action[0] == 'I' ? "NULL" : "OLD." + c;
    const std::string after = action[0] == 'E' ? "NULL" : "NEW." + c;
    body += "    IF (" + before + " IS DISTINCT FROM " + after +
            ") THEN INSERT INTO HISTORICO (DTHISTORICO, CDOPERADOR, NMOPERACAO, IDACAO, NMTABELA, DSCHAVE,"
            " CDFILIAL, NRAUDITORIA, NMCOLUNA, VRANTERIOR, VRNOVO) VALUES (:DT, :OP, :NM, '" +
            action + "', " + Quote(t.name) + ", " + key + ", " + branch + ", " + request + ", " + Quote(c) + ", " +
            before + ", " + after + ");\n";
  }
  return "CREATE TRIGGER " + FirebirdTriggerName(t, action) + " FOR " + t.name + " AFTER " + kind +
         " AS\nDECLARE OP VARCHAR(40);\nDECLARE NM VARCHAR(500);\nDECLARE DT DOUBLE PRECISION;\nBEGIN\n"
         "  OP = RDB$GET_CONTEXT('USER_TRANSACTION', 'MXT_CDOPERADOR');\n"
         "  IF (OP IS NOT NULL) THEN BEGIN\n"
         "    NM = RDB$GET_CONTEXT('USER_TRANSACTION', 'MXT_NMOPERACAO');\n"
         "    DT = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'MXT_DTCONTEXTO') AS DOUBLE PRECISION);\n" +
         body + "  END\nEND";
}

// The number a real column's trail value holds: SQLite keeps it as a number, Firebird's trail column
// as its text ("46384.70833333334"); nothing when the value is no number.
std::optional<double> Number(const Variant& v) {
  if (v.Type() == db::VarType::Float || v.Type() == db::VarType::Int) return v.AsFloat();
  if (v.Type() != db::VarType::String) return std::nullopt;
  const std::string text = db::Trim(v.AsString());
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return d;
}

// A stored value as the trail shows it, the same on every engine: moments as dates, other reals as
// numbers, the rest as stored. Real columns are named as dates (DT), quantities (QT) and values (VR).
std::string Shown(const std::string& column, const Variant& v) {
  if (v.IsNull()) return {};
  const std::string prefix = column.substr(0, 2);
  if (prefix != "DT" && prefix != "QT" && prefix != "VR") return v.AsString();
  const auto number = Number(v);
  if (!number) return v.AsString();
  if (prefix == "DT") return db::FormatDateTime("dd/mm/yyyy hh:nn:ss", *number);
  return Variant(*number).AsString();
}

Variant GetHistorico(CallContext& ctx, Args& args) {
  static const std::vector<db::FieldDef> fields = {
      {"DTHISTORICO", db::TFieldType::DateTime},  {"CDOPERADOR", db::TFieldType::String, 12},
      {"NMOPERADOR", db::TFieldType::String, 40}, {"NMOPERACAO", db::TFieldType::String, 40},
      {"IDACAO", db::TFieldType::String, 1},      {"NMTABELA", db::TFieldType::String, 20},
      {"DSCHAVE", db::TFieldType::String, 60},    {"NMCOLUNA", db::TFieldType::String, 20},
      {"DSANTERIOR", db::TFieldType::String, 80}, {"DSNOVO", db::TFieldType::String, 80},
  };
  // The left join keeps the rows of an operator who is no longer registered, with a null name. The
  // triggers do not supply NRHISTORICO, so the order rests on the number the table gives each row.
  const auto rows = ctx.Db().Query(
      "SELECT H.DTHISTORICO, H.CDOPERADOR, O.NMOPERADOR, H.NMOPERACAO, H.IDACAO, H.NMTABELA, H.DSCHAVE, H.NMCOLUNA,"
      " H.VRANTERIOR, H.VRNOVO FROM HISTORICO H LEFT JOIN OPERADOR O ON O.CDOPERADOR = H.CDOPERADOR"
      " WHERE H.CDFILIAL = ? AND H.NRAUDITORIA = ? ORDER BY H.NRHISTORICO",
      {args.Str(0), args.Str(1)});
  db::DataPacket packet;
  packet.fields = fields;
  // Values are matched to fields by position, so the SELECT, the field list and this row must keep
  // the same order. A request without history gives a packet with fields and no rows.
  for (const auto& r : rows) {
    const std::string column = r[7].AsString();
    packet.rows.push_back(
        {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], Variant(Shown(column, r[8])), Variant(Shown(column, r[9]))});
  }
  return PacketResult(packet);
}

}  // namespace

void InstallAuditTrail(db::TSqlConnection& db) {
  if (db.IsFirebird()) {
    for (const auto& t : TrackedTables(db))
      for (const char* action : {"I", "A", "E"})
        if (db.Query("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", {FirebirdTriggerName(t, action)}).empty())
          db.Exec(FirebirdTrigger(t, action));
    return;
  }
  for (const auto& t : TrackedTables(db))
    for (const char* action : {"I", "A", "E"}) db.Exec(Trigger(t, action));
}

void SetAuditContext(db::TSqlConnection& db, const std::string& operatorCode, const std::string& operation,
                     double moment) {
  if (db.IsFirebird()) {
    char day[32];
    std::snprintf(day, sizeof day, "%.17g", moment);
    db.Query(
        "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'MXT_CDOPERADOR', ?),"
        " RDB$SET_CONTEXT('USER_TRANSACTION', 'MXT_NMOPERACAO', ?),"
        " RDB$SET_CONTEXT('USER_TRANSACTION', 'MXT_DTCONTEXTO', ?) FROM RDB$DATABASE",
        {operatorCode, operation, std::string(day)});
    return;
  }
  // The triggers read these through CONTEXTO(); setting them writes nothing.
  db.SetContext("DTCONTEXTO", Variant(moment));
  db.SetContext("CDOPERADOR", Variant(operatorCode));
  db.SetContext("NMOPERACAO", Variant(operation));
}

void RegisterHistoricoOperations(OperationRegistry& registry) {
  // Scope index 0 makes CheckScope compare the first argument, the branch that the query filters
  // on, with the session's own.
  registry.Register("GetHistorico", "ss", GetHistorico, Access::Read, {.branch = 0});
}

}  // namespace server
