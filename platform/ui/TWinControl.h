#pragma once
#include <vector>

#include "platform/ui/TControl.h"

namespace ui {

// How the focus reached a control: edits select their whole text unless it came by a click.
enum class TFocusReason { Code, Keyboard, Mouse };

// A control that can hold others and take the input focus, with tab order, enter/exit and keys.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  // Children in the order they were placed.
  const std::vector<TControl*>& Controls() const { return controls_; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // True for this control and everything placed inside it, at any depth.
  bool ContainsControl(const TControl* c) const;

  // Position among the windowed siblings; setting it moves the others along.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // Windowed children in tab order.
  std::vector<TWinControl*> TabList() const;

  // The control can take the focus now: it accepts focus, shows, and it and its parents are enabled.
  bool CanFocus() const;
  // The control holds the focus of its form, and the form is shown.
  bool Focused() const;
  // Moves the focus here as code does (the focused control's exit runs first and may stop it);
  // does nothing when the control cannot take the focus.
  void SetFocus();

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // A click moves the focus here first (when the control takes it); when an exit handler keeps
  // the focus elsewhere there is no click (answers false). Then OnClick.
  bool PersonClick() override;

  // Whether the control takes the focus itself (containers such as panels pass it to their children).
  virtual bool AcceptsFocus() const { return true; }
  // Whether the control handles this key itself; otherwise Tab moves the focus and Enter/Escape
  // press the form's default/cancel button.
  virtual bool WantsKey(TKey key, TShiftState shift) const;

  // Lays out the aligned children inside AlignArea().
  void Realign();
  // Where aligned children go, in this control's coordinates.
  virtual TRect AlignArea() const { return ClientRect(); }

 protected:
  friend class TForm;
  // Before the exit events of a focus change: write pending input back; a throw keeps the focus here.
  virtual void PrepareExit() {}
  // After the focus arrived, before OnEnter.
  virtual void FocusGained(TFocusReason reason) {}
  // After the focus left, after OnExit.
  virtual void FocusLost() {}
  // The control's own handling of a key after OnKeyDown left it non-zero.
  virtual void KeyDownDefault(TKey& key, TShiftState shift) {}
  // The control's own handling of a character after OnKeyPress left it non-zero.
  virtual void KeyPressDefault(char32_t& key) {}
  virtual void DoEnter();
  virtual void DoExit();
  // A child was placed on or taken off this control.
  virtual void ChildAdded(TControl* c) {}
  virtual void ChildRemoved(TControl* c) {}
  void BoundsChanged() override;

 private:
  friend class TControl;
  void InsertChild(TControl* c);
  void RemoveChild(TControl* c);

  std::vector<TControl*> controls_;
  // Every child in tab order; only the windowed ones count (children are placed while they are
  // still being constructed, so their kind is looked at only when the order is read).
  std::vector<TControl*> tabOrder_;
  bool tabStop_ = true;
  bool realigning_ = false;
};

}  // namespace ui
