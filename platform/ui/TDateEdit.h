#pragma once
#include "platform/ui/TCustomEdit.h"

namespace ui {

// A date (or date and time) typed through a mask "!99/99/9999;1; " ("!99/99/9999 99:99;1; "),
// its value a day count.
class TDateEdit : public TCustomEdit {
 public:
  TDateEdit(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  // The mask follows: date only or date and time ("dd/mm/yyyy hh:nn").
  bool ShowTime() const { return showTime_; }
  void SetShowTime(bool v);

  // The day count shown: 0 when nothing is typed, -1 when the text is not a date.
  double Date() const;
  // Shows the moment (0 shows the empty mask); fires OnChange when the text changes.
  void SetDate(double dayCount);
  // Nothing typed: every editable position blank.
  bool IsBlank() const;

  // A person picks a day (and time) in the drop-down calendar; as typing, it may start an edit.
  bool PersonPickDate(double dayCount);

  // The text a moment shows in this edit ("05/03/2026", "05/03/2026 14:07").
  std::string FormatValue(double dayCount) const;

 private:
  bool showTime_ = false;
};

}  // namespace ui
