#pragma once
#include <string>

#include "platform/db/TSqlConnection.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"

namespace host {

// The host's login window: operator, password and branch, checked by the application server.
// A refusal is shown in the window as the server words it (which never tells which part was
// wrong, and asks to wait after repeated failures); the password is cleared for the next try.
class TfrmLogin : public ui::TForm {
 public:
  TfrmLogin(ui::TComponent* owner, std::string name, db::TSqlConnection& db);

  // Shows the window, operator and branch filled in, until the person is logged in (true) or gives up.
  static bool Executa(db::TSqlConnection& db, const std::string& branch, const std::string& operador);

  ui::TLabel& lblOperador;
  ui::TEdit& edtOperador;
  ui::TLabel& lblSenha;
  ui::TEdit& edtSenha;
  ui::TLabel& lblFilial;
  ui::TEdit& edtFilial;
  ui::TLabel& lblMensagem;
  ui::TButton& btnEntrar;
  ui::TButton& btnCancelar;

 private:
  void btnEntrarClick(ui::TComponent& sender);

  db::TSqlConnection& db_;
};

}  // namespace host
