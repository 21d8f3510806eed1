#pragma once
#include <optional>
#include <string>

#include "platform/ui/TButton.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"

namespace ui {

// The date-time picker as a window: a date edit, an "hh:nn" time edit, "OK" (Enter) and "Cancelar"
// (Escape). OK takes a valid date with a valid time, or with none (00:00); anything else is refused
// with a message and the focus on the edit at fault, the window staying open. A desktop dialog
// service shows it for PickDateTime.
class TDateTimePickerForm : public TForm {
 public:
  explicit TDateTimePickerForm(TComponent* owner, std::string name = "frmSeletorDataHora");

  TLabel& lblData;
  TDateEdit& edtData;
  TLabel& lblHora;
  TMaskEdit& medHora;
  TButton& btnOK;
  TButton& btnCancelar;

  // Shows the moment's date and time; 0 leaves both empty.
  void SetMoment(double moment);
  // The moment typed; nothing while the date or the time is not valid.
  std::optional<double> Moment() const;

  // Runs a picker modally under the caption, opened on `initial`; the moment confirmed, nothing when
  // it was cancelled.
  static std::optional<double> Run(const std::string& caption, double initial);

 private:
  // The time typed as a day fraction (blank: 00:00); nothing for an hour past 23 or a minute past 59.
  std::optional<double> Hora() const;
  void btnOKClick(TComponent& sender);
};

}  // namespace ui
