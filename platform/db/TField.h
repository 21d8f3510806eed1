#pragma once
#include <functional>
#include <string>

#include "platform/db/FieldDef.h"
#include "platform/db/Variant.h"

namespace db {

class TDataSet;

enum class TFieldKind { Data, Calculated };

// One column of a dataset; its value is the one of the dataset's current record.
class TField {
 public:
  TField(TDataSet& dataSet, int index, std::string name, TFieldType type, int size, TFieldKind kind);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet& DataSet() const { return dataSet_; }
  int Index() const { return index_; }
  TFieldType DataType() const { return type_; }
  bool IsStringType() const;

  std::string FieldName;
  std::string DisplayLabel;  // empty means the field name
  bool Visible = true;
  bool Required = false;
  bool ReadOnly = false;
  int Size = 0;
  std::string EditMask;  // set through SetEditMask when controls show the field already
  std::string DisplayFormat;
  std::string EditFormat;
  TFieldKind FieldKind = TFieldKind::Data;
  TProviderFlags ProviderFlags = kDefaultProviderFlags;
  int Tag = 0;
  int DisplayWidth = 0;  // 0: derived from the size

  // Label shown in grids and pick lists: DisplayLabel, else the field name.
  // Changes the edit mask and tells the controls showing the field, so they show it at once.
  void SetEditMask(const std::string& mask);

  std::string Label() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }
  int Width() const;

  // Reads never fail; on an inactive or empty dataset they give null.
  Variant Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const;
  double AsFloat() const;
  std::int64_t AsInteger() const;
  double AsDateTime() const;
  bool AsBoolean() const;
  // The value before the current edit; null while a new record is inserted; the value itself otherwise.
  Variant OldValue() const;

  // Writes need the dataset in edit or insert (calculated fields: inside OnCalcFields) and throw
  // EDatabaseError otherwise. They run OnValidate (a throw keeps the old value), then OnChange.
  void SetValue(const Variant& v);
  void SetAsString(const std::string& v);
  void SetAsFloat(double v);
  void SetAsInteger(std::int64_t v);
  void SetAsDateTime(double v);
  void SetAsBoolean(bool v);
  void Clear() { SetValue(Variant()); }

  // Text for editing and for display, through OnGetText when assigned.
  std::string Text() const { return GetText(false); }
  std::string DisplayText() const { return GetText(true); }
  // Text entry: OnSetText when assigned, else the text converted to the field's type
  // (Brazilian number and date formats; an empty text clears). Throws EDatabaseError on a bad text.
  void SetText(const std::string& text);

  std::function<void(TField& sender, std::string& text, bool displayText)> OnGetText;
  std::function<void(TField& sender, const std::string& text)> OnSetText;
  std::function<void(TField& sender)> OnChange;
  std::function<void(TField& sender)> OnValidate;

  FieldDef Def() const;

 private:
  std::string GetText(bool displayText) const;
  std::string DefaultText(bool displayText) const;
  Variant Coerce(const Variant& v) const;

  TDataSet& dataSet_;
  int index_;
  TFieldType type_;
};

}  // namespace db
