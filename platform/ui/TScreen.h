#pragma once
#include <string>
#include <vector>

namespace ui {

class TForm;
class TWinControl;

enum TCursor : int { crDefault = 0, crHourGlass = -11, crArrow = -2 };

// The process-wide set of forms: which are shown, which is active, which are modal; the cursor.
class TScreen {
 public:
  // Forms that exist, in the order they were created.
  const std::vector<TForm*>& Forms() const { return forms_; }
  // The form that receives the keyboard: the top modal form, else the last activated shown form.
  TForm* ActiveForm() const { return active_; }
  // The focused control of the active form; null when none.
  TWinControl* ActiveControl() const;
  // Modal forms, outermost first.
  const std::vector<TForm*>& ModalForms() const { return modal_; }
  TForm* FindForm(const std::string& name) const;
  // The form exists (it is among Forms()).
  bool Holds(const TForm* f) const;

  int Cursor = crDefault;

  // Runs the close check of the top modal form (its close events may throw); the dispatcher calls
  // it at the end of each event, inside its catch.
  void CheckModalClose();
  // Destroys released forms that are not showing modally (their owner holds them).
  void ProcessReleases() noexcept;
  // Paints every dirty form whose painting is not frozen.
  void PaintPending() noexcept;
  // Both, after an outermost event.
  void AfterEvent() noexcept {
    ProcessReleases();
    PaintPending();
  }
  // How many modal windows (forms and dialogs) have come up so far; a key press typed while one
  // came up during its key down goes to that window, not to the control.
  int ModalCount() const { return modalCount_; }
  void NoteModalShown() { ++modalCount_; }

 private:
  friend class TForm;
  void Add(TForm* f);
  void Remove(TForm* f) noexcept;
  void Activate(TForm* f);
  void FormHidden(TForm* f);
  // Activates the top modal form, else the topmost shown form (its OnActivate runs).
  void ActivateTop();
  void PushModal(TForm* f);
  void PopModal(TForm* f) noexcept;

  std::vector<TForm*> forms_;
  std::vector<TForm*> zOrder_;  // shown forms, the last on top
  std::vector<TForm*> modal_;
  TForm* active_ = nullptr;
  int modalCount_ = 0;
};

TScreen& Screen();

}  // namespace ui
