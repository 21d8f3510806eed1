#include <QMessageBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "GuiFixture.h"
#include "platform/db/Utf8.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TPageControl.h"

namespace guitest {
namespace {

// Pixels of the picture inside `r` that differ from `background`.
int Ink(const QImage& image, const QRect& r, QRgb background) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.rect().contains(x, y) && image.pixel(x, y) != background) ++n;
  return n;
}

class TypicalRoadTest : public GuiFixture {};

// From the host's tool bar to a saved, then deleted request: every step a Qt mouse or key event,
// and what the model holds is what the window shows.
TEST_F(TypicalRoadTest, EnterFilterPickTypeSaveConfirmAndClose) {
  moduletest::PlantedRequest planted;
  planted.description = "Pedido na tela";
  const std::string number = Plant(planted);
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
  const int col = grid.ColumnIndexOf("DTINCLAUDIT");
  ASSERT_GE(col, 0);
  const int row = ClickRow(number, col);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Current("NRAUDITORIA"), number);
  EXPECT_EQ(grid.SelectedIndex(), col);
  const ui::TRect cell = grid.CellRect(row, col, Measure());
  const QRect place = Place(grid);

  // The cell's text is on screen where the model measured it, and nothing is drawn past its end.
  {
    QImage picture = Picture(w);
    const std::string text = grid.CellText(row, col);
    const int textWidth = Measure().TextWidth(text);
    QRect cellOnScreen(place.left() + cell.Left, place.top() + cell.Top, cell.Width(), cell.Height());
    QRgb background = picture.pixel(cellOnScreen.right() - 1, cellOnScreen.top() + 1);
    QRect textArea(cellOnScreen.left() + 2, cellOnScreen.top() + 1, textWidth, cell.Height() - 2);
    QRect after(textArea.right() + 2, textArea.top(), cellOnScreen.right() - textArea.right() - 3, textArea.height());
    EXPECT_GT(Ink(picture, textArea, background), textWidth) << text;
    EXPECT_EQ(Ink(picture, after, background), 0) << text;
  }

  // Open the data tab by its tab.
  ChooseTab(1);
  ASSERT_EQ(Robot().ActivePageName("pgcPadrao"), "tshDados");

  // Type at the end of the description: the caret follows the text, on the model and on screen.
  auto& desc = dynamic_cast<ui::TCustomEdit&>(*w.FindComponent("dbeDesc"));
  QRect descPlace = Place(desc);
  ClickAt(w, QPoint(descPlace.right() - 4, descPlace.center().y()));
  ASSERT_EQ(Robot().FocusedName(), "dbeDesc");
  const int before = db::utf8::Length(desc.Text());
  EXPECT_EQ(desc.SelStart(), before);
  Keys(w, QString::fromUtf8(" ok, ção"));
  EXPECT_EQ(desc.Text(), "Pedido na tela ok, ção");
  EXPECT_EQ(desc.SelStart(), before + 8);
  {
    QImage picture = Picture(w);
    const int caretX = descPlace.left() + desc.PositionX(desc.CaretPos(), Measure());
    QRgb field = picture.pixel(descPlace.right() - 3, descPlace.top() + 3);
    EXPECT_GT(Ink(picture, QRect(caretX, descPlace.top() + 4, 1, descPlace.height() - 8), field), 0);
  }

  // Save with the tool bar's button.
  Click(Control(w, "sbtGravar"));
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Pedido na tela ok, ção");

  // Delete it, and answer the confirmation box with the keyboard (Enter takes its default, "Sim").
  std::string asked;
  WhenDialog([&asked](QWidget& box) {
    if (auto* m = qobject_cast<QMessageBox*>(&box)) asked = m->text().toStdString();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  Click(Control(w, "sbtExcluir"));
  EXPECT_FALSE(asked.empty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?", {number}), "0");

  // Close the window with its own close button.
  Click(Control(w, "sbtFechar"));
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
}

// The screen measures a text by the font it draws it in: proportional, UTF-8 read as characters,
// bold wider than plain.
TEST_F(TypicalRoadTest, TheScreensTextMeasureIsItsFonts) {
  const ui::TCanvas& measure = Measure();
  for (const char* text : {"Ação", "WWW", "iii", "Pedido de Inspeção"}) {
    const QFontMetricsF metrics(gui::QtCanvas::FontFor(0));
    EXPECT_EQ(measure.TextWidth(text), static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(text)))))
        << text;
  }
  EXPECT_GT(measure.TextWidth("WWW"), 2 * measure.TextWidth("iii"));
  ui::TFont bold;
  bold.Style = ui::fsBold;
  EXPECT_GT(measure_.Canvas(bold).TextWidth("Pedido"), measure_.Canvas(ui::TFont{}).TextWidth("Pedido"));
  EXPECT_GE(measure.TextHeight("Ag"), 11);
}

