/*
 * Runs a lookup when the button is pressed: BeforePesq, then the pick list, then AfterPesq if a
 * row was picked. Click ignores whether one was.
 */
#include "platform/lib/TBtnPesquisa.h"

#include "platform/db/Errors.h"
#include "platform/lib/Pesquisa.h"
#include "platform/lib/ToolGlyphs.h"

namespace lib {

TBtnPesquisa::TBtnPesquisa(ui::TComponent* owner, std::string name, ui::TWinControl* parent)
    : ui::TSpeedButton(owner, std::move(name), parent) {
  SetHint("Pesquisar");
  ShowHint = true;
  SetGlyph(ToolGlyphs::Pesquisar());
}

void TBtnPesquisa::Click() {
  ui::TSpeedButton::Click();
  if (DataSource || BeforePesq) Pesquisar();
}

bool TBtnPesquisa::Pesquisar() {
  if (BeforePesq) {
    bool cancel = false;
    BeforePesq(*this, cancel);
    if (cancel) return false;
  }
  // Tested only at this point because BeforePesq may have just set the data source.
  if (!DataSource) throw db::EDatabaseError("O botão de pesquisa '" + Name() + "' não tem fonte de dados.");
  if (!::Pesquisa::Pesquisar(*DataSource, PickCaption())) return false;
  if (AfterPesq) AfterPesq(*this);
  return true;
}

}  // namespace lib
