#pragma once
#include "platform/ui/TBitmap.h"
#include "platform/ui/TWinControl.h"

namespace ui {

// A push button that takes the focus; its click may end a modal form with its ModalResult.
class TButton : public TWinControl {
 public:
  TButton(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  TModalResult ModalResult = mrNone;
  bool Default = false;  // Enter on the form clicks it
  bool Cancel = false;   // Escape on the form clicks it
  const TBitmap& Glyph() const { return glyph_; }
  void SetGlyph(TBitmap glyph);

  // Sets the form's ModalResult when it has one, then fires OnClick.
  void Click() override;
  // The focus moves to the button first; when an exit handler keeps it elsewhere there is no click.
  bool PersonClick() override;
  void Paint(TCanvas& canvas) const override;

 protected:
  // Space on a focused button clicks it.
  void KeyPressDefault(char32_t& key) override;

 private:
  TBitmap glyph_;
};

}  // namespace ui
