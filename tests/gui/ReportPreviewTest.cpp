#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QWheelEvent>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GuiFixture.h"
#include "platform/host/ShippedReports.h"
#include "platform/lib/ReportOutput.h"
#include "platform/lib/TfrmReportPreview.h"
#include "tests/platform/lib/PrivateCups.h"
#include "platform/ui/TComboBox.h"

namespace guitest {
namespace {

// The report preview on the screen, reached from the request window's print button with the
// shipped report definitions.
class ReportPreviewTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    const std::string reports = Server().Folder().File("relatorios");
    host::InstallShippedReports(MXT_REPORT_DIR, reports);
    Zelmora::SetPastaRelatorios(reports);
  }
  // Opens the report dialog, fills 2025 with every status, previews the request list and runs
  // `look` on the preview; closes both with Escape.
  void Preview(std::function<void(lib::TfrmReportPreview&)> look) {
    EnterOnScreen();
    WhenModal("frmRelPedidoInsp", [this, look] {
      ui::TForm& dialog = *ui::Screen().ActiveForm();
      for (auto [edit, text] : {std::pair{"depIni", "01/01/2025"}, std::pair{"depFim", "31/12/2025"}}) {
        Click(Control(dialog, edit));
        Key(dialog, Qt::Key_A, Qt::ControlModifier);
        Keys(dialog, text);
      }
      for (const char* box : {"chbOK", "chbNaoOK", "chbCancelado"}) Click(Control(dialog, box));
      WhenModal("frmReportPreview", [this, look] {
        auto& preview = dynamic_cast<lib::TfrmReportPreview&>(*ui::Screen().ActiveForm());
        look(preview);
        Key(preview, Qt::Key_Escape);
      });
      Key(dialog, Qt::Key_Return);  // the dialog's default: preview
      Key(dialog, Qt::Key_Escape);
    });
    Click(Control(Window(), "sbtImprimir"));
    EXPECT_EQ(ui::Screen().ActiveForm(), &Window()) << "both closed";
  }
  void Wheel(const ui::TControl& c, int notches) {
    const QPointF at = Place(c).center();
    QWheelEvent e(at, Surface(*c.ParentForm()).mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Surface(*c.ParentForm()), &e);
  }
};

