#pragma once
#include <string>
#include <vector>

#include "platform/ui/TCustomEdit.h"

namespace ui {

enum class TScrollStyle { None, Horizontal, Vertical, Both };

// A multi-line text box (lines separated by '\n'); Enter starts a new line unless read-only.
class TRichEdit : public TCustomEdit {
 public:
  TRichEdit(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  bool WantReturns = true;
  TScrollStyle ScrollBars = TScrollStyle::None;
  std::vector<std::string> Lines() const;

  bool WantsKey(TKey key, TShiftState shift) const override;
  void Paint(TCanvas& canvas) const override;

 protected:
  void KeyPressDefault(char32_t& key) override;
};

}  // namespace ui
