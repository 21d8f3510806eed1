#include "platform/ui/TForm.h"

#include "platform/ui/Changes.h"

#include "platform/ui/TButton.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TTabSheet.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TSpeedButton.h"

namespace ui {

namespace {

TModalDriver* g_driver = nullptr;

// Depth-first tab order: each windowed control, then what it holds.
void CollectTabOrder(const TWinControl* w, std::vector<TWinControl*>& out) {
  for (TWinControl* c : w->TabList()) {
    out.push_back(c);
    CollectTabOrder(c, out);
  }
}

TMenuItem* FindShortCutIn(TMenuItem& item, TShortCut sc) {
  for (TMenuItem* child : item.Items()) {
    // A hidden or disabled item cuts off everything below it, and an item with children never
    // matches by its own shortcut.
    if (!child->Visible() || !child->Enabled()) continue;
    if (child->ShortCut() == sc && child->Count() == 0) return child;
    if (TMenuItem* found = FindShortCutIn(*child, sc)) return found;
  }
  return nullptr;
}

TControl* FindButtonIn(const TWinControl& w, bool cancel) {
  for (TControl* c : w.Controls()) {
    bool marked = false;
    if (auto* b = dynamic_cast<TButton*>(c)) marked = cancel ? b->Cancel : b->Default;
    if (auto* b = dynamic_cast<TSpeedButton*>(c)) marked = cancel ? b->Cancel : b->Default;
    if (marked && c->Showing() && c->EnabledInChain()) return c;
    if (auto* cw = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindButtonIn(*cw, cancel)) return found;
  }
  return nullptr;
}

// The showing, enabled control inside `w` that opens the lookup of `edit`.
TControl* FindLookupIn(const TWinControl& w, const TControl& edit) {
  for (TControl* c : w.Controls()) {
    if (c->LooksUpFor() == &edit && c->Showing() && c->EnabledInChain()) return c;
    if (auto* cw = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindLookupIn(*cw, edit)) return found;
  }
  return nullptr;
}

// The first showing control inside `w`, in placing order, whose caption marks `key` as its accelerator.
TControl* FindAcceleratorIn(const TWinControl& w, TKey key) {
  for (TControl* c : w.Controls()) {
    if (!c->Visible()) continue;
    if (auto* sheet = dynamic_cast<TTabSheet*>(c);
        sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) {
      if (sheet->TabVisible() && AcceleratorOf(sheet->Caption()) == key) return sheet;
      continue;  // a page that is not shown: only its tab counts
    }
    if (AcceleratorOf(c->Caption()) == key && c->Showing()) return c;
    if (auto* cw = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindAcceleratorIn(*cw, key)) return found;
  }
  return nullptr;
}

// The character a key types, 0 when none.
char32_t CharOfKey(TKey key, TShiftState shift) {
  if (shift & ssAlt) return 0;
  if (key == VK_RETURN) return U'\r';
  if (key == VK_ESCAPE) return 27;
  if (key == VK_BACK) return 8;
  // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3. Enter, Escape and
  // Backspace were answered above, so Ctrl does not change them.
  if (shift & ssCtrl) return key >= 'A' && key <= 'Z' ? char32_t(key - 'A' + 1) : 0;
  if (key == VK_SPACE) return U' ';
  if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? char32_t(key) : char32_t(key - 'A' + 'a');
  if (key >= '0' && key <= '9' && !(shift & ssShift)) return char32_t(key);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return char32_t('0' + key - VK_NUMPAD0);
  return 0;
}

}  // namespace

TModalDriver* SetModalDriver(TModalDriver* driver) {
  TModalDriver* old = g_driver;
  g_driver = driver;
  return old;
}

TForm::TForm(TComponent* owner, std::string name) : TWinControl(owner, std::move(name)) {
  SetVisible(false);
  SetBounds(0, 0, 640, 480);
  SetTabStop(false);
  Screen().Add(this);
}

TForm::~TForm() {
  // Held components go while the form is still whole, so their destructors can reach it.
  DestroyComponents();
  active_ = nullptr;
  Screen().Remove(this);
}

void TForm::DoCreate() {
  if (created_) return;
  // Set before the handler runs, so neither a nested call nor a retry after a throwing OnCreate
  // fires the event twice.
  created_ = true;
  if (OnCreate) OnCreate(*this);
}

void TForm::VisibilityChanged() {
  TWinControl::VisibilityChanged();
  // The constructor hides the form before the screen knows it: that is no change anyone saw.
  if (Screen().Holds(this)) AnnounceChange(Visible() ? TChangeKind::FormShown : TChangeKind::FormHidden, this);
  if (Visible()) return;
  Screen().FormHidden(this);
  // During modal cleanup the next form is not activated here; ShowModal does that itself once the
  // cleanup is over.
  if (!quietHide_) Screen().ActivateTop();
}

void TForm::Show() {
  if (Visible()) {
    Activate();
    return;
  }
  SetVisible(true);
  Screen().zOrder_.push_back(this);
  Realign();
  if (OnShow) OnShow(*this);
  Activate();
  // active_ may hold a control remembered while the form was hidden. It is cleared before the move
  // because MoveFocus returns at once when the target is already active, and the control would
  // then get no enter events.
  TWinControl* first = active_;
  active_ = nullptr;
  if (!first || !first->CanFocus()) first = FindNextControl(nullptr, true, true);
  if (first) MoveFocus(first, TFocusReason::Code);
  InvalidateForm();
}

void TForm::Activate() { Screen().Activate(this); }

void TForm::Hide() {
  // A running modal form is not hidden here. The result only makes the next CheckModalClose run
  // the close events, which may still refuse.
  if (modal_ && !modalDone_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!Visible()) return;
  SetVisible(false);
  if (OnHide) OnHide(*this);
}

void TForm::Close() {
  if (modal_) {
    if (!modalDone_) modalResult_ = mrCancel;
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  if (!canClose) return;
  // The default action is settled before OnClose, which may replace it; an MDI child is minimized
  // and stays visible.
  TCloseAction action = FormStyle == TFormStyle::MDIChild ? TCloseAction::Minimize : TCloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  switch (action) {
    case TCloseAction::None: return;
    case TCloseAction::Hide: Hide(); return;
    case TCloseAction::Minimize: WindowState = TWindowState::Minimized; return;
    case TCloseAction::Free:
      Hide();
      Release();
      return;
  }
}

TModalResult TForm::ShowModal() {
  if (Visible() || modal_) throw EScriptError("A janela '" + Name() + "' já está visível; não pode ser modal.");
  if (!g_driver) throw EScriptError("Nenhum condutor de janelas modais para mostrar '" + Name() + "'.");
  modal_ = true;
  modalDone_ = false;
  releaseAfterModal_ = false;
  modalResult_ = mrNone;
  Screen().PushModal(this);
  Screen().NoteModalShown();
  try {
    Show();
    // OnShow may already have set a result, so the close check runs once before the driver is
    // started.
    if (!CheckModalClose()) g_driver->RunModal(*this);
    if (!modalDone_) throw EScriptError("A janela modal '" + Name() + "' não foi fechada.");
  } catch (...) {
    CloseModalCleanup();
    try {
      Screen().ActivateTop();
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }
  // Read before the cleanup, because an OnHide handler run there can still change modalResult_.
  TModalResult r = modalResult_;
  CloseModalCleanup();
  Screen().ActivateTop();
  return r;
}

bool TForm::CheckModalClose() {
  if (!modal_) return false;
  if (modalDone_) return true;
  if (modalResult_ == mrNone) return false;
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  // A refusal puts the result back to mrNone, so the modal run goes on: with mrOk set and canClose
  // cleared, the answer is false and the events run again only after a new result is set.
  if (!canClose) {
    modalResult_ = mrNone;
    return false;
  }
  // Only None and Free are told apart below; Minimize ends the modal form just as Hide does.
  TCloseAction action = TCloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == TCloseAction::None) {
    modalResult_ = mrNone;
    return false;
  }
  if (action == TCloseAction::Free) releaseAfterModal_ = true;
  modalDone_ = true;
  return true;
}

void TForm::CloseModalCleanup() noexcept {
  // With modalDone_ set first, a Close called from OnHide leaves modalResult_ alone.
  modalDone_ = true;
  Screen().PopModal(this);
  quietHide_ = true;
  try {
    SetVisible(false);
    if (OnHide) OnHide(*this);
  } catch (...) {
    // The form is gone from the screen either way; a failing hide handler must not mask the result.
  }
  quietHide_ = false;
  // modal_ has to be cleared before Release, which would otherwise just set releaseAfterModal_
  // again and never mark the form.
  modal_ = false;
  if (releaseAfterModal_) Release();
}

void TForm::Release() {
  if (Visible()) SetVisible(false);
  if (modal_) {
    releaseAfterModal_ = true;
    return;
  }
  if (Owner() && Owner()->Holds(this)) released_ = true;
}

void TForm::SetActiveControl(TWinControl* c) {
  if (c && c->ParentForm() != this) return;
  if (!Visible()) {
    active_ = c;
    return;
  }
  if (c && c->CanFocus()) MoveFocus(c, TFocusReason::Code);
}

TWinControl* TForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  CollectTabOrder(this, list);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == current) start = i;
  // A null or unknown control starts just outside the list, at -1 going forward or n going back,
  // so the first step lands on index 0 or n - 1.
  if (start < 0) start = forward ? -1 : n;
  for (int step = 1; step <= n; ++step) {
    // The extra + n keeps the backward index from going negative: with n = 5, start = 1 and step =
    // 3, -2 % 5 is -2, and (-2 + 5) % 5 gives 3.
    int i = forward ? (start + step) % n : ((start - step) % n + n) % n;
    TWinControl* c = list[i];
    if (c == current) continue;
    if (c->CanFocus() && (!checkTabStop || c->TabStop())) return c;
  }
  return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) MoveFocus(next, TFocusReason::Keyboard);
}

