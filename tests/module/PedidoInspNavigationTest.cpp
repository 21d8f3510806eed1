#include <gtest/gtest.h>

#include "HeaderFixture.h"
#include "platform/lib/Consiste.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TRecordingCanvas.h"

namespace moduletest {
namespace {

class Navigation : public HeaderFixture {
 protected:
  bool GoToRequest(bool withOrder) {
    db::TDataSet& ds = Window().cdsAuditoria;
    for (ds.First(); !ds.Eof(); ds.Next())
      if (Consiste::EmptyString(ds.FieldByName("NRORDPROD").AsString()) != withOrder) return true;
    return false;
  }
};

struct EnablingCase {
  const char* name;
  bool withOrder;         // a request of a production order
  const char* action;     // "" browse, "sbtAlterar" edit, "sbtIncluir" insert
  bool statusUsable;      // dbcSit
  bool productLotUsable;  // product and lot edits, their lookups, the sub-lot
  bool dateUsable;        // dbdData, medHora
  bool deleteUsable;      // sbtExcluir
  bool otherTabsUsable;   // list and items tabs, the filter button
};

// What the data tab lets a person use while browsing, editing and inserting.
TEST_F(Navigation, TheDataTabEnablesByStateAndProductionOrder) {
  const EnablingCase cases[] = {
      {"browse_without_order", false, "", true, false, true, true, true},
      {"browse_with_order", true, "", true, false, false, false, true},
      {"edit_without_order", false, "sbtAlterar", true, false, true, false, false},
      {"edit_with_order", true, "sbtAlterar", true, false, false, false, false},
      {"insert", false, "sbtIncluir", false, true, true, false, false},
  };
  for (const EnablingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GoToRequest(c.withOrder));
    ASSERT_TRUE(Robot().ChooseTab("tshDados"));
    if (*c.action) {
      ASSERT_TRUE(Robot().Click(c.action));
    }
    ui::TRobot& r = Robot();
    EXPECT_EQ(r.IsEnabled("dbcSit"), c.statusUsable);
    EXPECT_EQ(r.ColorOf("dbcSit"), c.statusUsable ? ui::clInfoBk : ui::clBtnFace);
    EXPECT_EQ(r.IsEnabled("lblSit"), c.statusUsable);
    for (const char* name : {"dbeProduto", "btpProduto", "lblProduto", "dbeLote", "btpLote", "lblLote", "dbeSubLote"})
      EXPECT_EQ(r.IsEnabled(name), c.productLotUsable) << name;
    for (const char* name : {"dbeProduto", "dbeLote", "dbeSubLote"})
      EXPECT_EQ(r.ColorOf(name), c.productLotUsable ? ui::clWindow : ui::clBtnFace) << name;
    for (const char* name : {"dbdData", "medHora"}) {
      EXPECT_EQ(r.IsEnabled(name), c.dateUsable) << name;
      EXPECT_EQ(r.ColorOf(name), c.dateUsable ? ui::clWindow : ui::clBtnFace) << name;
    }
    EXPECT_EQ(r.IsEnabled("lblData"), c.dateUsable);
    EXPECT_EQ(r.IsEnabled("sbtExcluir"), c.deleteUsable);
    EXPECT_EQ(r.IsEnabled("mnuExcluir"), c.deleteUsable);
    for (const char* name : {"tshPadrao", "tshItemAna", "sbtFiltro", "mnuFiltrar", "mnuPedidoAna", "mnuItensAna"})
      EXPECT_EQ(r.IsEnabled(name), c.otherTabsUsable) << name;
    EXPECT_TRUE(r.IsEnabled("tshDados"));
    // Always the same, whatever the state.
    EXPECT_EQ(r.ColorOf("dbeDesc"), ui::clInfoBk);
    EXPECT_EQ(r.ColorOf("dbeNmEquipaProd"), ui::clBtnFace);
    EXPECT_FALSE(r.IsEnabled("edtEan"));
    if (*c.action) Robot().Act([&] { Window().cdsAuditoria.Cancel(); });
    ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  }
}

// The three menu entries choose their tab and tick it; the items tab points the editing buttons
// at the request's inspections and takes the filter away.
TEST_F(Navigation, MenuEntriesChooseTheirTabsAndTheItemsTabEditsTheInspections) {
  ui::TRobot& r = Robot();
  struct Step {
    const char* menu;
    const char* page;
  };
  for (const Step& s :
       {Step{"mnuFormulrio", "tshDados"}, Step{"mnuItensAna", "tshItemAna"}, Step{"mnuPedidoAna", "tshPadrao"}}) {
    SCOPED_TRACE(s.menu);
    ASSERT_TRUE(r.ChooseMenu(s.menu));
    EXPECT_EQ(r.ActivePageName("pgcPadrao"), s.page);
    for (const char* m : {"mnuPedidoAna", "mnuFormulrio", "mnuItensAna"})
      EXPECT_EQ(r.IsChecked(m), std::string(m) == s.menu) << m;
    const bool items = std::string(s.page) == "tshItemAna";
    EXPECT_EQ(Window().dtsPadrao.DataSet(),
              items ? static_cast<db::TDataSet*>(&Window().cdsInspecAudit) : &Window().cdsAuditoria);
    EXPECT_EQ(r.IsEnabled("sbtFiltro"), !items);
    EXPECT_EQ(r.IsEnabled("mnuFiltrar"), !items);
  }
  // A tab chosen by its strip does the same.
  ASSERT_TRUE(r.ChooseTab("tshDados"));
  EXPECT_TRUE(r.IsChecked("mnuFormulrio"));
  EXPECT_FALSE(r.IsChecked("mnuPedidoAna"));
}

// On the items tab the other tabs wait while an inspection is edited, and a cancelled request
// offers no new, edit or delete.
TEST_F(Navigation, TheItemsTabLocksTheOtherTabsWhileEditingAndACancelledRequestIsReadOnly) {
  ASSERT_TRUE(GoToRequest(false));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  EXPECT_TRUE(Robot().IsEnabled("tshPadrao"));
  EXPECT_TRUE(Robot().IsEnabled("tshDados"));
  Robot().Act([&] { Window().cdsInspecAudit.Append(); });
  EXPECT_FALSE(Robot().IsEnabled("tshPadrao"));
  EXPECT_FALSE(Robot().IsEnabled("tshDados"));
  EXPECT_FALSE(Robot().IsEnabled("mnuPedidoAna"));
  Robot().Act([&] { Window().cdsInspecAudit.Cancel(); });
  EXPECT_TRUE(Robot().IsEnabled("tshPadrao"));
  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));

  Robot().WhenModal("frmFiltroPedIns", [](ui::TRobot& r) {
    r.Click("chbCancelado");
    ConfirmPeriod(r);
  });
  ASSERT_TRUE(Robot().Click("sbtFiltro"));
  db::TDataSet& ds = Window().cdsAuditoria;
  bool found = false;
  for (ds.First(); !ds.Eof() && !found;) {
    found = S("IDSTATUSAUDI") == "3";
    if (!found) ds.Next();
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  for (const char* name : {"sbtIncluir", "sbtAlterar", "sbtExcluir", "mnuIncluir", "mnuAlterar", "mnuExcluir"})
    EXPECT_FALSE(Robot().IsEnabled(name)) << name;
}

