#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

// A box with a tick; a change of Checked, by code or by a person, fires OnClick.
class TCheckBox : public TWinControl {
 public:
  TCheckBox(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  bool Checked() const { return checked_; }
  // Fires OnClick when the tick changes.
  virtual void SetChecked(bool v);
  // The focus moves to the box first; when an exit handler keeps it elsewhere the tick stays.
  bool PersonClick() override;
  void Paint(TCanvas& canvas) const override;

 protected:
  // Space toggles the tick.
  void KeyPressDefault(char32_t& key) override;
  // A person's toggle; the data-aware box starts an edit first and may refuse.
  virtual void Toggle();

 private:
  bool checked_ = false;
};

}  // namespace ui
