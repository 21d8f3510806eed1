#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <atomic>
#include <chrono>
#include <thread>

#include "GuiFixture.h"
#include "platform/lib/Showavi.h"
#include "platform/ui/Dispatcher.h"

namespace guitest {
namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  std::atomic<int> paints{0};

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class ServerWaitTest : public GuiFixture {
 protected:
  // The request list's fetch waits on the server until the test lets it go.
  void HoldTheListFetch() {
    auto& registry = Server().Server().Operations();
    auto real = registry.Find("GetAuditoria");
    ASSERT_TRUE(real);
    registry.Register(
        real->name, real->args,
        [this, real](server::CallContext& ctx, server::Args& args) {
          inCall_ = true;
          const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (!release_ && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return real->run(ctx, args);
        },
        real->access);
  }
  std::atomic<bool> inCall_{false}, release_{false};
};

// While the list is on its way the screen stays alive: timers run, the wait animation shows on
// the status bar, the filter repaints; yet the module gets no new event until the answer is in.
TEST_F(ServerWaitTest, TheScreenKeepsDrawingWhileACallIsUnderWay) {
  HoldTheListFetch();
  bool checked = false;
  PaintCounter counter;
  auto* waitBar = host_->findChild<QProgressBar*>();
  ASSERT_TRUE(waitBar);
  int depthDuringCall = -1;
  WhenModal("frmFiltroPedIns", [&] {
    ui::TForm& filter = Filter();
    gui::FormSurface& surface = Surface(filter);
    surface.installEventFilter(&counter);
    WhenReady([this] { return inCall_.load(); },
              [&] {
                // Here the user-interface thread is inside the confirmation, waiting for the server.
                checked = true;
                EXPECT_TRUE(Showavi::Showing());
                EXPECT_TRUE(waitBar->isVisible());
                depthDuringCall = ui::DispatchDepth();
                const int before = counter.paints;
                surface.update();
                QTimer::singleShot(20, &counter, [&, before] {
                  EXPECT_GT(counter.paints, before);
                  release_ = true;
                });
              });
    Click(*dynamic_cast<ui::TControl*>(filter.FindComponent("chbCancelado")));
    for (auto [edit, text] : {std::pair{"depIni", "01/01/2025"}, std::pair{"depFim", "31/12/2025"}}) {
      Click(*dynamic_cast<ui::TControl*>(filter.FindComponent(edit)));
      Key(filter, Qt::Key_A, Qt::ControlModifier);
      Keys(filter, text);
    }
    Click(*dynamic_cast<ui::TControl*>(filter.FindComponent("sbtConfirma")));
    surface.removeEventFilter(&counter);
  });
  QAction* entry = host_->findChild<QAction*>("actMXT04400");
  QTest::mouseClick(host_->findChild<QToolBar*>("tlbPrincipal")->widgetForAction(entry), Qt::LeftButton);
  EXPECT_TRUE(checked);
  // Entering the module, then the confirmation inside it: no other event of the module started.
  EXPECT_EQ(depthDuringCall, 2);
  EXPECT_FALSE(Showavi::Showing());
  EXPECT_FALSE(waitBar->isVisible());
  ASSERT_TRUE(Cli_MXT04400::frmPedidoInsp);
  EXPECT_GT(Window().cdsAuditoria.DisplayRowCount(), 0);
}

}  // namespace
}  // namespace guitest
