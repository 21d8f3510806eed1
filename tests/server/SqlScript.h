#pragma once
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"

namespace servertest {

// The statements of a script separated by ';', outside literals.
inline std::vector<std::string> ScriptStatements(const std::string& script) {
  std::vector<std::string> statements;
  std::string current;
  bool quoted = false;
  for (char c : script) {
    if (c == '\'') quoted = !quoted;
    if (c == ';' && !quoted) {
      if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
  return statements;
}

// "INSERT INTO T (...) VALUES (a), (b)" as one INSERT per row, for an engine that takes one row at a
// time; any other statement as it is.
inline std::vector<std::string> SingleRowInserts(const std::string& statement) {
  const std::size_t values = statement.find("VALUES");
  if (statement.find("INSERT") == std::string::npos || values == std::string::npos) return {statement};
  const std::string head = statement.substr(0, values + 6);
  std::vector<std::string> rows;
  std::string row;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = values + 6; i < statement.size(); ++i) {
    const char c = statement[i];
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(' && depth++ == 0) row.clear();
    if (depth > 0) row += c;
    if (!quoted && c == ')' && --depth == 0) rows.push_back(head + " " + row);
  }
  return rows;
}

// Runs a script of test data written for SQLite (several statements, INSERTs of several rows) on
// either engine, in one transaction.
inline void RunScript(db::TSqlConnection& db, const std::string& script) {
  if (!db.IsFirebird()) return db.Exec(script);
  db.Begin();
  try {
    for (const auto& statement : ScriptStatements(script))
      for (const auto& single : SingleRowInserts(statement)) db.Exec(single);
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace servertest
