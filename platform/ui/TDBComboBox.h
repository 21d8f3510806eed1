#pragma once
#include "platform/ui/TComboBox.h"
#include "platform/ui/TFieldDataLink.h"

namespace ui {

// A combo box bound to a field: it shows the field's text (its OnChange fires when that text
// changes, also from the field) and writes a picked item's text into the field at once, typed
// text when the box is left or the record posted. A person's change puts a browsed record into
// edit (AutoEdit) or is refused.
class TDBComboBox : public TComboBox {
 public:
  TDBComboBox(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds);
  const std::string& DataField() const { return link_.FieldName; }
  void SetDataField(const std::string& name);
  db::TField* Field() const { return link_.Field(); }
  bool ReadOnly = false;

 protected:
  bool CanUserEdit() override { return !ReadOnly && link_.Edit(); }
  void UserEdited(bool fromList) override;
  void PrepareExit() override { link_.UpdateRecord(); }

 private:
  void ShowField();
  TFieldDataLink link_;
};

}  // namespace ui
