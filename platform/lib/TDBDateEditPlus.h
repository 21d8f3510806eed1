#pragma once
#include "platform/lib/TDateEditPlus.h"
#include "platform/ui/TDBEdit.h"

namespace lib {

extern template class TDateEditPlusOf<ui::TDBDateEdit>;

// A date editor bound to a field (DataSource, DataField): it shows the field's date, and the text
// typed or set by SetDate is written when it is left or the record is posted (blank clears the
// field, a text that is no date is refused with its message and keeps the focus). GetDate reads
// the text shown, so it sees a pending text before it is written.
class TDBDateEditPlus : public TDateEditPlusOf<ui::TDBDateEdit> {
 public:
  using TDateEditPlusOf<ui::TDBDateEdit>::TDateEditPlusOf;
};

}  // namespace lib
