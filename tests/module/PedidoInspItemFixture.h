#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PedidoInspInspecFixture.h"

namespace moduletest {

// The module on the items tab of a request that inspects a lot of cocoa with the demo plant's
// inspection 0106, whose items cover every way of answering: 0106001 measured ("=" 10–20 score 0,
// "=" 18–24 score 1, ">" 24 score 2, "<" 5 score 1.5), 0106002 standard answers, 0106003 sampled by
// plan P08 (8 samples, 1 accepted, lots of 8 units and more), 0106004 sample type without plan and
// with a limit description, 0106005 informed text, 0106006 measured without any answer.
class PedidoInspItemFixture : public PedidoInspInspecFixture {
 protected:
  void SetUp() override {
    PedidoInspInspecFixture::SetUp();
    for (const char* op :
         {"SetItemInsAudit", "GetVerifItemAudit", "GetResultado", "GetPesqPlano", "GetPesqResp", "GetVdInspUltNiv"})
      spy_.Wrap(Server().Server().Operations(), op);
    cacau_ = Value("SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0106'");
  }

  // Shape of the planted request: the lot (none when empty) and its quantity (0: none),
  // a production order, and the items of its one inspection 0106 (all pending).
  struct Cacau {
    std::string lot = "LTCAC1";
    double quantity = 120;
    bool order = false;
    std::vector<std::string> items = {"0106001", "0106002", "0106003", "0106004", "0106005", "0106006"};
    char status = '2';
  };
  std::string PlantCacau(const Cacau& c) {
    PlantedRequest r;
    r.status = c.status;
    r.lot = c.lot;
    r.order = c.order;
    const std::string number = Plant(r);
    if (!c.lot.empty())
      Db().Execute("UPDATE LOTEESTQ SET QTPRODLOTE = ? WHERE NRLOTEESTQ = ?",
                   {c.quantity == 0 ? db::Variant() : db::Variant(c.quantity), c.lot});
    Db().Execute(
        "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, CDOPERADOR)"
        " VALUES ('0001', ?, '001', ?, 'P', ?)",
        {number, cacau_, kOperator});
    for (const std::string& tree : c.items)
      Db().Execute(
          "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
          " SELECT '0001', ?, '001', CDINSPECAO, 'P' FROM INSPECAO WHERE CDARVINSPEC = ?",
          {number, tree});
    return number;
  }
  std::string PlantCacau() { return PlantCacau(Cacau{}); }

  // Enters the module, shows the request's items and puts the focus on the item grid.
  void ShowItems(const std::string& number) {
    ShowInspections(number);
    ASSERT_TRUE(Robot().Focus("dbgItem"));
  }

  db::TClientDataSet& Items() { return Window().cdsItemInsAudit; }
  std::string Item(const char* field) { return Items().FieldByName(field).AsString(); }
  // Moves the item grid to the item of that tree code.
  bool ToItem(const std::string& tree) {
    db::TClientDataSet& items = Items();
    for (int row = 0; row < items.DisplayRowCount(); ++row) {
      std::string at;
      items.WithDisplayRow(row, [&] { at = items.FieldByName("CDARVINSPEC").AsString(); });
      if (at == tree) return Robot().GridRow("dbgItem", row) && Item("CDARVINSPEC") == tree;
    }
    return false;
  }
  // Moves to a column of the item grid and types into its cell.
  bool TypeItem(const char* field, const std::string& text) {
    return Robot().GridColumn("dbgItem", field) && Robot().GridType("dbgItem", text);
  }
  // The field of the item grid's current column while the grid holds the focus; "" otherwise.
  std::string FocusedItemColumn() {
    ui::TDBGrid& grid = Window().dbgItem;
    return grid.Focused() && grid.SelectedField() ? grid.SelectedField()->FieldName : std::string();
  }
  std::string StoredItem(const std::string& number, const std::string& tree, const char* column) {
    return Value(std::string("SELECT I.") + column +
                     " FROM ITEMINSAUDIT I, INSPECAO N WHERE I.CDINSPECAO = N.CDINSPECAO AND I.CDFILIAL = '0001'"
                     " AND I.NRAUDITORIA = ? AND I.NRINSPECAUDI = '001' AND N.CDARVINSPEC = ?",
                 {number, tree});
  }
  // The arguments of every call of `operation` the server received.
  std::vector<db::VariantList> CallsOf(const std::string& operation) const {
    std::vector<db::VariantList> calls;
    for (const auto& c : spy_.Calls())
      if (c.operation == operation) calls.push_back(c.args);
    return calls;
  }

  std::string cacau_;  // internal code of inspection 0106
};

}  // namespace moduletest
