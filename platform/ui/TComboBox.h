#pragma once
#include <string>
#include <vector>

#include "platform/ui/TWinControl.h"

namespace ui {

enum class TComboStyle { DropDown, DropDownList };

// A choice from an item list; the DropDown style also takes typed text.
// Code's changes (ItemIndex, Text, Items) fire nothing; a person's choice fires OnChange, then OnClick.
class TComboBox : public TWinControl {
 public:
  TComboBox(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  TComboStyle Style = TComboStyle::DropDown;
  const std::vector<std::string>& Items() const { return items_; }
  // The list shown; the current text stays and picks its item in the new list, if any.
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return itemIndex_; }
  // -1 clears; the text becomes the item's.
  void SetItemIndex(int index);
  const std::string& Text() const { return text_; }
  // The item of that text becomes current (-1 when none; a list-only box then shows nothing).
  void SetText(const std::string& text);
  // Index of the item with that text, -1 when none.
  int IndexOf(const std::string& text) const;

  TNotifyEvent OnChange;

  // A person picks item `index` from the list; false when it is not showing/enabled or the focus
  // could not move here.
  bool PersonSelect(int index);
  // A person picks the item with that text; false when there is none.
  bool PersonSelect(const std::string& text);
  bool WantsKey(TKey key, TShiftState shift) const override { return key == VK_UP || key == VK_DOWN; }
  void Paint(TCanvas& canvas) const override;

 protected:
  void KeyDownDefault(TKey& key, TShiftState shift) override;
  void KeyPressDefault(char32_t& key) override;
  // Before a person's change; data-aware boxes start an edit here.
  virtual bool CanUserEdit() { return true; }
  // After a person's change, before OnChange; `fromList`: an item was picked (not typed).
  virtual void UserEdited(bool fromList) {}
  virtual void Change();
  // Sets index and text without events; answers whether the text changed.
  bool Assign(int index, const std::string& text);

 private:
  void UserChoose(int index);

  std::vector<std::string> items_;
  int itemIndex_ = -1;
  std::string text_;
};

}  // namespace ui
