#pragma once
#include <string>

#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TComponent.h"

namespace ui {

class TCanvas;
class TForm;
class TWinControl;

// Something shown on a window: position, visibility, enabled state, colour, caption, hint, click.
// Setters return early when the value does not change; none of them fires an event unless it says so.
class TControl : public TComponent {
 public:
  // Registers with `owner` and, when given, places the control on `parent`.
  TControl(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Moves the control onto `parent` (null takes it off); it goes last in the new parent's tab order.
  void SetParent(TWinControl* parent);
  // The form the control sits on (the form itself for a form); null when it is on none.
  virtual TForm* ParentForm() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // On screen: visible, on a shown form, and not on a hidden page of a page control.
  virtual bool Showing() const;
  // Enabled itself and every parent: a person can use it.
  bool EnabledInChain() const;

  TColor Color() const { return color_; }
  void SetColor(TColor c);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint = false;
  // Changed through SetFont, SetFontColor or SetFontStyle, which announce it.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetFontColor(TColor c) { SetFont({c, font_.Style}); }
  void SetFontStyle(unsigned style) { SetFont({font_.Color, style}); }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  TRect ClientRect() const { return {0, 0, width_, height_}; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);

  TNotifyEvent OnClick, OnDblClick;

  // Code's click: fires OnClick.
  virtual void Click();
  // A person clicks the control: nothing when it is not showing or not enabled (answers false);
  // otherwise the control's own reaction (focus, toggle, ...) and OnClick.
  virtual bool PersonClick();
  // A person double-clicks the control; the first click of the pair came before as a click.
  // Fires OnDblClick; false when the control is not showing or not enabled.
  bool PersonDoubleClick();
  // The edit whose lookup this control opens (a lookup button beside it), or null; F2 in that
  // edit presses it, so a lookup needs no mouse.
  virtual const TControl* LooksUpFor() const { return nullptr; }

  // Draws the control in its own coordinates (0,0 at its top left); children are drawn by the painter.
  virtual void Paint(TCanvas& canvas) const;
  // Tells the renderer the control's look changed and asks the form for a repaint (deferred
  // while the form's painting is frozen).
  void Invalidate() const;

 protected:
  // A text a control shows changed through SetCaption.
  virtual void CaptionChanged() {}
  virtual void VisibilityChanged();
  virtual void EnabledChanged() {}
  virtual void BoundsChanged() {}
  // Stores a property a person sees and repaints when it differs.
  template <class T>
  void ChangeShown(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Invalidate();
  }

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  TFont font_;
  std::string caption_;
  std::string hint_;
  int left_ = 0, top_ = 0, width_ = 75, height_ = 21;
  TAlign align_ = TAlign::None;
};

// The key of a caption's accelerator: the upper-case letter or digit after a single '&'; 0 when none.
TKey AcceleratorOf(const std::string& caption);
// Caption without the accelerator marks ("&Formulário" gives "Formulário", "&&" gives "&").
std::string StripHotkey(const std::string& caption);

}  // namespace ui
