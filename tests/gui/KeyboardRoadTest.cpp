#include <QMenu>
#include <QRegularExpression>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>

#include "GuiFixture.h"
#include "tests/module/PedidoInspInspecFixture.h"
#include "platform/host/ShippedReports.h"
#include "platform/lib/TfrmReportPreview.h"
#include "platform/ui/TCustomEdit.h"

namespace guitest {
namespace {

// The Overview's road without the mouse: every step a Qt key event on the window that has the
// keyboard (the host, a module window, a menu or a dialog).
template <class Module>
class KeyboardOn : public GuiFixtureOn<Module> {
 protected:
  // The widget the keyboard goes to now: an open menu, else a dialog, else the model's active form.
  QWidget* KeyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !dynamic_cast<gui::FormWindow*>(modal))
      return modal;
    ui::TForm* form = ui::Screen().ActiveForm();
    return form ? &this->Surface(*form) : static_cast<QWidget*>(this->host_.get());
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers m = {}) {
    // The offscreen platform has no window manager to give the main window back the keyboard
    // once a dialog or menu has gone, as a desktop does.
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
        QApplication::activeWindow() != this->host_.get())
      QApplication::setActiveWindow(this->host_.get());
    QTest::keyClick(KeyboardTarget(), key, m);
  }
  void Type(const QString& text) {
    for (QChar ch : text) QTest::keyClick(KeyboardTarget(), char(ch.unicode()));
  }
  // Tabs (at most once round the form) until the named control has the focus.
  void TabTo(const std::string& name) {
    for (int i = 0; i < 60 && this->Robot().FocusedName() != name; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(this->Robot().FocusedName(), name);
  }
  // Replaces the focused edit's text by typing over its whole selection.
  void Retype(const QString& text) {
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }
  // Alt+Q opens the host's menu "Qualidade" and Enter takes its first entry, the module; the
  // filter that comes up gets the period by Tab and typing, and Enter confirms it.
  void EnterByKeys() {
    this->WhenModal("frmFiltroPedIns", [this] {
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
    ASSERT_FALSE(this->Filter().Visible());
  }
  // The list by its arrows, to the request.
  void ArrowTo(const std::string& number) {
    TfrmPedidoInsp& w = this->Window();
    TabTo("dbgPadrao");
    Press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < w.cdsAuditoria.DisplayRowCount() && this->Current("NRAUDITORIA") != number; ++i)
      Press(Qt::Key_Down);
    ASSERT_EQ(this->Current("NRAUDITORIA"), number);
  }
};

using KeyboardRoadTest = KeyboardOn<moduletest::PedidoInspFixture>;

TEST_F(KeyboardRoadTest, FilterListNewRequestWithALookupSaveAndReportByKeysAlone) {
  const std::string number = Plant(moduletest::PlantedRequest());
  const std::string reports = Server().Folder().File("relatorios");
  host::InstallShippedReports(MXT_REPORT_DIR, reports);
  Zelmora::SetPastaRelatorios(reports);

  EnterByKeys();
  TfrmPedidoInsp& w = Window();
  ArrowTo(number);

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

using KeyboardInspectionTest = KeyboardOn<moduletest::PedidoInspInspecFixture>;

// On the items tab by keys: a new inspection from the menu's letters, its kind from the pick list
// that Ctrl+Enter opens in its cell, saved; its start from the date-time picker, opened by
// Ctrl+Enter too and filled by typing, and saved again.
TEST_F(KeyboardInspectionTest, AnInspectionAndItsStartByKeysAlone) {
  moduletest::PlantedRequest planted;
  planted.status = '2';
  planted.lot = "LTTECL";
  const std::string number = Plant(planted);
  EnterByKeys();
  ArrowTo(number);

  // The items tab by the menu's letters: Alt+O, Í ("&Ítens de Inspeção").
  Press(Qt::Key_O, Qt::AltModifier);
  ASSERT_TRUE(QApplication::activePopupWidget());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Iacute);
  ASSERT_EQ(Robot().ActivePageName("pgcPadrao"), "tshItemAna");
  TabTo("dbgInspecAudit");

  Press(Qt::Key_M, Qt::AltModifier);
  Press(Qt::Key_I);
  ASSERT_EQ(State(), db::TDataSetState::Insert);
  ASSERT_EQ(FocusedColumn(), "CDARVINSPEC");
  WhenDialog([this](QWidget& dialog) {
    auto* table = dialog.findChild<QTableWidget*>();
    ASSERT_TRUE(table);
    // The tree code shows with its mask ("01.01."): its digits are the inspection's.
    auto holdsTheTree = [&] {
      QString digits = table->item(table->currentRow(), 0)->text();
      digits.remove(QRegularExpression("[^0-9]"));
      return digits.toStdString() == tree_;
    };
    for (int i = 0; i < table->rowCount() && !holdsTheTree(); ++i) QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  Press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(Field("CDINSPECAO"), inspection_);
  Press(Qt::Key_M, Qt::AltModifier);
  Press(Qt::Key_G);
  ASSERT_EQ(State(), db::TDataSetState::Browse) << Robot().LastMessage();
  ASSERT_EQ(Field("NRINSPECAUDI"), "001");

  // The start by the picker.
  for (int i = 0; i < 20 && FocusedColumn() != "DTINIRINSAUD"; ++i) Press(Qt::Key_Right);
  ASSERT_EQ(FocusedColumn(), "DTINIRINSAUD");
  const double start = At(9, 15);
  WhenModal("frmSeletorDataHora", [this, start] {
    TabTo("edtData");
    Retype(QString::fromStdString(db::FormatDateTime("dd/mm/yyyy", start)));
    TabTo("medHora");
    Retype("0915");
    Press(Qt::Key_Return);
  });
  Press(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_NEAR(Inspections().FieldByName("DTINIRINSAUD").AsFloat(), start, 1e-6);
  Press(Qt::Key_M, Qt::AltModifier);
  Press(Qt::Key_G);
  ASSERT_EQ(State(), db::TDataSetState::Browse) << Robot().LastMessage();
  EXPECT_NEAR(std::stod(Value("SELECT DTINIRINSAUD FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {number})), start, 1e-6);
}

}  // namespace
}  // namespace guitest
