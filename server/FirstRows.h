#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace server {

// The clause that keeps only the first `count` rows of a query, written last: LIMIT on SQLite,
// ROWS on Firebird. `count` is a number or a '?' parameter.
inline std::string FirstRows(const db::TSqlConnection& db, const std::string& count = "1") {
  return (db.IsFirebird() ? " ROWS " : " LIMIT ") + count;
}

}  // namespace server
