#pragma once
#include <string>

#include "platform/db/DatabaseAddress.h"

namespace server {

// A copy of the whole database in `file`, consistent at one moment, taken while application
// servers go on serving it. SQLite: one read transaction copies every page (VACUUM INTO), so writers
// are not held up; Firebird: its own backup tool (gbak) over the engine, the account's password in
// the tool's environment, never on its command line. Refuses a `file` that exists; throws
// db::EDatabaseError with the reason in Portuguese (the tool's own words go to the standard error).
void BackupDatabase(const db::DatabaseAddress& database, const db::DatabaseLogin& login, const std::string& file);

// Brings back a copy BackupDatabase took, as the database at `database`, which must not exist: a
// restore never overwrites a database. SQLite: the copy is checked (integrity_check) before it is
// put in place; Firebird: the backup tool creates the database from it.
void RestoreDatabase(const db::DatabaseAddress& database, const db::DatabaseLogin& login, const std::string& file);

}  // namespace server
