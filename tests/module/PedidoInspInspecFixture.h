#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PedidoInspFixture.h"
#include "platform/db/DateTime.h"

namespace moduletest {

// The module on the items tab of a planted request, with the server's inspection operations spied on.
class PedidoInspInspecFixture : public PedidoInspFixture {
 protected:
  void SetUp() override {
    PedidoInspFixture::SetUp();
    for (const char* op : {"SetInspecAudit", "GetItemInsAudit", "GetSitPend", "GetUp_Lote", "GetDtIniEtapa"})
      spy_.Wrap(Server().Server().Operations(), op);
    tree_ = Value("SELECT CDARVINSPEC FROM INSPECAO WHERE CDINSPECAO = ?", {inspection_});
  }

  // Enters the module and shows the request's inspections on the items tab.
  void ShowInspections(const std::string& number) {
    OpenList();
    ASSERT_TRUE(Pick(number));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  }
  // Logs in again as another operator of branch 0001 (000000000005 holds no right).
  void LoginAs(const std::string& code) { host::TSession::Login(host::dtmDBGeral().adcGeral(), kBranch, code); }

  db::TClientDataSet& Inspections() { return Window().cdsInspecAudit; }
  std::string Field(const char* field) { return Inspections().FieldByName(field).AsString(); }
  db::TDataSetState State() { return Inspections().State(); }
  // The day the planted requests are dated (at 08:00).
  static double Day() { return std::floor(server::kDemoAnchorDay) - 1; }
  static double At(int hour, int minute) { return Day() + db::EncodeTime(hour, minute); }
  // A moment as a person types it into the grid's date-time mask: its digits.
  static std::string Typed(int hour, int minute) { return db::FormatDateTime("ddmmyyyyhhnn", At(hour, minute)); }

  // Moves to a column of the inspections grid and types into its cell.
  bool TypeInto(const char* field, const std::string& text) {
    return Robot().GridColumn("dbgInspecAudit", field) && Robot().GridType("dbgInspecAudit", text);
  }
  // The picker module's button of a date-time column, answered with `moment` (0: closed without a choice).
  bool Pick(const char* field, double moment) {
    if (!Robot().GridColumn("dbgInspecAudit", field)) return false;
    if (moment == 0) Robot().AnswerCancel();
    else Robot().AnswerDateTime(moment);
    return Robot().GridEllipsis("dbgInspecAudit");
  }
  using PedidoInspFixture::Pick;
  bool Save() { return Robot().Click("sbtGravar"); }
  // The field of the inspections grid's current column while the grid holds the focus; "" otherwise.
  std::string FocusedColumn() {
    ui::TDBGrid& grid = Window().dbgInspecAudit;
    return grid.Focused() && grid.SelectedField() ? grid.SelectedField()->FieldName : std::string();
  }
  // The arguments of every SetInspecAudit the server received.
  std::vector<db::VariantList> Saves() const {
    std::vector<db::VariantList> saves;
    for (const auto& c : spy_.Calls())
      if (c.operation == "SetInspecAudit") saves.push_back(c.args);
    return saves;
  }
  std::string StoredInspection(const std::string& number, const char* column, const std::string& nr = "001") {
    return Value(std::string("SELECT ") + column +
                     " FROM INSPECAUDIT WHERE CDFILIAL = '0001' AND NRAUDITORIA = ? AND NRINSPECAUDI = ?",
                 {number, nr});
  }

  ServerSpy spy_;
  std::string tree_;  // tree code of inspection_, the planted requests' inspection
};

}  // namespace moduletest
