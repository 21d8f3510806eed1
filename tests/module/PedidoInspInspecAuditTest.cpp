#include <gtest/gtest.h>

#include <set>

#include "PedidoInspInspecFixture.h"
#include "platform/lib/Showavi.h"

namespace moduletest {
namespace {

using db::Variant;
using Strings = std::vector<std::string>;

class InspecAudit : public PedidoInspInspecFixture {
 protected:
  // A request of status `status` on a lot of its own (when `lot` is given) with the inspections.
  std::string PlantRequest(char status, const std::string& lot, std::vector<PlantedInspection> inspections = {}) {
    PlantedRequest r;
    r.status = status;
    r.lot = lot;
    r.inspections = std::move(inspections);
    return Plant(r);
  }
};

// The road of a person on the items tab: a new inspection from the pick list, saved, numbered and
// given its items; its moments typed and picked; its conclusion refused while an item is open and
// accepted once all are, with the concluding operator, the lot situation and the production step.
TEST_F(InspecAudit, APersonAttachesDatesAndConcludesAnInspection) {
  const std::string number = PlantRequest('2', "LTINS1");
  ShowInspections(number);
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_EQ(State(), db::TDataSetState::Insert);
  EXPECT_EQ(FocusedColumn(), "CDARVINSPEC");

  // The pick list holds exactly the active quality inspections of the second-to-last level.
  const auto expected = Db().Query(
      "SELECT CDARVINSPEC FROM INSPECAO WHERE IDORIGINSPEC = 'QUA' AND CDNVINSPECAO = '2' AND IDSITINSPEC = 'A'"
      " ORDER BY CDINSPECAO");
  int row = -1;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i][0].AsString() == tree_) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  Robot().AnswerPick(row);
  ASSERT_TRUE(Robot().GridEllipsis("dbgInspecAudit"));
  const auto& listed = Window().Lookups->qryInspecao;
  EXPECT_EQ(listed.RecordCount(), static_cast<int>(expected.size()));
  EXPECT_EQ(Robot().Dialogs().Shown().back().caption, "Inspeção");
  EXPECT_EQ(Field("CDINSPECAO"), inspection_);
  EXPECT_FALSE(Field("NMINSPECAO").empty());

  ASSERT_TRUE(Save());
  EXPECT_EQ(State(), db::TDataSetState::Browse);
  EXPECT_EQ(Field("NRINSPECAUDI"), "001");
  EXPECT_EQ(Field("IDINSPCONC"), "P");
  EXPECT_EQ(StoredInspection(number, "CDINSPECAO"), inspection_);
  const int items = std::stoi(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ?", {number}));
  EXPECT_GE(items, 3);
  EXPECT_EQ(Window().cdsItemInsAudit.RecordCount(), items) << "its items show in the item grid at once";

  // The start typed, the conclusion picked with the picker module.
  ASSERT_TRUE(TypeInto("DTINIRINSAUD", Typed(9, 15)));
  ASSERT_TRUE(Pick("DTFINRINSAUD", At(10, 45)));
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_EQ(Robot().Dialogs().Shown().back().text, "O") << "the conclusion opens the picker in mode O";
  EXPECT_EQ(Field("TEMPO"), "01:30");
  EXPECT_FALSE(Save()) << "every item is still pending";
  EXPECT_EQ(Robot().LastMessage(),
            "Inspeção não pode ser concluída. Existe(m) item(ns) de inspeção não realizado(s).");
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_EQ(FocusedColumn(), "DTFINRINSAUD");

  // Once the items are answered, the conclusion goes through.
  Db().Execute("UPDATE ITEMINSAUDIT SET IDOPCACEITIN = 'S' WHERE NRAUDITORIA = ?", {number});
  const size_t before = spy_.Calls().size();
  ASSERT_TRUE(Save());
  EXPECT_EQ(State(), db::TDataSetState::Browse);
  EXPECT_EQ(Field("IDINSPCONC"), "S");
  EXPECT_EQ(Field("CDOPECONCINS"), kOperator);
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "S");
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTINIRINSAUD")), At(9, 15), 1e-6);
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTFINRINSAUD")), At(10, 45), 1e-6);
  EXPECT_NEAR(std::stod(StoredInspection(number, "QTHRINSAUD")), 1.5, 1e-9);
  EXPECT_EQ(StoredInspection(number, "CDOPECONCINS"), kOperator);
  Strings after;
  for (size_t i = before; i < spy_.Calls().size(); ++i) after.push_back(spy_.Calls()[i].operation);
  EXPECT_EQ(after, (Strings{"SetInspecAudit", "GetItemInsAudit", "GetSitPend", "GetUp_Lote", "GetDtIniEtapa"}));
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTINS1'"), "A") << "the lot is released";
  EXPECT_EQ(Robot().Errors(), (Strings{"Inspeção não pode ser concluída. Existe(m) item(ns) de inspeção não realizado(s)."}));
}

}  // namespace
}  // namespace moduletest
