/*
 * Joins a combo box to a field through link_, whose callbacks show the field here and write the
 * box's text back. Typed text stays pending in the link until it is written, and ShowField leaves
 * the box alone meanwhile.
 */
#include "platform/ui/TDBComboBox.h"

namespace ui {

TDBComboBox::TDBComboBox(TComponent* owner, std::string name, TWinControl* parent)
    : TComboBox(owner, std::move(name), parent) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnEditingChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::TField* f = Field()) f->SetText(Text());
  };
}

void TDBComboBox::SetDataSource(db::TDataSource* ds) {
  link_.SetDataSource(ds);
  ShowField();
}

void TDBComboBox::SetDataField(const std::string& name) {
  if (name == link_.FieldName) return;
  link_.FieldName = name;
  ShowField();
}

void TDBComboBox::ShowField() {
  if (link_.Modified) return;
  db::TField* f = Field();
  std::string t = f ? f->Text() : std::string();
  int i = IndexOf(t);
  // A fixed list cannot show a text outside its items, so it goes blank.
  if (Style == TComboStyle::DropDownList && i < 0) t.clear();
  if (Assign(i, t)) Change();
}

void TDBComboBox::UserEdited(bool fromList) {
  link_.Modified = true;
  if (fromList) link_.UpdateRecord();
}

}  // namespace ui
