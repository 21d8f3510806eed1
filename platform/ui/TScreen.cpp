/*
 * Keeps the process-wide lists of existing, shown and modal forms and decides which form is
 * active. Activation moves a form to the end of the z-order, while hiding or removing one only
 * clears the active pointer; picking a successor is a separate step through ActivateTop. While a
 * modal form is open, the innermost one is the only form that can be activated.
 */
#include "platform/ui/TScreen.h"

#include <algorithm>
#include <strings.h>

#include "platform/ui/Changes.h"
#include "platform/ui/TForm.h"

namespace ui {

TScreen& Screen() {
  // Never destroyed: forms may outlive every other static at exit.
  static TScreen* screen = new TScreen;
  return *screen;
}

TWinControl* TScreen::ActiveControl() const { return active_ ? active_->ActiveControl() : nullptr; }

TForm* TScreen::FindForm(const std::string& name) const {
  for (TForm* f : forms_)
    if (strcasecmp(f->Name().c_str(), name.c_str()) == 0) return f;
  return nullptr;
}

void TScreen::Add(TForm* f) {
  forms_.push_back(f);
  AnnounceChange(TChangeKind::FormAdded, f);
}

bool TScreen::Holds(const TForm* f) const { return std::find(forms_.begin(), forms_.end(), f) != forms_.end(); }

void TScreen::Remove(TForm* f) noexcept {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
  modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
  if (active_ == f) active_ = nullptr;
  AnnounceChange(TChangeKind::FormRemoved, f);
}

void TScreen::Activate(TForm* f) {
  if (active_ == f) return;
  if (!modal_.empty() && modal_.back() != f) return;
  TForm* prev = active_;
  active_ = f;
  AnnounceChange(TChangeKind::FormActivated, f);
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
  zOrder_.push_back(f);
  // Both handlers run after the state is updated. The first may itself activate another form, so
  // active_ is checked again before f is told it is active.
  if (prev && prev->OnDeactivate) prev->OnDeactivate(*prev);
  if (active_ == f && f->OnActivate) f->OnActivate(*f);
}

void TScreen::FormHidden(TForm* f) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
  if (active_ == f) active_ = nullptr;
}

void TScreen::ActivateTop() {
  TForm* next = nullptr;
  if (!modal_.empty() && modal_.back()->Visible()) next = modal_.back();
  else if (!zOrder_.empty()) next = zOrder_.back();
  if (next && next != active_) Activate(next);
}

void TScreen::PushModal(TForm* f) { modal_.push_back(f); }

void TScreen::PopModal(TForm* f) noexcept { modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end()); }

void TScreen::CheckModalClose() {
  if (!modal_.empty()) modal_.back()->CheckModalClose();
}

void TScreen::ProcessReleases() noexcept {
  // Destroying a form can change forms_, so each pass picks one form, the newest that qualifies,
  // and then scans afresh. A form whose owner is null or does not hold it ends the loop, which
  // would otherwise find it again forever.
  for (;;) {
    TForm* doomed = nullptr;
    for (TForm* f : forms_)
      if (f->Released() && !f->Modal()) doomed = f;
    if (!doomed) break;
    if (!doomed->Owner() || !doomed->Owner()->DestroyHeld(doomed)) break;
  }
}

void TScreen::PaintPending() noexcept {
  // Walks a copy and looks each form up in the live list, so one removed during an earlier paint
  // is skipped instead of dereferenced.
  for (TForm* f : std::vector<TForm*>(forms_)) {
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    try {
      f->PaintIfDirty();
    } catch (...) {
      // A failing renderer must not stop the event loop; the next paint tries again.
    }
  }
}

}  // namespace ui
