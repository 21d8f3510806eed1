#include "gui/QtScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>

#include "gui/FormWindow.h"
#include "platform/ui/Changes.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/Waiting.h"

namespace gui {

namespace {
// The screen that runs the outcome of background jobs (one per process, on the main thread).
QtScreen* g_screen = nullptr;
}  // namespace

QtScreen::QtScreen(QMdiArea* mdi) : mdi_(mdi) {
  previousDriver_ = ui::SetModalDriver(this);
  auto* blink = new QTimer(&timers_);
  QObject::connect(blink, &QTimer::timeout, &timers_, [this] {
    caretShown_ = !caretShown_;
    ui::TForm* active = ui::Screen().ActiveForm();
    if (FormWindow* window = active ? WindowOf(*active) : nullptr) window->Surface().update();
  });
  blink->start(530);
  changesToken_ = ui::ObserveChanges([this](const ui::TChange& c) {
    if (c.kind != ui::TChangeKind::ControlDestroyed) ScheduleRefresh();
  });
  g_screen = this;
  previousJobHook_ =
      ui::SetJobEndedHook([] { QMetaObject::invokeMethod(qApp, &QtScreen::FinishJobs, Qt::QueuedConnection); });
}

QtScreen::~QtScreen() {
  ui::SetJobEndedHook(std::move(previousJobHook_));
  g_screen = nullptr;
  ui::StopObserving(changesToken_);
  ui::SetModalDriver(previousDriver_);
  for (auto& [form, window] : windows_)
    if (window) delete Frame(*window);
  for (const QPointer<QWidget>& frame : leaving_) delete frame.data();
}

bool QtScreen::Act(const std::function<void()>& action) {
  ShowCaret();
  bool ok = ui::Dispatch(action);
  Refresh();
  return ok;
}

void QtScreen::FinishJobs() {
  if (!g_screen) return;
  if (ui::InsideWait()) {
    QTimer::singleShot(20, qApp, &QtScreen::FinishJobs);
    return;
  }
  if (ui::FinishEndedJobs() > 0) g_screen->Refresh();
}

void QtScreen::ScheduleRefresh() {
  if (refreshScheduled_) return;
  refreshScheduled_ = true;
  QTimer::singleShot(0, &timers_, [this] {
    refreshScheduled_ = false;
    Refresh();
  });
}

QWidget* QtScreen::Frame(FormWindow& window) const {
  auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
  return sub ? static_cast<QWidget*>(sub) : static_cast<QWidget*>(&window);
}

FormWindow* QtScreen::WindowOf(const ui::TForm& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* QtScreen::Owner() {
  // The model's active form is the one being answered. A window whose form is gone may still be on
  // its way out (deleted later), and a dialog parented to it would go with it.
  ui::TForm* active = ui::Screen().ActiveForm();
  if (!active) return nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* window = dynamic_cast<FormWindow*>(w); window && &window->Form() == active) return window->window();
  return nullptr;
}

FormWindow* QtScreen::Open(ui::TForm& form) {
  auto* window = new FormWindow(form, *this);
  if (mdi_ && form.FormStyle == ui::TFormStyle::MDIChild && !form.Modal()) {
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(window->windowTitle());
  } else {
    window->setWindowFlag(Qt::Dialog, form.Modal());
    // A window of its own opens over the one it came from, not at the screen's corner.
    // The form active until now is the one it came from; before any, the host's window (also where
    // no window manager makes one active).
    FormWindow* from = activeShown_ ? WindowOf(*activeShown_) : nullptr;
    QWidget* host = mdi_ ? mdi_->window() : QApplication::activeWindow();
    if (QWidget* owner = from ? from->window() : host)
      window->move(owner->frameGeometry().center() - window->rect().center());
  }
  windows_[&form] = window;
  return window;
}

void QtScreen::Refresh() {
  const auto& forms = ui::Screen().Forms();
  for (auto it = windows_.begin(); it != windows_.end();) {
    bool alive = std::find(forms.begin(), forms.end(), it->first) != forms.end();
    if (alive && it->second) {
      ++it;
      continue;
    }
    // The form is gone; its window goes after the event that is running now, and paints no more
    // meanwhile (it would read the form). The screen's end takes it along if it is still there.
    if (it->second) {
      QWidget* frame = Frame(*it->second);
      frame->hide();
      frame->deleteLater();
      std::erase_if(leaving_, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
      leaving_.push_back(frame);
    }
    it = windows_.erase(it);
  }
  for (ui::TForm* form : forms) {
    FormWindow* window = WindowOf(*form);
    if (!form->Visible()) {
      if (window && Frame(*window)->isVisible()) Frame(*window)->hide();
      continue;
    }
    if (!window) window = Open(*form);
    QWidget* frame = Frame(*window);
    frame->setWindowModality(form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
    window->Refresh();
    if (frame != window) frame->setWindowTitle(window->windowTitle());
    if (!frame->isVisible()) frame->show();
  }
  ui::TForm* active = ui::Screen().ActiveForm();
  if (active != activeShown_) {
    activeShown_ = active;
    if (FormWindow* window = active ? WindowOf(*active) : nullptr) {
      QWidget* frame = Frame(*window);
      if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && mdi_) mdi_->setActiveSubWindow(sub);
      frame->raise();
      frame->activateWindow();
      window->Surface().setFocus();
    }
  }
  for (const Modal& m : modal_)
    if (m.form->ModalDone()) m.loop->quit();
}

void QtScreen::RunModal(ui::TForm& form) {
  Refresh();
  QEventLoop loop;
  modal_.push_back({&form, &loop});
  while (!form.ModalDone()) loop.exec();
  modal_.pop_back();
}

}  // namespace gui