void TForm::SelectFirst() {
  if (active_ && active_->CanFocus()) return;
  if (TWinControl* first = FindNextControl(nullptr, true, true)) MoveFocus(first, TFocusReason::Code);
}

void TForm::UnlockWindowUpdate() {
  // An unlock without a matching lock is ignored, so the count cannot go below zero.
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0 && dirty_) Repaint();
}

void TForm::InvalidateForm() { dirty_ = true; }

void TForm::Repaint() {
  // Marked before the test, so a frozen or hidden form remembers the request for
  // UnlockWindowUpdate or PaintIfDirty.
  dirty_ = true;
  if (lockCount_ > 0 || !Visible()) return;
  // Cleared before OnPaint, so an InvalidateForm made while painting survives for the next pass.
  dirty_ = false;
  ++paintCount_;
  if (OnPaint) OnPaint(*this);
}

void TForm::PaintIfDirty() {
  if (dirty_ && lockCount_ == 0 && Visible()) Repaint();
}

bool TForm::PersonFocus(TWinControl& c, TFocusReason reason) {
  if (!Visible() || c.ParentForm() != this || !c.CanFocus()) return false;
  const auto& modal = Screen().ModalForms();
  // While modal forms are up, only the topmost one lets a person move the focus.
  if (!modal.empty() && modal.back() != this) return false;
  Activate();
  MoveFocus(&c, reason);
  return active_ == &c;
}