TEST_F(Navigation, EditingNeedsTheRightCINS) {
  ASSERT_TRUE(GoToRequest(false));
  Zelmora::SetDireitos(kOperator, {});
  Robot().Click("sbtAlterar");
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Browse);
  EXPECT_EQ(Robot().Messages(), std::vector<std::string>{}) << "refused silently";
  Zelmora::SetDireitos(kOperator, {"CINS"});
  Robot().Click("sbtAlterar");
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Edit);
}

TEST_F(Navigation, AnEmptyListLeavesOnlyTheListTab) {
  Robot().WhenModal("frmFiltroPedIns", [](ui::TRobot& r) { ConfirmPeriod(r, "01/01/1990", "02/01/1990"); });
  ASSERT_TRUE(Robot().Click("sbtFiltro"));
  ASSERT_TRUE(Window().cdsAuditoria.IsEmpty());
  EXPECT_EQ(Robot().ActivePageName("pgcPadrao"), "tshPadrao");
  EXPECT_FALSE(Robot().IsEnabled("tshDados"));
  EXPECT_FALSE(Robot().IsEnabled("tshItemAna"));
  EXPECT_FALSE(Robot().IsEnabled("mnuFormulrio"));
  EXPECT_FALSE(Robot().IsEnabled("mnuItensAna"));
}

