#pragma once
#include <string>
#include <vector>

namespace server {

// The schema's SQLite texts read as Firebird's: every table, trigger and index is written once, for
// SQLite, and turned into the same object on Firebird here. Codes become VARCHARs wide enough for
// every code the module types (texts of names and notes wider), day counts DOUBLE PRECISION, an
// INTEGER PRIMARY KEY an identity column, a trigger that refuses a change one raising an exception.

// The Firebird text of a "CREATE TABLE IF NOT EXISTS" or "CREATE TRIGGER IF NOT EXISTS" text, and
// the name of the object it makes (whose existence the caller checks: Firebird has no IF NOT EXISTS).
struct FirebirdObject {
  std::string name;
  std::string ddl;
};
FirebirdObject FirebirdTable(const std::string& sqlite);
FirebirdObject FirebirdTrigger(const std::string& sqlite);
// "ALTER TABLE T ADD COLUMN C TYPE" as Firebird's "ALTER TABLE T ADD C TYPE".
std::string FirebirdAddColumn(const std::string& sqlite);

// What the SQLite connection registers in code and Firebird keeps in the database: the one-row
// selectable procedure PARAM, the functions NVLSTR and NVL, and the exception the triggers raise.
const std::vector<std::string>& FirebirdRoutines();

}  // namespace server
