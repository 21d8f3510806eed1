/*
 * Runs the login dialog modally. Executa creates the form on the caller's connection, fills in
 * operator and branch and waits for a modal result. The Entrar button passes the typed values to
 * TSession::Enter; only a success sets mrOk, while a database exception puts its text in the red
 * label and keeps the window open.
 */
#include "platform/host/TfrmLogin.h"

#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "platform/host/TSession.h"
#include "platform/ui/TApplication.h"

namespace host {

namespace {

// The label sits three units below the edit's top: with top 40 the edit starts at 40 and the label
// at 43.
void Place(ui::TLabel& label, ui::TEdit& edit, const char* caption, int top) {
  label.SetCaption(caption);
  label.SetBounds(12, top + 3, 70, 13);
  edit.SetBounds(90, top, 180, 21);
}

}  // namespace

TfrmLogin::TfrmLogin(ui::TComponent* owner, std::string name, db::TSqlConnection& db)
    : ui::TForm(owner, std::move(name)),
      lblOperador(Make<ui::TLabel>("lblOperador", this)),
      edtOperador(Make<ui::TEdit>("edtOperador", this)),
      lblSenha(Make<ui::TLabel>("lblSenha", this)),
      edtSenha(Make<ui::TEdit>("edtSenha", this)),
      lblFilial(Make<ui::TLabel>("lblFilial", this)),
      edtFilial(Make<ui::TEdit>("edtFilial", this)),
      lblMensagem(Make<ui::TLabel>("lblMensagem", this)),
      btnEntrar(Make<ui::TButton>("btnEntrar", this)),
      btnCancelar(Make<ui::TButton>("btnCancelar", this)),
      db_(db) {
  SetCaption("Entrar");
  SetBounds(0, 0, 290, 190);
  Place(lblOperador, edtOperador, "Operador", 12);
  Place(lblSenha, edtSenha, "Senha", 40);
  Place(lblFilial, edtFilial, "Filial", 68);
  edtOperador.MaxLength = 12;
  edtFilial.MaxLength = 4;
  edtSenha.SetPasswordChar('*');
  lblMensagem.SetBounds(12, 98, 260, 26);
  lblMensagem.SetFontColor(ui::clRed);
  btnEntrar.SetCaption("&Entrar");
  btnEntrar.SetBounds(110, 130, 75, 25);
  btnEntrar.Default = true;
  btnCancelar.SetCaption("&Cancelar");
  btnCancelar.SetBounds(195, 130, 75, 25);
  btnCancelar.Cancel = true;
  btnCancelar.ModalResult = ui::mrCancel;
  btnEntrar.OnClick = [this](ui::TComponent& s) { btnEntrarClick(s); };
}

void TfrmLogin::btnEntrarClick(ui::TComponent&) {
  try {
    // Branch and operator lose their outer blanks, but the password goes exactly as typed, since a
    // blank can be part of it.
    TSession::Enter(db_, db::Trim(edtFilial.Text()), db::Trim(edtOperador.Text()), edtSenha.Text());
  } catch (const db::Exception& e) {
    lblMensagem.SetCaption(e.what());
    edtSenha.SetText("");
    edtSenha.SetFocus();
    return;
  }
  SetModalResult(ui::mrOk);
}

bool TfrmLogin::Executa(db::TSqlConnection& db, const std::string& branch, const std::string& operador) {
  auto& form = ui::Application().CreateForm<TfrmLogin>("frmLogin", db);
  // The destructor gives the form back on every way out, also when ShowModal throws. The result is
  // compared before it runs, so the form still exists then.
  struct Release {
    ui::TForm& form;
    ~Release() { ui::Application().DestroyHeld(&form); }
  } release{form};
  form.edtOperador.SetText(operador);
  form.edtFilial.SetText(branch);
  return form.ShowModal() == ui::mrOk;
}

}  // namespace host
