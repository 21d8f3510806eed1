/*
 * Checks the branch and the operator in the database and then fills the library's context through
 * the Zelmora setters; Enter puts the server's password check in front of that. Whatever can
 * refuse the login runs before the first setter.
 */
#include "platform/host/TSession.h"

#include <set>

#include "platform/db/Errors.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/Zelmora.h"

namespace host {

void TSession::Login(db::TSqlConnection& db, const std::string& branch, const std::string& operador) {
  if (db.Query("SELECT 1 FROM FILIAL WHERE CDFILIAL = ?", {db::Variant(branch)}).empty())
    throw db::EDatabaseError("Filial " + branch + " não cadastrada.");
  // An operator whose IDSITOPER is not 'A' finds no row and gets the same message as an unknown
  // code.
  auto rows =
      db.Query("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = ? AND IDSITOPER = 'A'", {db::Variant(operador)});
  if (rows.empty()) throw db::EDatabaseError("Operador " + operador + " não cadastrado.");
  std::set<std::string> rights;
  for (const auto& r : db.Query("SELECT CDDIREITO FROM OPERDIREITO WHERE CDOPERADOR = ?", {db::Variant(operador)}))
    rights.insert(r[0].AsString());
  Zelmora::SetFiliProc(branch);
  Zelmora::SetOperador(operador, rows[0][0].AsString());
  Zelmora::SetDireitos(operador, std::move(rights));
}

void TSession::Enter(db::TSqlConnection& db, const std::string& branch, const std::string& operador,
                     const std::string& password) {
  lib::TNetConnection connection;
  connection.Host = Zelmora::WebURL();
  connection.Port = Zelmora::WebPort();
  const lib::TServerResult token = connection.Login(branch, operador, password);
  if (token.IsError()) throw db::EDatabaseError(token.ErrorMessage());
  Login(db, branch, operador);
  // The session is stored last, so an operator the server accepts but Login refuses leaves none
  // behind.
  Zelmora::SetSessao(token.Value().AsString());
}

}  // namespace host
