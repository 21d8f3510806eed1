/*
 * Builds the picker window and joins its two edits into one moment. SetMoment splits a moment into
 * date and time texts; Moment validates both and adds the day to the day fraction from Hora. The
 * OK handler applies the same tests before it closes the window with mrOk, so Run normally finds a
 * valid moment afterwards.
 */
#include "platform/ui/TDateTimePickerForm.h"

#include "platform/db/DateTime.h"
#include "platform/db/Text.h"
#include "platform/ui/TDialogService.h"

namespace ui {

TDateTimePickerForm::TDateTimePickerForm(TComponent* owner, std::string name)
    : TForm(owner, std::move(name)),
      lblData(Make<TLabel>("lblData", this)),
      edtData(Make<TDateEdit>("edtData", this)),
      lblHora(Make<TLabel>("lblHora", this)),
      medHora(Make<TMaskEdit>("medHora", this)),
      btnOK(Make<TButton>("btnOK", this)),
      btnCancelar(Make<TButton>("btnCancelar", this)) {
  SetCaption("Data e Hora");
  SetBounds(0, 0, 236, 112);
  lblData.SetCaption("Data");
  lblData.SetBounds(8, 8, 100, 13);
  edtData.SetBounds(8, 24, 100, 21);
  lblHora.SetCaption("Hora");
  lblHora.SetBounds(120, 8, 60, 13);
  medHora.SetEditMask("99:99;1; ");
  medHora.SetBounds(120, 24, 50, 21);
  btnOK.SetCaption("OK");
  btnOK.Default = true;
  btnOK.SetBounds(64, 64, 75, 25);
  btnCancelar.SetCaption("Cancelar");
  btnCancelar.Cancel = true;
  btnCancelar.ModalResult = mrCancel;
  btnCancelar.SetBounds(148, 64, 75, 25);
  edtData.SetTabOrder(0);
  medHora.SetTabOrder(1);
  btnOK.SetTabOrder(2);
  btnCancelar.SetTabOrder(3);
  SetActiveControl(&edtData);
  // OK is given no ModalResult, unlike Cancelar, so its handler decides whether the window closes.
  btnOK.OnClick = [this](TComponent& s) { btnOKClick(s); };
}

void TDateTimePickerForm::SetMoment(double moment) {
  // Zero means no moment, so it is caught before formatting; otherwise the time edit would show
  // 00:00 instead of staying blank.
  edtData.SetDate(moment == 0 ? 0 : db::DateOf(moment));
  medHora.SetText(moment == 0 ? std::string() : db::FormatDateTime("hh:nn", moment));
}

// An untouched mask trims to ":" and counts as midnight. "9:5" is read as 09:05, but "12:" is
// refused, because a time begun must have both parts.
std::optional<double> TDateTimePickerForm::Hora() const {
  const std::string text = db::Trim(medHora.Text());
  if (text.empty() || text == ":") return 0.0;
  const auto colon = text.find(':');
  const std::string h = db::Trim(text.substr(0, colon));
  const std::string m = colon == std::string::npos ? std::string() : db::Trim(text.substr(colon + 1));
  auto number = [](const std::string& digits) -> int {
    // Checking for one or two digits first means stoi cannot throw on letters, blanks or overflow.
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
  };
  const int hour = number(h), minute = number(m);
  if (hour < 0 || minute < 0 || !db::IsValidTime(hour, minute)) return std::nullopt;
  return db::EncodeTime(hour, minute);
}

std::optional<double> TDateTimePickerForm::Moment() const {
  const double day = edtData.Date();
  const auto time = Hora();
  // The test covers a blank date (0) as well as an unreadable one (-1).
  if (day <= 0 || !time) return std::nullopt;
  return db::DateOf(day) + *time;
}

void TDateTimePickerForm::btnOKClick(TComponent&) {
  // The date is checked first, so when both edits are wrong only the date is reported.
  if (edtData.Date() <= 0) {
    edtData.SetFocus();
    Dialogs().ShowError("'" + edtData.Text() + "' não é uma data válida.");
    return;
  }
  if (!Hora()) {
    medHora.SetFocus();
    Dialogs().ShowError("'" + medHora.Text() + "' não é uma hora válida.");
    return;
  }
  SetModalResult(mrOk);
}

std::optional<double> TDateTimePickerForm::Run(const std::string& caption, double initial) {
  TDateTimePickerForm form(nullptr);
  form.SetCaption(caption);
  form.SetMoment(initial);
  if (form.ShowModal() != mrOk) return std::nullopt;
  return form.Moment();
}

}  // namespace ui