bool TForm::MoveFocus(TWinControl* target, TFocusReason reason) {
  if (!target || target == this || target->ParentForm() != this) return false;
  TWinControl* old = active_;
  if (target == old) return true;
  if (!Visible()) {
    active_ = target;
    return true;
  }
  // A move asked for while `old` is being left (its exit handler focusing another control)
  // skips the exit events: they are already running.
  if (old && !exiting_.count(old)) {
    // The mark lasts as long as the exit events can run; Unmark takes it off on every way out, a
    // throwing handler included.
    exiting_.insert(old);
    struct Unmark {
      std::set<const TWinControl*>& set;
      const TWinControl* c;
      ~Unmark() { set.erase(c); }
    } unmark{exiting_, old};
    old->PrepareExit();
    // An exit handler has already moved the focus. That move stands, and this one ends, answering
    // whether it reached the same target.
    if (active_ != old) return active_ == target;
    // Exits run from the old control outwards and stop at the first container that also holds the
    // target. From an edit in group A to one in group B, the edit exits, then A; between two edits
    // of group A, only the edit exits.
    for (TWinControl* c = old; c && c != this && !c->ContainsControl(target); c = c->Parent()) {
      c->DoExit();
      if (active_ != old) return active_ == target;
    }
  }
  active_ = target;
  AnnounceChange(TChangeKind::FocusMoved, target);
  if (old) old->FocusLost();
  target->FocusGained(reason);
  std::vector<TWinControl*> chain;
  for (TWinControl* c = target; c && c != this; c = c->Parent()) chain.push_back(c);
  // Enters run the other way, from the outermost container in to the target, skipping containers
  // that already held the old control.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TWinControl* c = *it;
    if (c != target && old && c->ContainsControl(old)) continue;
    c->DoEnter();
    if (active_ != target) return false;
  }
  InvalidateForm();
  return true;
}