// An A4 page at 100 % is taller than the window: it shows bars and the keyboard has it, the wheel
// and the bar's arrow scroll it, Page Down goes down to its foot and then to the next page's top,
// Page Up back to the foot of the page before; the zoom box fits the page to the window's width or
// shows it whole.
TEST_F(ReportPreviewTest, APageIsScrolledByBarWheelAndPagesAndFitsTheWindow) {
  for (int i = 0; i < 80; ++i) Plant(moduletest::PlantedRequest());  // a list of more than one page
  bool looked = false;
  Preview([&](lib::TfrmReportPreview& preview) {
    looked = true;
    ui::TScrollImage& page = preview.imgPagina;
    ASSERT_EQ(preview.ActiveControl(), &page);
    ASSERT_FALSE(page.VertBarRect().IsEmpty()) << page.Picture().Height() << " in " << page.Height();
    EXPECT_EQ(page.Position().Y, 0);

    Wheel(page, -1);
    EXPECT_EQ(page.Position().Y, 3 * ui::TScrollImage::kLine) << "a notch down: three lines";
    const ui::TRect bar = page.VertBarRect();
    ClickAt(preview, Place(page).topLeft() + QPoint(bar.Left + 8, bar.Bottom - 8));
    EXPECT_EQ(page.Position().Y, 4 * ui::TScrollImage::kLine) << "the bar's lower arrow: a line";
    Key(preview, Qt::Key_Up);
    EXPECT_EQ(page.Position().Y, 3 * ui::TScrollImage::kLine) << "the arrows scroll, the zoom stays";
    EXPECT_EQ(preview.Zoom(), 1.0);

    // Page Down to the foot, where the totals and footer are, then on to the next page.
    const std::string caption = preview.lblPagina.Caption();  // "Página 1 de N"
    ASSERT_GT(std::stoi(caption.substr(caption.rfind(' ') + 1)), 1) << caption;
    while (!page.AtBottom()) Key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_EQ(page.Position().Y + page.ViewHeight(), page.Picture().Height());
    Key(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.PageIndex(), 1);
    EXPECT_EQ(page.Position().Y, 0);
    Key(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_TRUE(page.AtBottom());
    Key(preview, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_TRUE(page.AtTop()) << "Ctrl+Home: the page's top";
    Key(preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_TRUE(page.AtBottom()) << "Ctrl+End: the page's foot";

    // The zoom box by the keyboard: the page's width, then the whole page.
    Key(preview, Qt::Key_Tab);
    ASSERT_EQ(preview.ActiveControl(), &preview.cbbZoom);
    while (preview.cbbZoom.Text() != "Largura da página") Key(preview, Qt::Key_Down);
    EXPECT_LE(page.Picture().Width(), page.ViewWidth());
    EXPECT_GE(page.Picture().Width(), page.ViewWidth() - 12);
    EXPECT_TRUE(page.HorzBarRect().IsEmpty());
    Key(preview, Qt::Key_Down);
    ASSERT_EQ(preview.cbbZoom.Text(), "Página inteira");
    EXPECT_TRUE(page.VertBarRect().IsEmpty());
    EXPECT_TRUE(page.HorzBarRect().IsEmpty());
    EXPECT_LE(page.Picture().Height(), page.Height());
  });
  EXPECT_TRUE(looked);
}

// A print service that takes the job and never answers: the preview goes on answering keys while
// the wait animation shows, and once the deadline has passed the failure is told in Portuguese and
// the same report is offered, and saved, as PDF.
TEST_F(ReportPreviewTest, APrintServiceThatDoesNotAnswerHoldsNoKeyAndOffersThePdf) {
  for (int i = 0; i < 80; ++i) Plant(moduletest::PlantedRequest());
  testcups::SilentService silent;
  setenv("CUPS_SERVER", silent.Server().c_str(), 1);
  lib::SetPrintDeadline(std::chrono::seconds(2));
  const std::string path = Server().Folder().File("impresso.pdf");
  auto* waitBar = host_->findChild<QProgressBar*>();
  ASSERT_TRUE(waitBar);
  std::vector<std::string> told;
  bool answeredMeanwhile = false;
  Preview([&](lib::TfrmReportPreview& preview) {
    ui::TScrollImage& page = preview.imgPagina;
    QEventLoop untilSaved;
    WhenReady([&] { return silent.Asked(); },
              [&] {
                EXPECT_TRUE(waitBar->isVisible());
                const int y = page.Position().Y;
                Key(preview, Qt::Key_Down);
                Key(preview, Qt::Key_PageDown);
                EXPECT_GT(page.Position().Y, y) << "the keys were answered while the job waited";
                answeredMeanwhile = true;
                WhenDialog([&](QWidget& offer) {
                  told.push_back(qobject_cast<QMessageBox*>(&offer)->text().toStdString());
                  // The prompt for the file, once the offer has gone.
                  WhenReady(
                      [] {
                        return QApplication::activeModalWidget() &&
                               QApplication::activeModalWidget()->findChild<QLineEdit*>();
                      },
                      [&] {
                        auto* edit = QApplication::activeModalWidget()->findChild<QLineEdit*>();
                        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(edit, QString::fromStdString(path));
                        QTest::keyClick(edit, Qt::Key_Return);
                        WhenDialog([&](QWidget& saved) {
                          told.push_back(qobject_cast<QMessageBox*>(&saved)->text().toStdString());
                          QTest::keyClick(&saved, Qt::Key_Return);
                          untilSaved.quit();
                        });
                      });
                  QTest::keyClick(&offer, Qt::Key_S);  // "&Sim"
                });
              });
    Click(preview.sbtImprimir);
    untilSaved.exec();
    EXPECT_FALSE(waitBar->isVisible());
  });
  unsetenv("CUPS_SERVER");
  lib::SetPrintDeadline(std::chrono::seconds(30));
  EXPECT_TRUE(answeredMeanwhile);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "O serviço de impressão (CUPS) não respondeu a tempo. Deseja salvar o relatório em PDF?");
  EXPECT_EQ(told[1], "Relatório salvo em " + path + ".");
  std::ifstream saved(path);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  EXPECT_EQ(bytes.str().rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace guitest
