#include "gui/HostWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QThread>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "gui/QtDialogs.h"
#include "gui/QtScreen.h"
#include "platform/lib/Showavi.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/Waiting.h"

namespace gui {

// The class declares area_ before screen_, so the area is already set when the screen is built on
// it; the order written here does not decide that.
HostWindow::HostWindow(const HostSession& session, std::function<void()> enterModule)
    : area_(new QMdiArea(this)),
      dialogs_(std::make_unique<QtDialogs>()),
      screen_(std::make_unique<QtScreen>(area_)),
      enterModule_(std::move(enterModule)) {
  setWindowTitle("Controle de Qualidade");
  setCentralWidget(area_);
  area_->setBackground(QColor(0x80, 0x80, 0x80));

  QIcon moduleIcon = QIcon::fromTheme("document-properties", style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  QIcon quitIcon = QIcon::fromTheme("application-exit", style()->standardIcon(QStyle::SP_DialogCloseButton));
  QApplication::setWindowIcon(moduleIcon);  // the module's windows carry it too
  QMenu* modules = menuBar()->addMenu("&Qualidade");
  QAction* entry = modules->addAction(moduleIcon, QString::fromUtf8(kModuleEntryText));
  entry->setObjectName("actMXT04400");
  connect(entry, &QAction::triggered, this, [this] { EnterModule(); });
  modules->addSeparator();
  QAction* quit = modules->addAction(quitIcon, "Sai&r");
  connect(quit, &QAction::triggered, this, &QWidget::close);
  QMenu* windows = menuBar()->addMenu("&Janelas");
  windows->addAction("&Cascata", area_, &QMdiArea::cascadeSubWindows);
  windows->addAction("&Lado a lado", area_, &QMdiArea::tileSubWindows);

  QToolBar* tools = addToolBar("Principal");
  tools->setObjectName("tlbPrincipal");
  tools->addAction(entry);
  tools->addAction(quit);

  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    statusBar()->addPermanentWidget(l);
    return l;
  };
  waitText_ = new QLabel(this);
  waitBar_ = new QProgressBar(this);
  waitBar_->setRange(0, 0);  // no end known: the bar runs to and fro
  waitBar_->setMaximumWidth(160);
  statusBar()->addWidget(waitText_);
  statusBar()->addWidget(waitBar_);
  // Hides the wait widgets before the hook can fire; both must exist by now, since ShowWait uses
  // them unchecked.
  ShowWait(false, -1);
  previousHook_ = Showavi::SetShowAviHook([this](bool showing, int kind) { ShowWait(showing, kind); });
  // While a server call is under way the windows keep drawing and the animation moves; the
  // person's input waits until the call is over.
  previousPump_ = ui::SetWaitPump([] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QThread::msleep(2);
  });
  label("Filial " + QString::fromStdString(session.branch));
  label("Operador " + QString::fromStdString(session.operatorName));
  label("Servidor " + QString::fromStdString(session.server));
  resize(1100, 720);
}

// The hook installed by the constructor captures this, so it must not outlive the window.
HostWindow::~HostWindow() {
  ui::SetWaitPump(std::move(previousPump_));
  Showavi::SetShowAviHook(std::move(previousHook_));
}

void HostWindow::ShowWait(bool showing, int kind) {
  const char* text = kind == 0   ? "Conectando ao servidor..."
                     : kind == 1 ? "Gravando..."
                     : kind == 3 ? "Imprimindo..."
                     : kind == 6 ? "Carregando pedidos..."
                                 : "Aguarde...";
  waitText_->setText(showing ? QString::fromUtf8(text) : QString());
  waitText_->setVisible(showing);
  waitBar_->setVisible(showing);
}

void HostWindow::EnterModule() { screen_->Act(enterModule_); }

void HostWindow::closeEvent(QCloseEvent* e) {
  // Walks a copy, since closing a form may change the screen's list.
  std::vector<ui::TForm*> shown;
  for (ui::TForm* f : ui::Screen().Forms())
    if (f->Visible()) shown.push_back(f);
  for (ui::TForm* f : shown) {
    // Holds comes first: a form destroyed by an earlier close leaves a dangling pointer here,
    // which Visible would dereference.
    if (!ui::Screen().Holds(f) || !f->Visible()) continue;  // gone or hidden meanwhile
    screen_->Act([f] { f->PersonClose(); });
    // A form still held and visible has refused. The host then stays open, but forms closed
    // earlier in the loop stay closed.
    if (ui::Screen().Holds(f) && f->Visible()) {
      e->ignore();
      return;
    }
  }
  e->accept();
}

}  // namespace gui
