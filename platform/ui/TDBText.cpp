/*
 * Keeps a label's caption equal to the linked field's display text: a data change, a new source
 * and a new field name all lead to ShowField, which empties the caption when there is no field.
 */
#include "platform/ui/TDBText.h"

namespace ui {

TDBText::TDBText(TComponent* owner, std::string name, TWinControl* parent) : TLabel(owner, std::move(name), parent) {
  link_.OnDataChange = [this] { ShowField(); };
}

void TDBText::SetDataSource(db::TDataSource* ds) {
  link_.SetDataSource(ds);
  ShowField();
}

void TDBText::SetDataField(const std::string& name) {
  if (name == link_.FieldName) return;
  link_.FieldName = name;
  ShowField();
}

void TDBText::ShowField() {
  db::TField* f = Field();
  SetCaption(f ? f->DisplayText() : std::string());
}

void TDBText::CaptionChanged() {
  if (OnChange) OnChange(*this);
}

}  // namespace ui
