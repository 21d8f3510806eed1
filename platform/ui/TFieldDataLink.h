#pragma once
#include <functional>
#include <string>

#include "platform/db/TDataSource.h"

namespace ui {

// Ties a control to one field of a data source: tells it when to show the field again, when the
// editing state changed and when to write its pending text back (leaving the control, posting).
class TFieldDataLink : public db::TDataLink {
 public:
  ~TFieldDataLink() override;

  std::string FieldName;
  // The field of that name on the linked dataset; null when there is none.
  db::TField* Field() const;
  // The control has text the field does not hold yet.
  bool Modified = false;
  // The field can take a person's typing: dataset open, field present, not read-only, not calculated.
  bool CanModify() const;
  // Before a person's change: a browsed record goes into edit when the data source allows it
  // (AutoEdit); answers whether the record is being edited. Exceptions of BeforeEdit pass on.
  bool Edit();
  // Drops the pending text and shows the field again.
  void Reset();
  // Writes the pending text (OnUpdateData) when there is some; a throw keeps it pending.
  void UpdateRecord();

  std::function<void()> OnDataChange;     // show the field's value again
  std::function<void()> OnEditingChange;  // the record entered or left edit/insert
  std::function<void()> OnUpdateData;     // write the pending text into the field

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled() override;
  void RecordChanged(db::TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;

 private:
  void Changed();
  bool updating_ = false;
};

}  // namespace ui
