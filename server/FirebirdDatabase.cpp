#include "server/FirebirdDatabase.h"

#include <cctype>

#include "platform/db/Errors.h"
#include "platform/db/Text.h"

namespace server {

namespace {

// A user name goes into GRANT's text, which takes no parameter: only a plain identifier is accepted.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 63 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
  return true;
}

// The schema's own objects of a catalogue, as quoted names.
std::vector<std::string> Objects(db::TSqlConnection& conn, const std::string& sql) {
  std::vector<std::string> names;
  for (const auto& row : conn.Query(sql)) names.push_back('"' + db::Trim(row[0].AsString()) + '"');
  return names;
}

}  // namespace

void RequireUtf8(db::TSqlConnection& conn) {
  const auto rows = conn.Query("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE");
  const std::string found = rows.empty() || rows[0][0].IsNull() ? "NONE" : rows[0][0].AsString();
  if (found == "UTF8") return;
  throw db::EDatabaseError("O banco de dados usa o conjunto de caracteres " + found +
                           "; o servidor de aplicação pede UTF8. Crie um banco novo com mxt04400-server --init "
                           "(ou com isql-fb: CREATE DATABASE ... DEFAULT CHARACTER SET UTF8) e passe os dados "
                           "para ele.");
}

void GrantApplicationRights(db::TSqlConnection& conn, const std::string& account) {
  if (!IsPlainName(account))
    throw db::EDatabaseError("Usuário do banco inválido para receber direitos: \"" + account +
                             "\" (letras, algarismos e _, começando por letra).");
  const std::string user = " TO USER " + account;
  struct Kind {
    const char* catalogue;  // the schema's own objects of one kind
    const char* grant;
  };
  const Kind kinds[] = {
      {"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
       "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE "},
      {"SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
       "GRANT EXECUTE ON PROCEDURE "},
      {"SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
       " AND RDB$PACKAGE_NAME IS NULL",
       "GRANT EXECUTE ON FUNCTION "},
      {"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
       "GRANT USAGE ON SEQUENCE "},
      {"SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
       "GRANT USAGE ON EXCEPTION "},
  };
  for (const Kind& kind : kinds)
    for (const std::string& name : Objects(conn, kind.catalogue)) conn.Exec(kind.grant + name + user);
}

}  // namespace server
