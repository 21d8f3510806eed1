#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/BackgroundJobs.h"
#include "platform/ui/TForm.h"

class QEventLoop;
class QMdiArea;
class QWidget;

namespace gui {

class FormWindow;

// The model's forms on the screen: a Qt window for each shown form (module windows as children of
// the host's multi-document area), hidden with its form, gone with it. Runs modal forms in a nested
// event loop, as the model's modal driver. Keeps no state of its own beyond the windows.
class QtScreen : public ui::TModalDriver {
 public:
  // `mdi`: where forms of the MDI child style go; null puts every form in a window of its own.
  explicit QtScreen(QMdiArea* mdi = nullptr);
  ~QtScreen() override;
  QtScreen(const QtScreen&) = delete;
  QtScreen& operator=(const QtScreen&) = delete;

  // Runs a person's action as one event of the model, then brings the windows up to date.
  bool Act(const std::function<void()>& action);
  // Windows follow the forms: created, shown, hidden, destroyed, activated; every one repaints.
  void Refresh();
  // The window of a form; null when the form has none (not shown yet).
  FormWindow* WindowOf(const ui::TForm& form) const;
  // The blink phase of text carets; a person's action shows the caret at once.
  bool CaretShown() const { return caretShown_; }
  // Shows the caret now, as after a person's action (pictures taken then look alike every time).
  void ShowCaret() { caretShown_ = true; }
  // The window a dialog of the dialog service belongs to and opens over: that of the model's
  // active form; null when it has none.
  static QWidget* Owner();

 protected:
  void RunModal(ui::TForm& form) override;

 private:
  struct Modal {
    ui::TForm* form;
    QEventLoop* loop;
  };
  FormWindow* Open(ui::TForm& form);
  QWidget* Frame(FormWindow& window) const;

  // A change the model announced outside a person's action (a timer, a call's wait) is drawn
  // once the current event is over.
  void ScheduleRefresh();
  // Runs the outcome of background jobs that have ended, once the event loop is idle (not while a
  // server call's wait pumps); the hook of a job's end queues it from the worker thread.
  static void FinishJobs();

  QMdiArea* mdi_;
  QObject timers_;
  bool refreshScheduled_ = false;
  bool caretShown_ = true;
  int changesToken_ = 0;
  std::map<const ui::TForm*, QPointer<FormWindow>> windows_;
  // Windows of forms that are gone, deleted later; those still there go with the screen.
  std::vector<QPointer<QWidget>> leaving_;
  std::vector<Modal> modal_;
  ui::TModalDriver* previousDriver_ = nullptr;
  ui::TJobEndedHook previousJobHook_;
  const ui::TForm* activeShown_ = nullptr;
};

}  // namespace gui