// A click in proportional text puts the caret between the characters the screen shows there, and
// the caret is drawn at that place.
TEST_F(TypicalRoadTest, AClickPutsTheCaretBetweenTheCharactersShown) {
  const std::string number = Plant(moduletest::PlantedRequest());
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  ASSERT_GE(ClickRow(number, 1), 0);
  ChooseTab(1);
  auto& desc = dynamic_cast<ui::TCustomEdit&>(*w.FindComponent("dbeDesc"));
  const QRect place = Place(desc);
  Click(desc);
  Key(w, Qt::Key_A, Qt::ControlModifier);
  Keys(w, "iiiWWW");
  ASSERT_EQ(desc.Text(), "iiiWWW");
  for (int pos : {1, 3, 4, 6}) {
    // Just right of the place between two characters; narrow "i" and wide "W" alike.
    ClickAt(w, QPoint(place.left() + desc.PositionX(pos, Measure()) + 1, place.center().y()));
    EXPECT_EQ(desc.CaretPos(), pos);
    EXPECT_EQ(desc.SelLength(), 0);
    QImage picture = Picture(w);
    const int caretX = place.left() + desc.PositionX(pos, Measure());
    QRgb field = picture.pixel(place.right() - 3, place.top() + 3);
    EXPECT_GT(Ink(picture, QRect(caretX, place.top() + 4, 1, place.height() - 8), field), 0) << pos;
  }
  w.cdsAuditoria.Cancel();
}

// Typing past the right edge of an edit on screen scrolls its text: the caret stays inside the box
// and is drawn there, and Home brings the start of the text back.
TEST_F(TypicalRoadTest, TypingPastTheEdgeOfAnEditScrollsItsText) {
  const std::string number = Plant(moduletest::PlantedRequest());
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  ASSERT_GE(ClickRow(number, 1), 0);
  ChooseTab(1);
  auto& desc = dynamic_cast<ui::TCustomEdit&>(*w.FindComponent("dbeDesc"));
  desc.SetWidth(90);
  const QRect place = Place(desc);
  Click(desc);
  Key(w, Qt::Key_A, Qt::ControlModifier);
  Keys(w, "Inspeção de recebimento");
  ASSERT_EQ(desc.Text(), "Inspeção de recebimento");
  QImage picture = Picture(w);
  EXPECT_GT(desc.FirstShown(Measure()), 0);
  const int caretX = place.left() + desc.PositionX(desc.CaretPos(), Measure());
  EXPECT_LT(caretX, place.right() - 2) << "the caret inside the box";
  const QRgb field = picture.pixel(place.right() - 3, place.top() + 3);
  EXPECT_GT(Ink(picture, QRect(caretX, place.top() + 4, 1, place.height() - 8), field), 0) << "and drawn there";
  EXPECT_GT(Ink(picture, QRect(caretX - 6, place.top() + 4, 5, place.height() - 8), field), 0)
      << "the last characters typed show left of it";
  Key(w, Qt::Key_Home);
  EXPECT_EQ(desc.CaretPos(), 0);
  EXPECT_EQ(desc.FirstShown(Measure()), 0);
  w.cdsAuditoria.Cancel();
}

// A lookup button's pick list is a real dialog with its titles whole: the person moves down its
// table with the keyboard and confirms with Enter; the picked sector is what the header shows.
TEST_F(TypicalRoadTest, PickListDialogAnsweredWithTheKeyboard) {
  const std::string number = Plant(moduletest::PlantedRequest());
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  ASSERT_GE(ClickRow(number, 1), 0);
  ChooseTab(1);
  std::string shown;
  WhenDialog([&shown](QWidget& dialog) {
    auto* table = dialog.findChild<QTableWidget*>();
    ASSERT_TRUE(table && table->rowCount() > 1);
    // Each column title shows whole.
    for (int c = 0; c < table->columnCount(); ++c) {
      const QString title = table->horizontalHeaderItem(c)->text();
      EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 8)
          << title.toStdString();
    }
    QTest::keyClick(table, Qt::Key_Down);
    shown = table->item(table->currentRow(), 0)->text().toStdString();
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  Click(Control(w, "btpSetor"));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(Robot().TextOf("dbeSetor"), shown);
  EXPECT_EQ(Current("CDSETEXECAUD"), shown);
  w.cdsAuditoria.Cancel();
}

// Dragging the edge of a list title with the mouse resizes that column on the model.
TEST_F(TypicalRoadTest, DraggingATitleEdgeResizesTheColumn) {
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
  const int col = grid.ColumnIndexOf("DTINCLAUDIT");
  const int width = grid.Column(col).ShownWidth(Measure());
  const QPoint edge =
      Place(grid).topLeft() + QPoint(grid.CellRect(0, col, Measure()).Right, grid.DefaultRowHeight() / 2);
  gui::FormSurface& surface = Surface(w);
  QTest::mousePress(&surface, Qt::LeftButton, {}, edge);
  QTest::mouseMove(&surface, edge + QPoint(20, 0));
  QTest::mouseMove(&surface, edge + QPoint(40, 0));
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, edge + QPoint(40, 0));
  EXPECT_EQ(grid.Column(col).ShownWidth(Measure()), width + 40);
}

