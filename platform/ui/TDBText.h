#pragma once
#include "platform/ui/TFieldDataLink.h"
#include "platform/ui/TLabel.h"

namespace ui {

// A label showing a field's display text; it follows scrolls and field changes.
class TDBText : public TLabel {
 public:
  TDBText(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds);
  const std::string& DataField() const { return link_.FieldName; }
  void SetDataField(const std::string& name);
  db::TField* Field() const { return link_.Field(); }
  // The text shown (the caption).
  const std::string& Text() const { return Caption(); }
  TNotifyEvent OnChange;

 protected:
  void CaptionChanged() override;

 private:
  void ShowField();
  TFieldDataLink link_;
};

}  // namespace ui
