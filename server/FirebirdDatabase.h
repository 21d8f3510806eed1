#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// What a Firebird database must be for this server beyond its tables.

// Throws db::EDatabaseError saying how to fix it when the database's default character set is not
// UTF8: texts of other sets are stored as their bytes and accented ones no longer fit their columns.
void RequireUtf8(db::TSqlConnection& conn);

// Grants the account (a Firebird user name) every right the application server uses: reading and
// writing each table of the schema, running its procedures and functions, using its sequences and
// exceptions. Run by the database's owner after the schema is made; running it again changes nothing.
// Throws db::EDatabaseError for a name that is not a plain user name, or on an engine error.
void GrantApplicationRights(db::TSqlConnection& conn, const std::string& account);

}  // namespace server