TEST_F(Navigation, RefreshKeepsTheCurrentRequest) {
  db::TDataSet& ds = Window().cdsAuditoria;
  ASSERT_GT(ds.RecordCount(), 3);
  ds.SetRecNo(3);
  const std::string number = S("NRAUDITORIA");
  ASSERT_TRUE(Robot().Click("sbtVerificar"));
  EXPECT_EQ(S("NRAUDITORIA"), number);
}

// The status column: each icon 2 pixels from the cell's left, at its top, as high as the cell,
// olive transparent, over the cell filled first.
TEST_F(Navigation, TheStatusColumnDrawsItsIconTwoPixelsFromTheLeftWithOliveTransparent) {
  ui::TRecordingCanvas canvas;
  ui::PaintControlTree(Window().dbgPadrao, canvas, {0, 0});
  const auto& calls = canvas.Calls();
  int icons = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op != "BrushCopy") continue;
    ++icons;
    ASSERT_GT(i, 0u);
    const ui::TCanvasCall& fill = calls[i - 1];
    const ui::TCanvasCall& icon = calls[i];
    EXPECT_EQ(fill.op, "FillRect");
    EXPECT_EQ(icon.rect.Left, fill.rect.Left + 2);
    EXPECT_EQ(icon.rect.Top, fill.rect.Top);
    EXPECT_EQ(icon.rect.Bottom, fill.rect.Bottom);
    EXPECT_EQ(icon.rect.Right - icon.rect.Left, icon.bitmap.Width());
    EXPECT_EQ(icon.transparent, ui::clOlive);
    EXPECT_TRUE(icon.bitmap.Width() == 16 || icon.bitmap.Width() == 15);
  }
  EXPECT_GT(icons, 0);
}

// The window over a period without requests.
class EmptyList : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    Enter([](ui::TRobot& r) { ConfirmPeriod(r, "01/01/1990", "31/12/1990"); });
    ASSERT_TRUE(Window().cdsAuditoria.IsEmpty());
  }
};

struct EmptyListCase {
  const char* name;
  std::vector<const char*> clicks;  // buttons and navigator keys a person presses, in order
  const char* page;                 // the tab shown afterwards
  bool dataTab, listTab, itemsTab;  // which tabs are usable
  const char* focused;              // "" when it does not matter
};

// A new request is typed into an empty list: the record being inserted counts as one, so the data
// tab stays; cancelling it empties the list again.
TEST_F(EmptyList, TheStateHandlingCountsTheRequestBeingInserted) {
  const EmptyListCase cases[] = {
      {"browse", {}, "tshPadrao", false, true, false, ""},
      {"insert", {"sbtIncluir"}, "tshDados", true, false, false, "dbeProduto"},
      {"after_cancel", {"sbtIncluir", "cancel"}, "tshPadrao", false, true, false, ""},
  };
  for (const EmptyListCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TRobot& r = Robot();
    for (const char* click : c.clicks) {
      if (std::string(click) == "cancel") {
        ASSERT_TRUE(r.NavClick("dbnPadrao", ui::TNavigateBtn::Cancel));
      } else {
        ASSERT_TRUE(r.Click(click));
      }
    }
    EXPECT_EQ(r.ActivePageName("pgcPadrao"), c.page);
    EXPECT_EQ(r.IsEnabled("tshDados"), c.dataTab);
    EXPECT_EQ(r.IsEnabled("tshPadrao"), c.listTab);
    EXPECT_EQ(r.IsEnabled("tshItemAna"), c.itemsTab);
    if (*c.focused) {
      EXPECT_EQ(r.FocusedName(), c.focused);
    }
    if (c.dataTab) {
      EXPECT_TRUE(r.ChooseTab("tshDados")) << "choosing the data tab by hand keeps it";
      EXPECT_EQ(r.ActivePageName("pgcPadrao"), "tshDados");
    }
    if (Window().cdsAuditoria.State() == db::TDataSetState::Insert) {
      ASSERT_TRUE(r.NavClick("dbnPadrao", ui::TNavigateBtn::Cancel));
    }
  }
  EXPECT_TRUE(Robot().Errors().empty()) << ::testing::PrintToString(Robot().Errors());
}

}  // namespace
}  // namespace moduletest
