/*
 * Reads, checks and colours the text of a date edit, for the plain and the bound base alike.
 * GetDate is the one reading of the text that the check, the day name and the colour share; as it
 * gives 0 for a blank text, each of them asks IsBlank as well. The template bodies are here, so
 * the instantiations at the end must cover each base the headers declare extern.
 */
#include "platform/lib/TDateEditPlus.h"

#include <cmath>

#include "platform/lib/Errors.h"
#include "platform/ui/TDBEdit.h"

namespace lib {

template <class Base>
TDateEditPlusOf<Base>::TDateEditPlusOf(ui::TComponent* owner, std::string name, ui::TWinControl* parent)
    : Base(owner, std::move(name), parent) {}

template <class Base>
double TDateEditPlusOf<Base>::GetDate() const {
  double d = this->Date();
  return d < 0 ? -1 : d;
}

template <class Base>
void TDateEditPlusOf<Base>::SetDate(double dayCount) {
  Base::SetDate(dayCount > 0 ? dayCount : 0);
}

template <class Base>
void TDateEditPlusOf<Base>::CheckValidDate() {
  if (this->IsBlank() || GetDate() >= 0) return;
  // During this editor's own exit handler the focus is still here, so nothing moves then.
  if (!this->Focused()) this->SetFocus();
  throw EConvertError("'" + RawText() + "' não é uma data válida.");
}

template <class Base>
std::string TDateEditPlusOf<Base>::DayName() const {
  if (this->IsBlank()) return {};
  double d = GetDate();
  if (d < 0) return {};
  // Day 0 (30/12/1899) was a Saturday.
  int day = (static_cast<int>(std::floor(d)) + 6) % 7;
  // Day 2 (01/01/1900) gives (2 + 6) % 7 = 1, "Segunda-feira".
  return WeekDayNames[day];
}

template <class Base>
void TDateEditPlusOf<Base>::SetValidDateColor(ui::TColor color) {
  if (color == validColor_) return;
  validColor_ = color;
  ApplyColor();
}

template <class Base>
void TDateEditPlusOf<Base>::ApplyColor() {
  if (validColor_ == ui::clNone) return;
  // Without the IsBlank test the 0 of an empty mask would take the valid colour.
  ui::TColor c = !this->IsBlank() && GetDate() >= 0 ? validColor_ : NormalColor;
  this->SetFontColor(c);
}

template <class Base>
void TDateEditPlusOf<Base>::Change() {
  ApplyColor();
  Base::Change();
}

template class TDateEditPlusOf<ui::TDateEdit>;
template class TDateEditPlusOf<ui::TDBDateEdit>;

}  // namespace lib
