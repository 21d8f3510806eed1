#pragma once
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include <QToolBar>

#include "tests/module/PedidoInspFixture.h"
#include "gui/FormWindow.h"
#include "gui/HostWindow.h"
#include "gui/QtCanvas.h"
#include "gui/QtScreen.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TScreen.h"

namespace guitest {

// The process's Qt application, on the offscreen platform unless one is named; made once.
inline void StartQt() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// The module in the host's main window on Qt's offscreen screen, with the real server and demo
// plant (and whatever `Module`, a module fixture, plants); the person acts only through Qt mouse
// and key events on the windows.
template <class Module>
class GuiFixtureOn : public Module {
 protected:
  static void SetUpTestSuite() { StartQt(); }
  void SetUp() override {
    Module::SetUp();
    host_ = std::make_unique<gui::HostWindow>(gui::HostSession{Module::kBranch, "Operador", "127.0.0.1"},
                                              [] { IniProc(); });
    host_->show();
  }
  void TearDown() override {
    host_.reset();  // the robot's dialogs and modal driver come back for the base's clean-up
    Module::TearDown();
  }

  gui::QtScreen& Screen() { return host_->Screen(); }
  // The surface of the named form's window; fails the test when it is not on screen.
  gui::FormSurface& Surface(const ui::TForm& form) {
    gui::FormWindow* w = Screen().WindowOf(form);
    EXPECT_TRUE(w && w->isVisible()) << form.Name();
    return w->Surface();
  }
  // A control's rectangle in its form's client coordinates.
  static QRect Place(const ui::TControl& c) {
    int x = 0, y = 0;
    for (const ui::TControl* p = &c; p && p != p->ParentForm(); p = p->Parent()) {
      x += p->Left();
      y += p->Top();
    }
    return {x, y, c.Width(), c.Height()};
  }
  // A left click at a point of the form's client area.
  void ClickAt(const ui::TForm& form, QPoint at) { QTest::mouseClick(&Surface(form), Qt::LeftButton, {}, at); }
  void Click(const ui::TControl& c) { ClickAt(*c.ParentForm(), Place(c).center()); }
  // Types each character as its key; a letter with no key of its own (an accented one, as a
  // dead key composes it) comes as the text of an unnamed key.
  void Keys(const ui::TForm& form, const QString& text) {
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(&Surface(form), char(ch.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Press, &Surface(form), Qt::Key_unknown, QString(ch), {});
        QTest::sendKeyEvent(QTest::Release, &Surface(form), Qt::Key_unknown, QString(ch), {});
      }
    }
  }
  void Key(const ui::TForm& form, Qt::Key key, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(&Surface(form), key, m);
  }

  // Runs `script` once `ready` answers true, checking every few milliseconds from the event loop
  // (the thing waited for comes up inside an action that is still running). The check goes with
  // the host window, so a test that fails early leaves none behind.
  void WhenReady(std::function<bool()> ready, std::function<void()> script) {
    auto* timer = new QTimer(host_.get());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), script = std::move(script)] {
      if (!ready()) return;
      timer->stop();
      timer->deleteLater();
      script();
    });
    timer->start(2);
  }
  // Runs `script` once the named form is the active modal window.
  void WhenModal(const std::string& formName, std::function<void()> script) {
    WhenReady(
        [this, formName] {
          ui::TForm* f = ui::Screen().ActiveForm();
          return f && f->Name() == formName && f->Modal() && Screen().WindowOf(*f);
        },
        std::move(script));
  }
  // Runs `script` on the next Qt modal dialog (a message box or list of the dialog service).
  void WhenDialog(std::function<void(QWidget&)> script) {
    WhenReady(
        [] {
          QWidget* w = QApplication::activeModalWidget();
          return w && !dynamic_cast<gui::FormWindow*>(w);
        },
        [script = std::move(script)] { script(*QApplication::activeModalWidget()); });
  }

  // The window's surface as the screen shows it.
  QImage Picture(const ui::TForm& form) {
    gui::FormSurface& s = Surface(form);
    QImage image(s.size(), QImage::Format_RGB32);
    QPainter p(&image);
    s.render(&p);
    return image;
  }

  // The screen's own text sizes: cells and tabs are where the painting put them.
  const ui::TCanvas& Measure() const { return measure_.Canvas(); }
  static ui::TControl& Control(const ui::TForm& form, const char* name) {
    return *dynamic_cast<ui::TControl*>(form.FindComponent(name));
  }
  // Enters the module from the host's tool bar and fills and confirms the filter (2025, every status).
  void EnterOnScreen() {
    WhenModal("frmFiltroPedIns", [this] {
      ui::TForm& filter = this->Filter();
      for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) Click(Control(filter, box));
      for (auto [edit, text] : {std::pair{"depIni", "01/01/2025"}, std::pair{"depFim", "31/12/2025"}}) {
        Click(Control(filter, edit));
        Key(filter, Qt::Key_A, Qt::ControlModifier);
        Keys(filter, text);
      }
      EXPECT_EQ(this->Robot().TextOf("depFim"), "31/12/2025");
      Click(Control(filter, "sbtConfirma"));
    });
    auto* tools = host_->template findChild<QToolBar*>("tlbPrincipal");
    QAction* entry = host_->template findChild<QAction*>("actMXT04400");
    ASSERT_TRUE(tools && entry);
    QTest::mouseClick(tools->widgetForAction(entry), Qt::LeftButton);
    ASSERT_TRUE(Cli_MXT04400::frmPedidoInsp);
    ASSERT_FALSE(this->Filter().Visible());
  }
  // Clicks the request's row in the list (the keyboard scrolls it into view first); answers the row.
  int ClickRow(const std::string& number, int col) {
    TfrmPedidoInsp& w = this->Window();
    auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
    int row = -1;
    for (int r = 0; r < w.cdsAuditoria.DisplayRowCount() && row < 0; ++r)
      w.cdsAuditoria.WithDisplayRow(r, [&] {
        if (w.cdsAuditoria.FieldByName("NRAUDITORIA").AsString() == number) row = r;
      });
    if (row < 0) return -1;
    Click(grid);
    while (grid.Row() != row) Key(w, grid.Row() < row ? Qt::Key_Down : Qt::Key_Up);
    ui::TRect cell = grid.CellRect(row, col, Measure());
    ClickAt(w, Place(grid).topLeft() + QPoint(cell.Left + 4, cell.Top + cell.Height() / 2));
    return row;
  }
  void ChooseTab(int index) {
    auto& pages = dynamic_cast<ui::TPageControl&>(Control(this->Window(), "pgcPadrao"));
    ui::TRect tab = pages.TabRect(index, Measure());
    ClickAt(this->Window(), Place(pages).topLeft() + QPoint(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2));
  }
  // Clicks a cell of a grid of the request window, by its field.
  void ClickCell(ui::TDBGrid& grid, int row, const char* field) {
    const ui::TRect cell = grid.CellRect(row, grid.ColumnIndexOf(field), Measure());
    ClickAt(*grid.ParentForm(), Place(grid).topLeft() + QPoint(cell.Left + 4, cell.Top + cell.Height() / 2));
  }

  std::unique_ptr<gui::HostWindow> host_;
  gui::QtMeasureCanvas measure_;
};

using GuiFixture = GuiFixtureOn<moduletest::PedidoInspFixture>;

}  // namespace guitest
