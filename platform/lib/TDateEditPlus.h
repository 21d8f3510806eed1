#pragma once
#include <array>
#include <string>

#include "platform/ui/TDateEdit.h"

namespace lib {

// The library's date editor over a ui date edit (Base: ui::TDateEdit or ui::TDBDateEdit). Its
// value is a day count read from the text: 0 for a blank text (every position of the mask blank),
// below zero (-1) for a text that is not a date, so callers test "blank" before "below zero".
template <class Base>
class TDateEditPlusOf : public Base {
 public:
  TDateEditPlusOf(ui::TComponent* owner, std::string name = {}, ui::TWinControl* parent = nullptr);

  // The day count of the text shown: 0 when blank, -1 when it is not a date (or one before 30/12/1899).
  double GetDate() const;
  // Shows the moment as code does (OnChange when the text changes); 0 or below shows the empty
  // mask. A bound editor writes it to its field when it is left or the record is posted.
  void SetDate(double dayCount);
  // Accepts a blank text or a date. Otherwise takes the focus when it is elsewhere and throws
  // lib::EConvertError "'<raw text>' não é uma data válida.".
  void CheckValidDate();
  // The text exactly as shown, the mask's blanks and separators included ("3 /  /    ").
  std::string RawText() const { return this->EditText(); }

  // Names of the days of the week from Sunday, for the calendar and DayName.
  std::array<std::string, 7> WeekDayNames{"Domingo",      "Segunda-feira", "Terça-feira", "Quarta-feira",
                                          "Quinta-feira", "Sexta-feira",   "Sábado"};
  // The week day name of the date shown; empty when the text is blank or not a date.
  std::string DayName() const;

  // Colour of the text while it is a valid date (ui::clNone: no such colouring, the default). While
  // set, every change of the text puts this colour or NormalColor into the font.
  ui::TColor ValidDateColor() const { return validColor_; }
  void SetValidDateColor(ui::TColor color);
  ui::TColor NormalColor = ui::clWindowText;

 protected:
  void Change() override;

 private:
  void ApplyColor();
  ui::TColor validColor_ = ui::clNone;
};

extern template class TDateEditPlusOf<ui::TDateEdit>;

// A date editor not bound to data.
class TDateEditPlus : public TDateEditPlusOf<ui::TDateEdit> {
 public:
  using TDateEditPlusOf<ui::TDateEdit>::TDateEditPlusOf;
};

}  // namespace lib
