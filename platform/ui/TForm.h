#pragma once
#include <functional>
#include <set>

#include "platform/ui/TWinControl.h"

namespace ui {

class TMainMenu;
class TMenuItem;
class TButton;

enum class TCloseAction { None, Hide, Free, Minimize };
enum class TWindowState { Normal, Minimized, Maximized };
enum class TFormStyle { Normal, MDIChild, MDIForm, StayOnTop };

// Runs a modal form until its ModalResult is set: the robot's script in tests, an event loop on screen.
class TModalDriver {
 public:
  virtual ~TModalDriver() = default;
  // Returns once form.ModalDone(); may throw (the form is then closed by ShowModal).
  virtual void RunModal(TForm& form) = 0;
};
// The process-wide driver; null leaves none (ShowModal then throws EScriptError). Answers the previous one.
TModalDriver* SetModalDriver(TModalDriver* driver);

// A window: caption, creation/activation/close events, modal showing, the focus and its moves,
// keyboard routing, menus and the painting freeze.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner, std::string name = {});
  ~TForm() override;

  TForm* ParentForm() const override { return const_cast<TForm*>(this); }
  bool Showing() const override { return Visible(); }
  bool AcceptsFocus() const override { return false; }

  TMainMenu* Menu = nullptr;
  bool KeyPreview = false;  // the form's OnKeyDown/OnKeyPress see keys before the focused control
  TFormStyle FormStyle = TFormStyle::Normal;
  TWindowState WindowState = TWindowState::Normal;

  // Fires OnCreate once; CreateForm calls it after the constructor has wired the handlers.
  void DoCreate();
  // Shows the form and makes it the active one (OnShow, OnActivate, then the first focus and its OnEnter).
  void Show();
  // Hides the form (OnHide); a modal form ends with mrCancel.
  void Hide();
  // Asks the form to close: OnCloseQuery may refuse, OnClose picks the action (hide by default;
  // Free hides and releases it). On a modal form it sets ModalResult to mrCancel instead.
  void Close();
  // Shows the form modally, runs the modal driver until ModalResult is set, hides it and answers
  // ModalResult. A form already shown throws EScriptError. An exception from the driver closes the form and passes on.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  // On a modal form this asks it to close (the check runs after the current event, see CheckModalClose).
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  // Drivers call this after each event: a set ModalResult runs the close events (which may refuse,
  // setting it back to mrNone). True when the modal form is done.
  bool CheckModalClose();
  bool ModalDone() const { return modalDone_; }
  // Destroys the form after the current event when its owner holds it (else only hides it).
  void Release();
  bool Released() const { return released_; }

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate;
  std::function<void(TComponent& sender, bool& canClose)> OnCloseQuery;
  std::function<void(TComponent& sender, TCloseAction& action)> OnClose;

  // --- focus
  // The control that holds the focus (or will, when the form is shown); null when none.
  TWinControl* ActiveControl() const { return active_; }
  // Code's focus change: on a shown form as SetFocus; on a hidden one it only remembers the control.
  void SetActiveControl(TWinControl* c);
  // Next (or previous) control in tab order after `current` (null: from the start), wrapping;
  // only controls that can take the focus, with a tab stop when `checkTabStop`. Null when none.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  // Moves the focus as Tab / Shift+Tab do.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  // The control a shown form focuses first: ActiveControl when it can take the focus, else the first in tab order.
  void SelectFirst();

  // --- painting freeze (nests)
  void LockWindowUpdate() { ++lockCount_; }
  // Ends one freeze; when the last ends, a repaint asked for meanwhile happens at once.
  void UnlockWindowUpdate();
  bool UpdateLocked() const { return lockCount_ > 0; }
  // Marks the window for a repaint after the current event (or after the freeze).
  void InvalidateForm();
  // Paints now, unless frozen (then after the freeze).
  void Repaint();
  bool Dirty() const { return dirty_; }
  int PaintCount() const { return paintCount_; }
  // The renderer's hook, run at each paint.
  std::function<void(TForm& form)> OnPaint;
  // Paints a dirty, unfrozen form; the dispatcher calls it after each event.
  void PaintIfDirty();

  // --- a person's entry points
  // Click or Tab into a control: answers whether the focus is there afterwards.
  bool PersonFocus(TWinControl& c, TFocusReason reason = TFocusReason::Mouse);
  // A key pressed on the focused control: a menu shortcut, Tab and the default/cancel buttons are
  // taken by the form (answers false); otherwise KeyPreview, OnKeyDown and the control's own handling.
  bool PersonKeyDown(TKey key, TShiftState shift = 0);
  // A key pressed and released: its key down, then the character it types, if any (Enter, Escape,
  // Backspace, Space, letters and digits), unless the form took the key or a modal window came up;
  // then its key up.
  void PersonPressKey(TKey key, TShiftState shift = 0);
  // A character typed on the focused control (KeyPreview, OnKeyPress, default handling).
  void PersonKeyPress(char32_t ch);
  // Typing one character: its key down, then (unless a modal window came up meanwhile) its key
  // press and key up.
  void PersonType(char32_t ch);
  // A key released: the focused control's OnKeyUp.
  void PersonKeyUp(TKey key, TShiftState shift = 0);
  // The close box.
  void PersonClose() { Close(); }

  // Every menu item of the form's menu whose shortcut matches; used by the key routing.
  TMenuItem* FindShortCut(TShortCut sc) const;
  // The showing control whose caption marks `key` as its accelerator ("&Imprimir" for 'I'); a
  // page's tab counts while its page is hidden. Null when none.
  TControl* FindAccelerator(TKey key) const;
  // Alt with an accelerator: a tab is chosen, a label focuses its control, others are clicked.
  bool PersonAccelerator(TControl& c);
  // The showing, enabled default (Enter) or cancel (Escape) button; null when none.
  TControl* FindDialogButton(bool cancel) const;

  // Focus move used by SetFocus and the person's entry points; answers whether `target` got the focus.
  bool MoveFocus(TWinControl* target, TFocusReason reason);
  // A control is being destroyed or taken off: forget it.
  void ForgetControl(const TControl* c) noexcept;

 protected:
  void VisibilityChanged() override;

 private:
  void Activate();
  void CloseModalCleanup() noexcept;

  TWinControl* active_ = nullptr;
  std::set<const TWinControl*> exiting_;
  bool created_ = false;
  bool modal_ = false;
  bool modalDone_ = false;
  bool released_ = false;
  bool releaseAfterModal_ = false;
  bool quietHide_ = false;
  TModalResult modalResult_ = mrNone;
  int lockCount_ = 0;
  bool dirty_ = false;
  int paintCount_ = 0;
};

}  // namespace ui