// Drops the focus without exit events, also when the focused control lies inside `c`. Erasing the
// exit mark keeps no pointer to a control that is going away.
void TForm::ForgetControl(const TControl* c) noexcept {
  if (active_ && (active_ == c || (dynamic_cast<const TWinControl*>(c) &&
                                   static_cast<const TWinControl*>(c)->ContainsControl(active_))))
    active_ = nullptr;
  if (auto* w = dynamic_cast<const TWinControl*>(c)) exiting_.erase(w);
}

TMenuItem* TForm::FindShortCut(TShortCut sc) const {
  if (!Menu || sc == 0) return nullptr;
  return FindShortCutIn(Menu->Items(), sc);
}

TControl* TForm::FindDialogButton(bool cancel) const { return FindButtonIn(*this, cancel); }

TControl* TForm::FindAccelerator(TKey key) const { return key ? FindAcceleratorIn(*this, key) : nullptr; }

bool TForm::PersonAccelerator(TControl& c) {
  if (auto* sheet = dynamic_cast<TTabSheet*>(&c)) return sheet->PageControl()->PersonChooseTab(*sheet);
  if (auto* label = dynamic_cast<TLabel*>(&c))
    return label->FocusControl && label->FocusControl->CanFocus() &&
           PersonFocus(*label->FocusControl, TFocusReason::Keyboard);
  return c.PersonClick();
}

bool TForm::PersonKeyDown(TKey key, TShiftState shift) {
  if (!Visible()) return false;
  TWinControl* target = active_ && active_->CanFocus() ? active_ : nullptr;
  if (TMenuItem* item = FindShortCut(ShortCut(key, shift))) {
    item->PersonClick();
    return false;
  }
  if (shift == ssAlt) {
    if (TControl* c = FindAccelerator(key)) {
      PersonAccelerator(*c);
      return false;
    }
  }
  bool wants = target && target->WantsKey(key, shift);
  if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !wants) {
    SelectNext(target, !(shift & ssShift), true);
    return false;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !wants && !(shift & (ssCtrl | ssAlt))) {
    if (TControl* b = FindDialogButton(key == VK_ESCAPE)) {
      b->Click();
      return false;
    }
  }
  if (key == VK_F2 && shift == 0 && target && !wants) {
    if (TControl* lookup = FindLookupIn(*this, *target)) {
      lookup->PersonClick();
      return false;
    }
  }
  if (KeyPreview && OnKeyDown) {
    OnKeyDown(*this, key, shift);
    if (key == 0) return true;
  }
  if (!target) return true;
  if (target->OnKeyDown) target->OnKeyDown(*target, key, shift);
  if (key != 0 && active_ == target) target->KeyDownDefault(key, shift);
  return true;
}

void TForm::PersonKeyPress(char32_t ch) {
  if (!Visible() || ch == 0) return;
  if (KeyPreview && OnKeyPress) {
    OnKeyPress(*this, ch);
    if (ch == 0) return;
  }
  // Looked up after the form's handler, which may have moved the focus.
  TWinControl* target = active_ && active_->CanFocus() ? active_ : nullptr;
  if (!target) return;
  if (target->OnKeyPress) target->OnKeyPress(*target, ch);
  if (ch != 0 && active_ == target) target->KeyPressDefault(ch);
}

void TForm::PersonPressKey(TKey key, TShiftState shift) {
  int modals = Screen().ModalCount();
  if (!PersonKeyDown(key, shift)) return;
  char32_t ch = CharOfKey(key, shift);
  // A changed count means a modal window came up during the key down; the character is then
  // withheld, but the key up is still sent.
  if (ch != 0 && Screen().ModalCount() == modals) PersonKeyPress(ch);
  PersonKeyUp(key, shift);
}

void TForm::PersonType(char32_t ch) {
  TShiftState shift = 0;
  TKey key = KeyOfChar(ch, &shift);
  int modals = Screen().ModalCount();
  // A character without a key (key 0) skips key down and key up and arrives as a key press alone.
  if (key != 0 && !PersonKeyDown(key, shift)) return;
  if (Screen().ModalCount() != modals) return;
  PersonKeyPress(ch);
  if (key != 0) PersonKeyUp(key, shift);
}

void TForm::PersonKeyUp(TKey key, TShiftState shift) {
  if (!Visible() || key == 0) return;
  TWinControl* target = active_ && active_->CanFocus() ? active_ : nullptr;
  if (target && target->OnKeyUp) target->OnKeyUp(*target, key, shift);
}

}  // namespace ui
