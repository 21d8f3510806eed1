#pragma once
#include "platform/db/TDataSet.h"

namespace data {

// How a declared lookup field shows in pick lists and grids, and whether it must hold a value.
enum FieldShow : unsigned { kHidden = 0, kShown = 1, kRequired = 2 };

// Declares the next field of an inactive dataset with its label ("" = the field name), visibility
// and required flag; a string without a size gets 20. Throws db::EDatabaseError on a duplicate name.
inline db::TField& DeclareField(db::TDataSet& dataSet, const char* name, db::TFieldType type, int size,
                                const char* label, unsigned show) {
  db::TField& field = dataSet.AddField(name, type, size);
  field.DisplayLabel = label;
  field.Visible = (show & kShown) != 0;
  field.Required = (show & kRequired) != 0;
  return field;
}

inline db::TField& StringField(db::TDataSet& dataSet, const char* name, int size, const char* label, unsigned show) {
  return DeclareField(dataSet, name, db::TFieldType::String, size, label, show);
}

inline db::TField& FloatField(db::TDataSet& dataSet, const char* name, const char* label, unsigned show) {
  return DeclareField(dataSet, name, db::TFieldType::Float, 0, label, show);
}

inline db::TField& DateTimeField(db::TDataSet& dataSet, const char* name, const char* label, unsigned show) {
  return DeclareField(dataSet, name, db::TFieldType::DateTime, 0, label, show);
}

}  // namespace data
