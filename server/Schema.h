#pragma once
#include "platform/db/TSqlConnection.h"

namespace server {

// Version of the tables CreateSchema builds; kept in the one row of VERSAOESQUEMA.
inline constexpr int kSchemaVersion = 3;

// The open statuses (pending, in progress) as an SQL list: the condition of the index of open
// requests, which a request list filtered to open statuses only repeats so the planner reads it.
inline constexpr const char* kOpenStatusList = "('1', '2')";

// Creates every table and index that is missing, in one transaction, and records the schema version.
// Running it again on a current database changes nothing. Throws db::EDatabaseError when the database
// belongs to a newer version of the program, or on an engine error (then nothing is left half-made).
void CreateSchema(db::TSqlConnection& conn);

// The version recorded in the database; 0 when it has no schema yet. Throws db::EDatabaseError on an engine error.
int SchemaVersion(db::TSqlConnection& conn);

// True when the schema exists and holds no branch yet, i.e. the demo data may be written.
bool SchemaIsEmpty(db::TSqlConnection& conn);

}  // namespace server
