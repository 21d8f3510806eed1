/*
 * Converts values to the kind their field holds; dates, numbers and texts already of that kind are
 * moved through without conversion.
 */
#include "platform/db/FieldValue.h"

namespace db {

Variant ToFieldType(Variant v, TFieldType type) {
  if (v.IsNull()) return v;
  switch (type) {
    case TFieldType::DateTime: return v.Type() == VarType::DateTime ? std::move(v) : Variant::FromDateTime(v.AsFloat());
    case TFieldType::Float: return v.Type() == VarType::Float ? std::move(v) : Variant(v.AsFloat());
    case TFieldType::Integer: return v.Type() == VarType::Int ? std::move(v) : Variant(v.AsInt());
    case TFieldType::Boolean: return Variant(v.AsBool());
    default: return v.Type() == VarType::String ? std::move(v) : Variant(v.AsString());
  }
}

Variant StoredFieldValue(Variant v, TFieldType type) {
  Variant out = ToFieldType(std::move(v), type);
  // Tested after the conversion, so whatever converts to an empty text is stored as null too.
  if (out.Type() == VarType::String && out.TextView().empty()) return {};
  return out;
}

}  // namespace db
