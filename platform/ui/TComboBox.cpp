#include "platform/ui/TComboBox.h"

#include <cwctype>

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"
#include "platform/db/Utf8.h"

namespace ui {

TComboBox::TComboBox(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
}

int TComboBox::IndexOf(const std::string& text) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (items_[i] == text) return i;
  return -1;
}

void TComboBox::SetItems(std::vector<std::string> items) {
  if (items == items_) return;
  items_ = std::move(items);
  // The text is kept even when the new list lacks it; the index is then -1. With duplicate items
  // the first one matches.
  itemIndex_ = IndexOf(text_);
  Invalidate();
}

bool TComboBox::Assign(int index, const std::string& text) {
  // The index is stored before the text is compared, because it can change while the text stays,
  // as between two equal items.
  itemIndex_ = index;
  if (text == text_) return false;
  text_ = text;
  Invalidate();
  return true;
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  Assign(index, index < 0 ? std::string() : items_[index]);
}

void TComboBox::SetText(const std::string& text) {
  int i = IndexOf(text);
  if (Style == TComboStyle::DropDownList) Assign(i, i < 0 ? std::string() : text);
  else Assign(i, text);
}

void TComboBox::Change() {
  if (OnChange) OnChange(*this);
}

void TComboBox::UserChoose(int index) {
  // Picking the current item again counts as no change, so neither OnChange nor OnClick fires.
  if (index < 0 || index >= static_cast<int>(items_.size()) || index == itemIndex_) return;
  // Asked before Assign, so a refusal leaves index and text as they were.
  if (!CanUserEdit()) return;
  Assign(index, items_[index]);
  UserEdited(true);
  Change();
  Click();
}

bool TComboBox::PersonSelect(int index) {
  if (!Showing() || !EnabledInChain()) return false;
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  TForm* f = ParentForm();
  if (!f || !f->PersonFocus(*this)) return false;
  UserChoose(index);
  return true;
}

bool TComboBox::PersonSelect(const std::string& text) {
  int i = IndexOf(text);
  return i >= 0 && PersonSelect(i);
}

void TComboBox::KeyDownDefault(TKey& key, TShiftState shift) {
  if (items_.empty()) return;
  // With nothing selected, either arrow picks item 0. At either end the clamped index equals the
  // current one and UserChoose ignores it.
  if (key == VK_DOWN) UserChoose(itemIndex_ < 0 ? 0 : std::min(itemIndex_ + 1, static_cast<int>(items_.size()) - 1));
  else if (key == VK_UP) UserChoose(itemIndex_ <= 0 ? 0 : itemIndex_ - 1);
}

void TComboBox::KeyPressDefault(char32_t& key) {
  if (key < 32 && key != 8) return;
  if (Style == TComboStyle::DropDownList) {
    // A letter picks the next item that begins with it.
    int n = static_cast<int>(items_.size());
    for (int step = 1; step <= n; ++step) {
      // Starts after the current item and wraps round, trying the current one last. With 4 items
      // and index 2 the order is 3, 0, 1, 2; with index -1 it is 0, 1, 2, 3. Repeating a letter
      // thus steps through its items.
      int i = (itemIndex_ + step + n) % n;
      std::u32string item = db::utf8::Decode(items_[i]);
      if (!item.empty() && std::towlower(static_cast<wint_t>(item[0])) == std::towlower(static_cast<wint_t>(key))) {
        UserChoose(i);
        return;
      }
    }
    return;
  }
  if (!CanUserEdit()) return;
  // Works on decoded characters, so backspace removes a whole "ã" and not one of its UTF-8 bytes.
  std::u32string u = db::utf8::Decode(text_);
  if (key == 8) {
    if (u.empty()) return;
    u.pop_back();
  } else {
    u.push_back(key);
  }
  std::string t = db::utf8::Encode(u);
  // Typed text that equals an item selects it; otherwise the index becomes -1 and the text stands
  // alone.
  Assign(IndexOf(t), t);
  UserEdited(false);
  Change();
}

void TComboBox::Paint(TCanvas& canvas) const {
  PaintSunkenBox(canvas, ClientRect(), EnabledInChain() ? Color() : clBtnFace);
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  // The focused box shows its text on the selection colour, so the keyboard's place is seen.
  if (Focused()) {
    canvas.Brush.Color = clHighlight;
    canvas.FillRect({2, 2, Width() - 19, Height() - 2});
    canvas.Font.Color = clHighlightText;
  }
  PaintAlignedText(canvas, {3, 2, Width() - 20, Height() - 2}, text_, TAlignment::LeftJustify);
  TRect button{Width() - 18, 2, Width() - 2, Height() - 2};
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(button);
  PaintBevel(canvas, button, true);
  canvas.Pen.Color = EnabledInChain() ? clBtnText : clGrayText;
  int cx = button.Left + button.Width() / 2, cy = button.Top + button.Height() / 2 - 1;
  for (int i = 0; i < 3; ++i) canvas.Line(cx - 2 + i, cy + i, cx + 2 - i, cy + i);
}

}  // namespace ui