// Resizing the window on screen resizes the form, and its aligned controls follow.
TEST_F(TypicalRoadTest, ResizingTheWindowRealignsTheForm) {
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  auto& pages = Control(w, "pgcPadrao");
  const int formWidth = w.Width(), pagesWidth = pages.Width(), pagesHeight = pages.Height();
  gui::FormSurface& surface = Surface(w);
  surface.resize(surface.width() + 100, surface.height() + 60);
  EXPECT_EQ(w.Width(), formWidth + 100);
  EXPECT_EQ(pages.Width(), pagesWidth + 100);
  EXPECT_EQ(pages.Height(), pagesHeight + 60);
}

// The list's scroll bar on screen: a click on its track below the thumb goes a page down.
TEST_F(TypicalRoadTest, ClickingTheListsScrollBarTrackGoesAPageDown) {
  for (int i = 0; i < 30; ++i) Plant(moduletest::PlantedRequest());
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
  ui::TRect bar = grid.ScrollBarRect();
  ASSERT_FALSE(bar.IsEmpty());
  const int row = std::max(0, grid.Row());
  ui::TRect thumb = grid.ScrollThumbRect();
  ClickAt(w, Place(grid).topLeft() + QPoint(bar.Left + 8, (thumb.Bottom + bar.Bottom - 16) / 2));
  EXPECT_EQ(grid.Row(), row + grid.VisibleRowCount());
  EXPECT_EQ(Robot().FocusedName(), "dbgPadrao");
}

// A list narrower than its columns scrolls them sideways by the bar along its bottom, and a
// double-click on a row reaches the grid as the model's double-click.
TEST_F(TypicalRoadTest, TheListScrollsSidewaysAndTakesADoubleClick) {
  EnterOnScreen();
  TfrmPedidoInsp& w = Window();
  auto& grid = dynamic_cast<ui::TDBGrid&>(Control(w, "dbgPadrao"));
  gui::FormSurface& surface = Surface(w);
  surface.resize(420, surface.height());
  const ui::TRect bar = grid.HorzScrollBarRect();
  ASSERT_FALSE(bar.IsEmpty());
  ClickAt(w, Place(grid).topLeft() + QPoint(bar.Right - 8, bar.Top + 8));
  ASSERT_GT(grid.LeftCol(), 0);
  int heard = 0;
  grid.OnDblClick = [&](ui::TComponent&) { ++heard; };
  const ui::TRect cell = grid.CellRect(0, grid.LeftCol(), Measure());
  QTest::mouseDClick(&surface, Qt::LeftButton, {}, Place(grid).topLeft() + QPoint(cell.Left + 4, cell.Top + 5));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(grid.Row(), 0);
}

// The filter that comes up on entering opens centred over the main window, not at the screen's
// corner; a message box over it belongs to it (Qt centres a dialog over its owner).
TEST_F(TypicalRoadTest, DialogsOpenOverTheirOwner) {
  host_->setGeometry(300, 200, 1000, 700);
  QApplication::setActiveWindow(host_.get());
  QPoint filterCentre;
  QWidget* filterWindow = nullptr;
  QWidget* boxOwner = nullptr;
  WhenModal("frmFiltroPedIns", [&] {
    ui::TForm& filter = Filter();
    filterWindow = Surface(filter).window();
    filterCentre = filterWindow->frameGeometry().center();
    WhenDialog([&](QWidget& box) {
      boxOwner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
      QTest::keyClick(&box, Qt::Key_Return);
    });
    // A period that ends before it starts: refused with a message box.
    for (auto [edit, text] : {std::pair{"depIni", "02/01/2025"}, std::pair{"depFim", "01/01/2025"}}) {
      Click(Control(filter, edit));
      Key(filter, Qt::Key_A, Qt::ControlModifier);
      Keys(filter, text);
    }
    Key(filter, Qt::Key_Return);
    Key(filter, Qt::Key_Escape);
  });
  QTest::mouseClick(
      host_->findChild<QToolBar*>("tlbPrincipal")->widgetForAction(host_->findChild<QAction*>("actMXT04400")),
      Qt::LeftButton);
  EXPECT_LE((filterCentre - host_->frameGeometry().center()).manhattanLength(), 40)
      << filterCentre.x() << "," << filterCentre.y();
  ASSERT_TRUE(filterWindow);
  EXPECT_EQ(boxOwner, filterWindow);
}

// Closing the host's window closes the module's window first, as its close box does.
TEST_F(TypicalRoadTest, ClosingTheHostClosesTheModulesWindow) {
  EnterOnScreen();
  EXPECT_TRUE(host_->close());
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
}

}  // namespace
}  // namespace guitest
