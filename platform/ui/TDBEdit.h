#pragma once
#include <string>

#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TFieldDataLink.h"
#include "platform/ui/TRichEdit.h"

namespace ui {

// An edit bound to a field of a data source. It shows the field's text (its edit text while
// focused, its display text otherwise, through the field's edit mask) and follows scrolls and
// field changes, firing OnChange whenever its text changes. A person's typing puts a browsed record
// into edit (AutoEdit) or is refused; the typed text (or a text set by code) is written to the
// field when the control is left or the record is posted. Escape shows the field's value again.
template <class Base>
class TDBEditOf : public Base {
 public:
  TDBEditOf(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds);
  const std::string& DataField() const { return link_.FieldName; }
  void SetDataField(const std::string& name);
  // The bound field; null when the data source has no open dataset with that field.
  db::TField* Field() const { return link_.Field(); }
  // Writes pending text now (as leaving the control does); a bad text throws and stays pending.
  void UpdateRecord() { link_.UpdateRecord(); }

 protected:
  // The text shown for the field.
  virtual std::string FieldText(const db::TField& f, bool focused) const;
  // Writes the shown text into the field; throws db::EDatabaseError on a text the field refuses.
  virtual void WriteField(db::TField& f);
  // The mask the control uses for the field (null when unbound): the field's edit mask.
  virtual std::string FieldMask(const db::TField* f) const { return f ? f->EditMask : std::string(); }
  // Shows the field again (mask and text).
  void ShowField();

  void FocusGained(TFocusReason reason) override;
  void FocusLost() override;
  void PrepareExit() override;
  bool CanUserEdit() override;
  bool IsValidChar(char32_t ch) const override;
  void UserEdited() override { link_.Modified = true; }
  // A text set by code is pending as well and is written when the record is posted.
  void Change() override;
  void UndoEdit() override;
  int EffectiveMaxLength() const override;

  TFieldDataLink link_;
  bool showing_ = false;  // the text changes because the field is shown again
};

extern template class TDBEditOf<TCustomEdit>;
extern template class TDBEditOf<TDateEdit>;
extern template class TDBEditOf<TRichEdit>;

// A bound one-line edit (the field's edit mask applies).
class TDBEdit : public TDBEditOf<TCustomEdit> {
 public:
  using TDBEditOf<TCustomEdit>::TDBEditOf;
};

// A bound date edit: shows the field as a date (with the time when ShowTime), writes the typed
// date (only the date part unless ShowTime); blank clears the field, a text that is no date throws.
class TDBDateEdit : public TDBEditOf<TDateEdit> {
 public:
  using TDBEditOf<TDateEdit>::TDBEditOf;

 protected:
  std::string FieldText(const db::TField& f, bool focused) const override;
  void WriteField(db::TField& f) override;
  std::string FieldMask(const db::TField*) const override { return EditMask(); }
};

// A bound multi-line text box.
class TDBRichEdit : public TDBEditOf<TRichEdit> {
 public:
  using TDBEditOf<TRichEdit>::TDBEditOf;

 protected:
  std::string FieldText(const db::TField& f, bool focused) const override { return f.AsString(); }
  void WriteField(db::TField& f) override { f.SetAsString(Text()); }
  std::string FieldMask(const db::TField*) const override { return {}; }
};

}  // namespace ui
