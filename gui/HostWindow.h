#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QMdiArea;
class QProgressBar;

namespace gui {

class QtDialogs;
class QtScreen;

// What the status bar shows of the session.
struct HostSession {
  std::string branch;
  std::string operatorName;
  std::string server;
};

// The host's main window: the module's entry on the menu and the tool bar, the multi-document area
// its windows live in, the session on the status bar. Owns the Qt screen and the dialog service.
class HostWindow : public QMainWindow {
 public:
  // `enterModule` runs as a person's action when the module's entry is chosen.
  HostWindow(const HostSession& session, std::function<void()> enterModule);
  ~HostWindow() override;

  QtScreen& Screen() const { return *screen_; }
  QMdiArea& Area() const { return *area_; }
  // Chooses the module's entry as the menu does.
  void EnterModule();

 protected:
  // Closing the host closes the module's windows first, as their close boxes do; one that refuses
  // keeps the host open.
  void closeEvent(QCloseEvent* e) override;

 private:
  // The wait animation of the component library, on the status bar.
  void ShowWait(bool showing, int kind);

  QMdiArea* area_;
  std::function<void(bool, int)> previousHook_;
  std::function<void()> previousPump_;
  QLabel* waitText_;
  QProgressBar* waitBar_;
  std::unique_ptr<QtDialogs> dialogs_;
  std::unique_ptr<QtScreen> screen_;
  std::function<void()> enterModule_;
};

// The module's entry on the host's menu.
inline constexpr const char* kModuleEntryText = "Pedido de Inspeção (MXT04400)";

}  // namespace gui
