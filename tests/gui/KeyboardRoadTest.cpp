#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>

#include "GuiFixture.h"
#include "platform/host/ShippedReports.h"
#include "platform/lib/TfrmReportPreview.h"
#include "platform/ui/TCustomEdit.h"

namespace guitest {
namespace {

// The Overview's road without the mouse: every step a Qt key event on the window that has the
// keyboard (the host, a module window, a menu or a dialog).
class KeyboardRoadTest : public GuiFixture {
 protected:
  // The widget the keyboard goes to now: an open menu, else a dialog, else the model's active form.
  QWidget* KeyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !dynamic_cast<gui::FormWindow*>(modal))
      return modal;
    ui::TForm* form = ui::Screen().ActiveForm();
    return form ? &Surface(*form) : static_cast<QWidget*>(host_.get());
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers m = {}) {
    // The offscreen platform has no window manager to give the main window back the keyboard
    // once a dialog has gone, as a desktop does.
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(host_.get());
    QTest::keyClick(KeyboardTarget(), key, m);
  }
  void Type(const QString& text) {
    for (QChar ch : text) QTest::keyClick(KeyboardTarget(), char(ch.unicode()));
  }
  // Tabs (at most once round the form) until the named control has the focus.
  void TabTo(const std::string& name) {
    for (int i = 0; i < 60 && Robot().FocusedName() != name; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(Robot().FocusedName(), name);
  }
  // Replaces the focused edit's text by typing over its whole selection.
  void Retype(const QString& text) {
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }
};

TEST_F(KeyboardRoadTest, FilterListNewRequestWithALookupSaveAndReportByKeysAlone) {
  const std::string number = Plant(moduletest::PlantedRequest());
  const std::string reports = Server().Folder().File("relatorios");
  host::InstallShippedReports(MXT_REPORT_DIR, reports);
  Zelmora::SetPastaRelatorios(reports);

  // Alt+Q opens the host's menu "Qualidade"; Enter takes its first entry, the module.
  WhenModal("frmFiltroPedIns", [this] {
    // The filter: Tab reaches the period's edits, Enter confirms (its default button).
    TabTo("depIni");
    Retype("01/01/2025");
    TabTo("depFim");
    Retype("31/12/2025");
    Press(Qt::Key_Return);
  });
  Press(Qt::Key_Q, Qt::AltModifier);
  ASSERT_TRUE(QApplication::activePopupWidget()) << "Alt+Q opens the menu";
  Press(Qt::Key_Return);
  ASSERT_TRUE(Cli_MXT04400::frmPedidoInsp);
  ASSERT_FALSE(Filter().Visible());
  TfrmPedidoInsp& w = Window();
  ASSERT_GT(w.cdsAuditoria.DisplayRowCount(), 0);

  // The list by its arrows, to the planted request.
  TabTo("dbgPadrao");
  Press(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < w.cdsAuditoria.DisplayRowCount() && Current("NRAUDITORIA") != number; ++i) Press(Qt::Key_Down);
  ASSERT_EQ(Current("NRAUDITORIA"), number);

  // A new request from the menu "Manutenção" by its letters.
  Press(Qt::Key_M, Qt::AltModifier);
  ASSERT_TRUE(QApplication::activePopupWidget()) << "Alt+M opens the menu";
  Press(Qt::Key_I);
  ASSERT_EQ(w.cdsAuditoria.State(), db::TDataSetState::Insert);
  ASSERT_EQ(Robot().FocusedName(), "dbeProduto");
  Type(QString::fromStdString(Value("SELECT CDARVPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_})));
  Press(Qt::Key_Tab);

  // The sector by its lookup: F2 in the edit, then the pick list by its arrows and Enter.
  TabTo("dbeSetor");
  std::string picked;
  WhenDialog([&picked](QWidget& dialog) {
    auto* table = dialog.findChild<QTableWidget*>();
    ASSERT_TRUE(table);
    QTest::keyClick(table, Qt::Key_Down);
    picked = table->item(table->currentRow(), 0)->text().toStdString();
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  Press(Qt::Key_F2);
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(Robot().TextOf("dbeSetor"), picked);

  TabTo("dbeDesc");
  Type("Pedido pelo teclado");

  // Save by the menu's letters: Alt+M, G.
  Press(Qt::Key_M, Qt::AltModifier);
  Press(Qt::Key_G);
  ASSERT_EQ(w.cdsAuditoria.State(), db::TDataSetState::Browse) << Robot().LastMessage();
  const std::string saved = Current("NRAUDITORIA");
  EXPECT_EQ(Stored(saved, "DSREFEAUDIT"), "Pedido pelo teclado");
  EXPECT_EQ(Stored(saved, "CDSETEXECAUD"), picked);

  // The report by the menu's letters (Alt+O, I): the period typed, Enter previews, Page Down
  // turns the page, Escape closes the preview and then the dialog.
  bool previewed = false;
  WhenModal("frmRelPedidoInsp", [&] {
    TabTo("depIni");
    Retype("01/01/2025");
    TabTo("depFim");
    Retype("31/12/2025");
    WhenModal("frmReportPreview", [&] {
      previewed = true;
      auto& preview = dynamic_cast<lib::TfrmReportPreview&>(*ui::Screen().ActiveForm());
      const int y = preview.imgPagina.Position().Y;
      Press(Qt::Key_PageDown);
      EXPECT_GT(preview.imgPagina.Position().Y, y);
      Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
  });
  Press(Qt::Key_O, Qt::AltModifier);
  Press(Qt::Key_I);
  EXPECT_TRUE(previewed);
  ASSERT_EQ(ui::Screen().ActiveForm(), &w);

  // Close the window by its menu: Alt+O, then F, which "&Formulário" shares with "&Fechar", goes
  // from one to the other; Enter takes it.
  Press(Qt::Key_O, Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  for (int i = 0; i < 3 && !(menu->activeAction() && menu->activeAction()->text() == "&Fechar"); ++i) Press(Qt::Key_F);
  ASSERT_TRUE(menu->activeAction());
  ASSERT_EQ(menu->activeAction()->text().toStdString(), "&Fechar");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
}

}  // namespace
}  // namespace guitest
