#pragma once
#include "platform/ui/TWinControl.h"

namespace ui {

// One choice of a group: the radio buttons on the same parent exclude each other. Only the
// chosen one is a tab stop; the arrow keys move the choice within the group.
class TRadioButton : public TWinControl {
 public:
  TRadioButton(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  bool Checked() const { return checked_; }
  // Choosing it (by code or a person) clears the others of its group and fires its OnClick;
  // clearing it fires nothing.
  void SetChecked(bool v);
  // Focus first, then the choice.
  bool PersonClick() override;
  bool WantsKey(TKey key, TShiftState shift) const override;
  void Paint(TCanvas& canvas) const override;

 protected:
  void KeyDownDefault(TKey& key, TShiftState shift) override;
  void KeyPressDefault(char32_t& key) override;

 private:
  bool checked_ = false;
};

}  // namespace ui
