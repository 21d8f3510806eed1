/*
 * Holds the state that visible controls share and spreads its changes. Most setters store the
 * value, run a hook or have the parent realign its children, and end in Invalidate, which tells
 * change listeners and then the form. ParentForm, Showing and EnabledInChain are worked out from
 * the parent chain on each call, so moving a control needs no cached state updated. Two helpers at
 * the end read the '&' marks in captions.
 */
#include "platform/ui/TControl.h"

#include "platform/ui/Changes.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TWinControl.h"

namespace ui {

TControl::TControl(TComponent* owner, std::string name, TWinControl* parent) : TComponent(owner, std::move(name)) {
  if (parent) SetParent(parent);
}

TControl::~TControl() {
  AnnounceChange(TChangeKind::ControlDestroyed, this);
  // Must come before RemoveChild, while the parent chain still leads to the form. In a destructor
  // the virtual call reaches TControl's own ParentForm, as the derived parts are already gone.
  if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
  if (parent_) parent_->RemoveChild(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // The old form has to forget the control while parent_ still points into it; after the move
  // ParentForm would find the new one.
  if (TForm* f = ParentForm(); f && f != this) f->ForgetControl(this);
  if (parent_) {
    TWinControl* old = parent_;
    old->RemoveChild(this);
    old->Realign();
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertChild(this);
    parent_->Realign();
  }
  Invalidate();
}

TForm* TControl::ParentForm() const {
  for (TWinControl* p = parent_; p; p = p->parent_)
    if (auto* f = dynamic_cast<TForm*>(p)) return f;
  return nullptr;
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  VisibilityChanged();
}

void TControl::VisibilityChanged() {
  if (parent_) parent_->Realign();
  Invalidate();
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  EnabledChanged();
  Invalidate();
}

// A control without a parent is not showing, whatever its Visible says.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

bool TControl::EnabledInChain() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  CaptionChanged();
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  // Negative sizes are stored as 0, so ClientRect is never inverted.
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  BoundsChanged();
  // An aligned control shares its parent's layout, so new bounds make the parent place its
  // children again; an unaligned one moves alone.
  if (parent_ && align_ != TAlign::None) parent_->Realign();
  Invalidate();
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(*this);
}

bool TControl::PersonClick() {
  if (!Showing() || !EnabledInChain()) return false;
  Click();
  return true;
}

bool TControl::PersonDoubleClick() {
  if (!Showing() || !EnabledInChain()) return false;
  if (OnDblClick) OnDblClick(*this);
  return true;
}

void TControl::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = color_;
  canvas.FillRect(ClientRect());
}

void TControl::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  // Announces the change without Invalidate, so the form is not asked to repaint for a hint.
  AnnounceChange(TChangeKind::ControlChanged, this);
}

void TControl::Invalidate() const {
  AnnounceChange(TChangeKind::ControlChanged, this);
  if (TForm* f = ParentForm()) f->InvalidateForm();
}

TKey AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Skips the second '&' too, so it is not read as a mark: "A && &B" gives 'B'.
      ++i;
      continue;
    }
    // Unsigned, because bytes of accented UTF-8 letters would be negative as plain char on many
    // platforms.
    unsigned char ch = static_cast<unsigned char>(caption[i + 1]);
    if (ch >= 'a' && ch <= 'z') return TKey(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return TKey(ch);
    // The first single '&' decides: before a space or an accented letter it yields 0, and later
    // marks are not tried.
    return 0;
  }
  return 0;
}

std::string StripHotkey(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      // A single '&' is dropped, also at the end of the caption: "A&" gives "A".
      continue;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace ui
