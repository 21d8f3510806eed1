#include "platform/db/TField.h"

#include <cmath>
#include <utility>

#include "platform/db/DateTime.h"
#include "platform/db/EditMask.h"
#include "platform/db/Errors.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/TDataSet.h"
#include "platform/db/Utf8.h"

namespace db {

TField::TField(TDataSet& dataSet, int index, std::string name, TFieldType type, int size, TFieldKind kind)
    : FieldName(std::move(name)), Size(size), FieldKind(kind), dataSet_(dataSet), index_(index), type_(type) {}

bool TField::IsStringType() const {
  return IsTextFieldType(type_);
}

// An explicit DisplayWidth wins. Otherwise text fields take their Size, or 20 when none is given,
// and the other types a fixed width.
int TField::Width() const {
  if (DisplayWidth > 0) return DisplayWidth;
  switch (type_) {
    case TFieldType::String:
    case TFieldType::FixedChar: return Size > 0 ? Size : 20;
    case TFieldType::DateTime: return 16;
    case TFieldType::Memo: return 10;
    default: return 10;
  }
}

// Setting the same mask again notifies nobody; on a closed dataset the mask is only stored.
void TField::SetEditMask(const std::string& mask) {
  if (EditMask == mask) return;
  EditMask = mask;
  if (dataSet_.Active()) dataSet_.NotifyDataSources(TDataEvent::RecordChange, this);
}

Variant TField::Value() const { return dataSet_.FieldValue(*this); }

// Skips OnGetText and the edit mask, so code gets the stored text even where controls show a
// formatted one. Numbers and dates still go through DefaultText in its editing form.
std::string TField::AsString() const {
  Variant v = Value();
  if (v.IsNull()) return {};
  if (IsStringType()) return v.AsString();
  return DefaultText(false);
}

double TField::AsFloat() const {
  Variant v = Value();
  if (v.Type() == VarType::String) {
    auto d = StrToFloat(v.AsString());
    if (!d) throw EDatabaseError("'" + v.AsString() + "' não é um valor numérico válido.");
    return *d;
  }
  return v.AsFloat();
}

std::int64_t TField::AsInteger() const {
  Variant v = Value();
  // Fractions round to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (v.Type() == VarType::Float || v.Type() == VarType::DateTime)
    return static_cast<std::int64_t>(std::llround(v.AsFloat()));
  if (v.Type() == VarType::String) return static_cast<std::int64_t>(std::llround(AsFloat()));
  return v.AsInt();
}

double TField::AsDateTime() const {
  Variant v = Value();
  if (v.Type() == VarType::String) {
    auto d = ParseDateTime(v.AsString());
    if (!d) throw EDatabaseError("'" + v.AsString() + "' não é uma data válida.");
    return *d;
  }
  return v.AsFloat();
}

bool TField::AsBoolean() const { return Value().AsBool(); }

Variant TField::OldValue() const {
  switch (dataSet_.State()) {
    case TDataSetState::Insert: return {};
    case TDataSetState::Edit: return dataSet_.PostedValueAt(dataSet_.CurrentIndex(), *this);
    default: return Value();
  }
}

// Brings a value to the field's type before it is stored. Null passes for every type, and a text
// that cannot be read as the number or date wanted throws, so SetValue fails before it touches the
// row.
Variant TField::Coerce(const Variant& v) const {
  if (v.IsNull()) return v;
  switch (type_) {
    case TFieldType::String:
    case TFieldType::FixedChar:
    case TFieldType::Memo: {
      std::string s =
          v.Type() == VarType::Float || v.Type() == VarType::DateTime ? FloatToStr(v.AsFloat()) : v.AsString();
      // An empty text is stored as null, so "blank" and "null" read the same.
      if (s.empty()) return {};
      // Longer text is cut to Size without an error; a memo, or a Size of 0, has no limit.
      if (Size > 0 && type_ != TFieldType::Memo) s = utf8::Sub(s, 0, Size);
      return Variant(std::move(s));
    }
    case TFieldType::Float:
      if (v.Type() == VarType::String) {
        auto d = StrToFloat(v.AsString());
        if (!d) throw EDatabaseError("'" + v.AsString() + "' não é um valor numérico válido.");
        return Variant(*d);
      }
      return Variant(v.AsFloat());
    case TFieldType::Integer:
      if (v.Type() == VarType::String) {
        auto i = StrToInt(v.AsString());
        if (!i) throw EDatabaseError("'" + v.AsString() + "' não é um valor inteiro válido.");
        return Variant(static_cast<std::int64_t>(*i));
      }
      if (v.Type() == VarType::Float || v.Type() == VarType::DateTime)
        return Variant(static_cast<std::int64_t>(std::llround(v.AsFloat())));
      return Variant(v.AsInt());
    case TFieldType::DateTime:
      if (v.Type() == VarType::String) {
        auto d = ParseDateTime(v.AsString());
        if (!d) throw EDatabaseError("'" + v.AsString() + "' não é uma data válida.");
        return Variant::FromDateTime(*d);
      }
      return Variant::FromDateTime(v.AsFloat());
    case TFieldType::Boolean: return Variant(v.AsBool());
  }
  return v;
}

void TField::SetValue(const Variant& v) {
  dataSet_.CheckWritable(*this);
  Variant coerced = Coerce(v);
  Variant* slot = dataSet_.WritableValue(*this);
  if (!slot) throw EDatabaseError("Não há registro corrente em " + dataSet_.Name + ".");
  Variant previous = std::exchange(*slot, std::move(coerced));
  if (dataSet_.State() == TDataSetState::CalcFields) return;
  if (OnValidate) {
    try {
      OnValidate(*this);
    } catch (...) {
      // Looked up again: the handler may have moved the records.
      if (Variant* again = dataSet_.WritableValue(*this)) *again = std::move(previous);
      throw;
    }
  }
  dataSet_.FieldChanged(*this);
}

void TField::SetAsString(const std::string& v) { SetValue(Variant(v)); }
void TField::SetAsFloat(double v) { SetValue(Variant(v)); }
void TField::SetAsInteger(std::int64_t v) { SetValue(Variant(v)); }
void TField::SetAsDateTime(double v) { SetValue(Variant::FromDateTime(v)); }
void TField::SetAsBoolean(bool v) { SetValue(Variant(v)); }

// An assigned OnSetText takes over completely: nothing is stored unless the handler does it.
void TField::SetText(const std::string& text) {
  if (OnSetText) {
    OnSetText(*this, text);
    return;
  }
  // For numbers, dates and booleans a text of blanks only clears the field; in a text field the
  // blanks are kept.
  if (!IsStringType() && text.find_first_not_of(' ') == std::string::npos) {
    Clear();
    return;
  }
  SetValue(Variant(text));
}

std::string TField::GetText(bool displayText) const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, displayText);
    return text;
  }
  return DefaultText(displayText);
}

