#pragma once
#include <functional>

namespace ui {

class TComponent;

// What a renderer learns from the model, apart from the module's own single-slot events.
enum class TChangeKind {
  FormAdded,         // subject: the form, just created
  FormRemoved,       // subject: the form, being destroyed
  FormShown,         // subject: the form
  FormHidden,        // subject: the form
  FormActivated,     // subject: the form that now receives the keyboard
  FocusMoved,        // subject: the control that now holds its form's focus (null: none)
  ControlChanged,    // subject: a control or menu entry whose look changed
  ControlDestroyed,  // subject: a control being destroyed
};

struct TChange {
  TChangeKind kind;
  const TComponent* subject;
};

using TChangeObserver = std::function<void(const TChange&)>;

// Every observer hears every change, on the thread that made it, in the order they were made.
// Answers a token for StopObserving.
int ObserveChanges(TChangeObserver observer);
void StopObserving(int token);
// Tells every observer; observers must not throw.
void AnnounceChange(TChangeKind kind, const TComponent* subject) noexcept;

}  // namespace ui
