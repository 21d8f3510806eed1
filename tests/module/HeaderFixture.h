#pragma once
#include <string>
#include <vector>

#include "ModuleFixture.h"

namespace moduletest {

// The maintenance window entered with the default period; the header's server reads can be spied
// on and demo rows are looked up straight in the database.
class HeaderFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    Enter([](ui::TRobot& r) { ConfirmPeriod(r); });
  }

  // Records the product and lot reads the server receives from now on.
  void SpyHeaderReads() {
    for (const char* op : {"GetVdProduto", "GetVdProdutoPorLote", "GetProduto", "GetProdutoPorLote", "GetVdLote",
                           "GetLote", "GetInfAdcProd"})
      spy_.Wrap(Server().Server().Operations(), op);
  }

  // Starts a new request on the data tab, as a person does.
  void NewRequest() {
    ASSERT_TRUE(Robot().ChooseTab("tshDados"));
    ASSERT_TRUE(Robot().Click("sbtIncluir"));
    ASSERT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Insert);
    // The lookups read the request's branch; the window's new-record defaults set it.
    if (F("CDFILIAL").IsNull()) Robot().Act([&] { F("CDFILIAL").SetAsString(kBranch); });
  }

  // Erases an edit's whole text as a person does (select all, Delete) and stays in it.
  void Erase(const std::string& edit) {
    ASSERT_TRUE(Robot().Focus(edit));
    Robot().Act([&] { Robot().Get<ui::TCustomEdit>(edit).PersonSelectAll(); });
    Robot().Press(ui::VK_DELETE);
  }

  // One row of the demo database as texts (null as "").
  std::vector<std::string> Row(const std::string& sql, const db::VariantList& params = {}) {
    auto rows = host::dtmDBGeral().adcGeral().Query(sql, params);
    EXPECT_FALSE(rows.empty()) << sql;
    std::vector<std::string> out;
    if (!rows.empty())
      for (const auto& v : rows.front()) out.push_back(v.IsNull() ? std::string() : v.AsString());
    return out;
  }

  // The names of the spied operations the server received, in order.
  std::vector<std::string> Operations() const {
    std::vector<std::string> names;
    for (const auto& c : spy_.Calls()) names.push_back(c.operation);
    return names;
  }
  size_t CallCount() const { return spy_.Calls().size(); }

  db::TField& F(const std::string& name) { return Window().cdsAuditoria.FieldByName(name); }
  std::string S(const std::string& name) { return F(name).AsString(); }

  ServerSpy spy_;
};

}  // namespace moduletest
