/*
 * Binds an edit to a field through link_: its callbacks lead to ShowField, which brings the
 * field's text and mask in, and to WriteField, which takes the shown text back. Text changed
 * outside ShowField is marked pending in the link, and leaving the control writes it. The date
 * variant replaces only the conversions between text and field.
 */
#include "platform/ui/TDBEdit.h"

#include "platform/db/DateTime.h"
#include "platform/db/Utf8.h"

namespace ui {

template <class Base>
TDBEditOf<Base>::TDBEditOf(TComponent* owner, std::string name, TWinControl* parent)
    : Base(owner, std::move(name), parent) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnEditingChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::TField* f = Field()) WriteField(*f);
  };
}

template <class Base>
void TDBEditOf<Base>::SetDataSource(db::TDataSource* ds) {
  link_.SetDataSource(ds);
  ShowField();
}

template <class Base>
void TDBEditOf<Base>::SetDataField(const std::string& name) {
  if (name == link_.FieldName) return;
  link_.FieldName = name;
  // Text pending for the old field is dropped, or it could be written into the new one.
  link_.Modified = false;
  ShowField();
}

template <class Base>
std::string TDBEditOf<Base>::FieldText(const db::TField& f, bool focused) const {
  return focused && link_.CanModify() ? f.Text() : f.DisplayText();
}

template <class Base>
void TDBEditOf<Base>::WriteField(db::TField& f) {
  f.SetText(this->IsMasked() ? this->Mask().ValueOf(this->EditText()) : this->Text());
}

template <class Base>
void TDBEditOf<Base>::ShowField() {
  db::TField* f = Field();
  bool focused = this->Focused();
  // Tells Change that this text comes from the field, so it is not marked pending; cleared on a
  // throw too, or later edits would go unmarked there.
  showing_ = true;
  try {
    this->AssignShown(FieldMask(f), f ? FieldText(*f, focused) : std::string());
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  this->Modified = false;
}

template <class Base>
void TDBEditOf<Base>::Change() {
  if (!showing_) link_.Modified = true;
  Base::Change();
}

template <class Base>
void TDBEditOf<Base>::FocusGained(TFocusReason reason) {
  ShowField();
  Base::FocusGained(reason);
}

template <class Base>
void TDBEditOf<Base>::FocusLost() {
  if (!link_.Modified) ShowField();
  Base::FocusLost();
}

template <class Base>
void TDBEditOf<Base>::PrepareExit() {
  // The mask check comes first: when it throws, nothing is written.
  Base::PrepareExit();
  link_.UpdateRecord();
}

template <class Base>
bool TDBEditOf<Base>::CanUserEdit() {
  if (this->ReadOnly()) return false;
  return link_.Edit();
}

template <class Base>
bool TDBEditOf<Base>::IsValidChar(char32_t ch) const {
  db::TField* f = Field();
  if (!f || this->IsMasked()) return true;
  bool digit = ch >= U'0' && ch <= U'9';
  switch (f->DataType()) {
    case db::TFieldType::Integer: return digit || ch == U'-' || ch == U'+';
    case db::TFieldType::Float: return digit || ch == U'-' || ch == U'+' || ch == U',' || ch == U'.';
    case db::TFieldType::DateTime: return digit || ch == U'/' || ch == U':' || ch == U' ';
    default: return true;
  }
}

template <class Base>
void TDBEditOf<Base>::UndoEdit() {
  link_.Reset();
  this->SelectAll();
}

template <class Base>
int TDBEditOf<Base>::EffectiveMaxLength() const {
  // A limit set on the control wins; with none, a string field of Size 40 allows 40 characters,
  // and memo or other types have no limit.
  if (this->MaxLength > 0) return this->MaxLength;
  db::TField* f = Field();
  return f && f->IsStringType() && f->DataType() != db::TFieldType::Memo ? f->Size : 0;
}

// The template bodies live here, so a further base needs its own line or its users fail to link.
template class TDBEditOf<TCustomEdit>;
template class TDBEditOf<TDateEdit>;
template class TDBEditOf<TRichEdit>;

std::string TDBDateEdit::FieldText(const db::TField& f, bool) const {
  return f.IsNull() ? std::string() : FormatValue(f.AsDateTime());
}

void TDBDateEdit::WriteField(db::TField& f) {
  if (IsBlank()) {
    f.Clear();
    return;
  }
  double d = Date();
  if (d < 0) throw db::EDatabaseError("'" + Text() + "' não é uma data válida.");
  // Without ShowTime, 45000.75 is stored as 45000.
  f.SetAsDateTime(ShowTime() ? d : db::DateOf(d));
}

}  // namespace ui
