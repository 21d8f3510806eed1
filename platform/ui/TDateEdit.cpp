/*
 * Converts between the masked text and a day count. The text is the only store of the value: Date
 * parses it at each call, while SetDate and a calendar pick write what FormatValue returns. Since
 * blank gives 0 and unreadable text -1, a caller must test for a result above 0 before using it as
 * a date.
 */
#include "platform/ui/TDateEdit.h"

#include "platform/db/DateTime.h"
#include "platform/ui/TForm.h"

namespace ui {

namespace {
constexpr const char* kDateMask = "!99/99/9999;1; ";
constexpr const char* kDateTimeMask = "!99/99/9999 99:99;1; ";
}  // namespace

TDateEdit::TDateEdit(TComponent* owner, std::string name, TWinControl* parent)
    : TCustomEdit(owner, std::move(name), parent) {
  SetEditMask(kDateMask);
}

void TDateEdit::SetShowTime(bool v) {
  if (v == showTime_) return;
  // The date is read before the mask changes the text it is parsed from. Blank and unreadable text
  // both end up blank.
  double d = Date();
  showTime_ = v;
  SetEditMask(v ? kDateTimeMask : kDateMask);
  SetDate(d > 0 ? (v ? d : db::DateOf(d)) : 0);
}

bool TDateEdit::IsBlank() const {
  for (char c : Text())
    if (c != ' ' && c != '/' && c != ':') return false;
  return true;
}

double TDateEdit::Date() const {
  if (IsBlank()) return 0;
  std::string t = Text();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // A time part left blank is cut off, so "05/03/2026   :" is parsed as the date alone.
  if (t.size() > 10 && t.substr(10).find_first_not_of(" :") == std::string::npos) t = t.substr(0, 10);
  auto v = db::ParseDateTime(t);
  return v ? *v : -1;
}

std::string TDateEdit::FormatValue(double dayCount) const {
  return db::FormatDateTime(showTime_ ? "dd/mm/yyyy hh:nn" : "dd/mm/yyyy", dayCount);
}

void TDateEdit::SetDate(double dayCount) { SetText(dayCount == 0 ? std::string() : FormatValue(dayCount)); }

bool TDateEdit::PersonPickDate(double dayCount) {
  if (!Showing() || !EnabledInChain()) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  ReplaceByPerson(FormatValue(dayCount));
  return true;
}

}  // namespace ui
