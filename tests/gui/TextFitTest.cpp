// Every window of the module measured with the screen's own fonts: no caption, button text or column
// title is wider than its box, at 100% and at 200%.
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>

#include "GuiFixture.h"
#include "gui/QtCanvas.h"
#include "platform/host/ShippedReports.h"
#include "platform/lib/TfrmReportPreview.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDateTimePickerForm.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TRadioButton.h"
#include "platform/ui/TSpeedButton.h"
#include "tests/module/PedidoInspItemsFixture.h"

namespace guitest {
namespace {

// The room a text has inside each kind of box, as its painting places it.
struct Room {
  std::string text;
  int width = 0;  // pixels the text may take
};

std::optional<Room> RoomOf(const ui::TControl& c) {
  const std::string caption = ui::StripHotkey(c.Caption());
  if (caption.empty()) return std::nullopt;
  if (dynamic_cast<const ui::TButton*>(&c) || dynamic_cast<const ui::TSpeedButton*>(&c))
    return Room{caption, c.Width() - 4};  // inside the bevel
  if (dynamic_cast<const ui::TCheckBox*>(&c)) return Room{caption, c.Width() - 17};
  if (dynamic_cast<const ui::TRadioButton*>(&c)) return Room{caption, c.Width() - 16};
  if (dynamic_cast<const ui::TGroupBox*>(&c)) return Room{caption, c.Width() - 20};
  if (dynamic_cast<const ui::TLabel*>(&c)) return Room{caption, c.Width()};
  return std::nullopt;
}

// Measures texts as the screen does at one scale: the canvas the painting uses, and the font's
// metrics on a picture of that scale, whichever is wider.
class Ruler {
 public:
  explicit Ruler(int scale) : image_(8 * scale, 8 * scale, QImage::Format_RGB32) { image_.setDevicePixelRatio(scale); }
  int Width(const std::string& text, const ui::TFont& font) const {
    const int painted = measure_.Canvas(font).TextWidth(text);
    const QFontMetricsF onDevice(gui::QtCanvas::FontFor(font.Style), &image_);
    return std::max(painted, static_cast<int>(std::ceil(onDevice.horizontalAdvance(QString::fromStdString(text)))));
  }

 private:
  QImage image_;
  gui::QtMeasureCanvas measure_;
};

class TextFitTest : public moduletest::PedidoInspItemsFixture {
 protected:
  // Fonts need the Qt application; no window of the host is shown, the robot is the person.
  static void SetUpTestSuite() { StartQt(); }
  void SetUp() override {
    PedidoInspItemsFixture::SetUp();
    const std::string reports = Server().Folder().File("relatorios");
    host::InstallShippedReports(MXT_REPORT_DIR, reports);
    Zelmora::SetPastaRelatorios(reports);
  }

  // Every control shown on the form whose text does not fit.
  void Check(const ui::TForm& form) {
    ++checked_;
    for (int scale : {1, 2}) Walk(form, form, Ruler(scale), scale);
  }
  void Walk(const ui::TForm& form, const ui::TControl& c, const Ruler& ruler, int scale) {
    if (!c.Showing()) return;
    const std::string where = form.Name() + "." + c.Name() + " a " + std::to_string(scale * 100) + "%";
    if (std::optional<Room> room = RoomOf(c); room && &c != &form) {
      const int need = ruler.Width(room->text, c.Font());
      if (need > room->width)
        faults_.push_back(where + ": \"" + room->text + "\" pede " + std::to_string(need) + " de " +
                          std::to_string(room->width));
    }
    if (auto* grid = dynamic_cast<const ui::TDBGrid*>(&c); grid && (grid->Options() & ui::dgTitles)) {
      gui::QtMeasureCanvas measure;
      for (int i = 0; i < grid->ColumnCount(); ++i) {
        const ui::TColumn& column = grid->Column(i);
        if (!column.Visible() || column.TitleText().empty()) continue;
        const int need = ruler.Width(column.TitleText(), grid->Font()) + 5;  // 2 before, 3 after
        const int has = column.ShownWidth(measure.Canvas(grid->Font()));
        if (need > has)
          faults_.push_back(where + " coluna " + column.FieldName() + ": \"" + column.TitleText() + "\" pede " +
                            std::to_string(need) + " de " + std::to_string(has));
      }
    }
    if (auto* w = dynamic_cast<const ui::TWinControl*>(&c))
      for (const ui::TControl* child : w->Controls()) Walk(form, *child, ruler, scale);
  }

  std::vector<std::string> faults_;
  int checked_ = 0;
};

// The road through the module: the filter, the request window with its three pages, the report
// dialog and its preview, the trend, the history and the date-time picker.
TEST_F(TextFitTest, EveryWindowsTextsFitTheirBoxesAt100And200Percent) {
  const std::string number = PlantAllItems();
  Enter([this](ui::TRobot& r) {
    Check(r.Form());
    for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
    ConfirmPeriod(r);
  });
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Type("dbeDesc", "Revisto para o histórico");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  for (const char* page : {"tshPadrao", "tshDados", "tshItemAna"}) {
    ASSERT_TRUE(Robot().ChooseTab(page));
    Check(Window());
  }

  Robot().WhenModal("frmRelPedidoInsp", [this](ui::TRobot& r) {
    Check(r.Form());
    r.Type("depIni", "01/01/2025");
    r.Type("depFim", "31/12/2025");
    r.WhenModal("frmReportPreview", [this](ui::TRobot& p) {
      Check(p.Form());
      p.Click("sbtFechar");
    });
    r.Click("sbtPreview");
    r.Click("sbtFechar");
  });
  ASSERT_TRUE(Robot().Click("sbtImprimir"));

  ASSERT_TRUE(Robot().Focus("dbgItem") && GoToItem("9901"));
  Robot().WhenModal("frmTendencia", [this](ui::TRobot& r) {
    Check(r.Form());
    r.Click("btnFechar");
  });
  ASSERT_TRUE(Robot().Press('T', ui::ssCtrl));

  Robot().WhenModal("frmHistPedido", [this](ui::TRobot& r) {
    Check(r.Form());
    r.Click("btnFechar");
  });
  ASSERT_TRUE(Robot().ChooseMenu("mnuHistorico"));

  auto& picker = ui::Application().CreateForm<ui::TDateTimePickerForm>("frmSeletorDataHora");
  picker.Show();
  Check(picker);
  ui::Application().DestroyHeld(&picker);

  EXPECT_EQ(checked_, 9);
  EXPECT_TRUE(faults_.empty()) << faults_.size() << " textos cortados:\n" << ::testing::PrintToString(faults_);
}

}  // namespace
}  // namespace guitest
