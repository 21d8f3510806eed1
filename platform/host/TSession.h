#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"

namespace host {

// The logged-in user: reads the operator and the rights from the shared database and fills the
// library's host context (branch, operator code and name, rights).
class TSession {
 public:
  // Logs the operator in at the branch. Throws db::EDatabaseError "Operador ... não cadastrado."
  // for an unknown or inactive operator and "Filial ... não cadastrada." for an unknown branch;
  // the context is left as it was then.
  static void Login(db::TSqlConnection& db, const std::string& branch, const std::string& operador);

  // Logs in on the application server (Zelmora::WebURL and WebPort) with the password, keeps the
  // session for every server connection (Zelmora::SetSessao), then fills the context as Login does.
  // Throws db::EDatabaseError with the server's refusal; the context is left as it was then.
  static void Enter(db::TSqlConnection& db, const std::string& branch, const std::string& operador,
                    const std::string& password);
};

}  // namespace host
