#include <gtest/gtest.h>

#include "PedidoInspItemFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class ItemSave : public PedidoInspItemFixture {};

// A person's day on the items tab: each item answered in its own way and judged on the spot, each
// save stored with the inspection reopened and the lot told, the inspection concluded in the grid
// above, then the request concluded OK with the stock moved.
TEST_F(ItemSave, APersonAnswersEveryItemConcludesTheInspectionAndTheRequest) {
  Cacau c;
  c.items = {"0106001", "0106002", "0106003", "0106004", "0106005"};
  const std::string number = PlantCacau(c);
  ShowItems(number);

  // A measured value: leaving the column picks the answer and the acceptance at once.
  ASSERT_TRUE(ToItem("0106001"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "15"));
  ASSERT_TRUE(Robot().Tab());
  EXPECT_EQ(Item("CDRESPINSPEC"), "00001");
  EXPECT_EQ(Item("IDOPCACEITIN"), "S");
  EXPECT_EQ(Item("Limite"), "Entre 10 - 20");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_EQ(StoredItem(number, "0106001", "VRRESPINSAUD"), "15");
  EXPECT_EQ(StoredItem(number, "0106001", "CDRESPINSPEC"), "00001");
  EXPECT_EQ(StoredItem(number, "0106001", "IDOPCACEITIN"), "S");
  EXPECT_EQ(StoredItem(number, "0106001", "CDOPERADOR"), kOperator);
  // The request inspection is pending again, started now, without conclusion.
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "P");
  EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD"), "");
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTINIRINSAUD")), server::kDemoAnchorDay, 1.0 / 1440);
  EXPECT_EQ(Field("IDINSPCONC"), "P");
  // Other items are still open, so the lot stays in inspection.
  ASSERT_FALSE(CallsOf("GetUp_Lote").empty());
  EXPECT_EQ(CallsOf("GetUp_Lote").back()[0].AsString(), "I");
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTCAC1'"), "I");
  EXPECT_TRUE(Cli_MXT04400::boControle);

  // A standard answer typed by its code, stored adjusted to five characters.
  ASSERT_TRUE(ToItem("0106002"));
  ASSERT_TRUE(TypeItem("CDRESPINSPEC", "1"));
  ASSERT_TRUE(Robot().Tab());
  EXPECT_EQ(Item("CDRESPINSPEC"), "00001");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106002", "CDRESPINSPEC"), "00001");
  EXPECT_EQ(StoredItem(number, "0106002", "IDOPCACEITIN"), "S");

  // A count of non-conforming samples against the plan: 1 of 8 is accepted.
  ASSERT_TRUE(ToItem("0106003"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "1"));
  ASSERT_TRUE(Robot().Tab());
  EXPECT_EQ(Item("IDOPCACEITIN"), "S");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106003", "IDOPCACEITIN"), "S");
  EXPECT_FALSE(StoredItem(number, "0106003", "CDRESPINSPEC").empty());

  // Informed texts.
  for (const char* tree : {"0106004", "0106005"}) {
    ASSERT_TRUE(ToItem(tree));
    ASSERT_TRUE(TypeItem("DSOBSINSAUDI", "Conferido"));
    ASSERT_TRUE(Robot().Click("sbtGravar"));
    EXPECT_EQ(StoredItem(number, tree, "DSOBSINSAUDI"), "Conferido");
    EXPECT_EQ(StoredItem(number, tree, "IDOPCACEITIN"), "S");
  }
  EXPECT_EQ(CallsOf("GetUp_Lote").back()[0].AsString(), "A") << "no item is left open";
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTCAC1'"), "A");

  // The inspection concluded in the grid above.
  const double start = Inspections().FieldByName("DTINIRINSAUD").AsDateTime();
  ASSERT_TRUE(Robot().Focus("dbgInspecAudit"));
  ASSERT_TRUE(Pick("DTFINRINSAUD", start + 1.0 / 24));
  ASSERT_TRUE(Save());
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "S");

  // The request concluded OK: its stock moves to production.
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Select("dbcSit", "Concluído OK");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "4");
  EXPECT_EQ(Value("SELECT QTESTOQUE FROM ESTOQUE WHERE NRLOTEESTQ = 'LTCAC1' AND CDALMOXARIF = 'PR01'"), "120");
  EXPECT_EQ(Robot().Errors(), Strings{});
}

}  // namespace
}  // namespace moduletest