std::string TField::DefaultText(bool displayText) const {
  Variant v = Value();
  if (v.IsNull()) return {};
  switch (type_) {
    case TFieldType::String:
    case TFieldType::FixedChar:
    case TFieldType::Memo:
      if (displayText && !EditMask.empty()) return db::EditMask(EditMask).Format(v.AsString());
      return v.AsString();
    case TFieldType::Float:
    case TFieldType::Integer: {
      // Editing falls back to DisplayFormat when EditFormat is empty; display never uses
      // EditFormat.
      const std::string& fmt = displayText || EditFormat.empty() ? DisplayFormat : EditFormat;
      if (!fmt.empty()) return FormatFloat(fmt, v.AsFloat());
      return type_ == TFieldType::Integer ? std::to_string(v.AsInt()) : FloatToStr(v.AsFloat());
    }
    case TFieldType::DateTime: {
      double d = v.AsFloat();
      if (displayText && !DisplayFormat.empty()) return FormatDateTime(DisplayFormat, d);
      // A date without a time part, such as 45000.0, shows the day alone; 45000.5 adds hours and
      // minutes.
      return FormatDateTime(TimeOf(d) == 0 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn", d);
    }
    case TFieldType::Boolean: return v.AsBool() ? "True" : "False";
  }
  return v.AsString();
}

FieldDef TField::Def() const { return FieldDef{FieldName, type_, IsStringType() ? Size : 0, Required, ProviderFlags}; }

}  // namespace db
