#include <gtest/gtest.h>

#include "PedidoInspItemsFixture.h"
#include "platform/lib/Showavi.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class ItemTest : public PedidoInspItemsFixture {};

// The typical road: a measured value typed and judged on leaving the column, the item saved (the
// request inspection open again, the lot under inspection or released), the inspection concluded in
// the grid above, and the request concluded OK with its lot's stock moved to production.
TEST_F(ItemTest, AMeasuredValueIsJudgedSavedAndTheRequestConcluded) {
  const std::string number = PlantItems("LTROAD", 'S', {{"9901", 'P'}, {"9907", 'S'}});
  ShowInspections(number);
  ASSERT_TRUE(GoToItem("9901"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "15"));
  EXPECT_EQ(Item("CDRESPINSPEC"), "00001");
  EXPECT_EQ(Item("NMRESPINSPEC"), "Dentro da faixa");
  EXPECT_EQ(Item("IDOPCACEITIN"), "S");
  EXPECT_EQ(Item("Limite"), "Entre 10 - 20");

  ASSERT_TRUE(Save());
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_EQ(StoredItem(number, "9901", "IDOPCACEITIN"), "S");
  EXPECT_EQ(std::stod(StoredItem(number, "9901", "VRRESPINSAUD")), 15);
  EXPECT_EQ(StoredItem(number, "9901", "CDRESPINSPEC"), "00001");
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "P") << "the concluded inspection is open again";
  EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD"), "");
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTINIRINSAUD")), At(9, 0), 1e-6) << "its start stays";
  EXPECT_EQ(Field("IDINSPCONC"), "P");
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTROAD'"), "A") << "no item left undone";
  EXPECT_TRUE(Cli_MXT04400::boControle);

  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 0));
  ASSERT_TRUE(Pick("DTFINRINSAUD", At(12, 0)));
  ASSERT_TRUE(Save());
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "S");

  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Select("dbcSit", "Concluído OK"));
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "4");
  EXPECT_EQ(std::stod(Value("SELECT SUM(QTESTOQUE) FROM ESTOQUE WHERE NRLOTEESTQ = 'LTROAD' AND CDALMOXARIF = 'PR01'")), 120)
      << "the lot's stock moved to production";
  EXPECT_TRUE(Robot().Errors().empty()) << Robot().LastMessage();
}

struct Judged {
  const char* name;
  const char* item;       // CDINSPECAO
  const char* typed;      // into "Resultado", Brazilian notation
  const char* acceptance;  // IDOPCACEITIN after leaving the column
  const char* answer;      // CDRESPINSPEC after leaving it
  const char* message;     // shown; null: none
};

// A measured value takes the first answer whose range holds it ("=" bounds included, ">" and "<"
// strict against the upper bound); its score as a whole number decides.
TEST_F(ItemTest, AMeasuredValueTakesTheFirstAnswerWhoseRangeHoldsIt) {
  const char* const kNoMatch = "Não há resposta cadastrada para a inspeção de acordo com o valor informado.";
  const Judged cases[] = {
      {"below_the_range", "9901", "9,999", "P", "", kNoMatch},
      {"lower_bound", "9901", "10", "S", "00001", nullptr},
      {"inside", "9901", "15", "S", "00001", nullptr},
      {"upper_bound", "9901", "20", "S", "00001", nullptr},
      {"above_the_range", "9901", "20,001", "P", "", kNoMatch},
      {"greater_at_its_bound", "9902", "20", "P", "", kNoMatch},
      {"greater_beyond_it", "9902", "20,001", "N", "00001", nullptr},
      {"less_at_its_bound", "9903", "5", "P", "", kNoMatch},
      {"less_beyond_it", "9903", "4,999", "S", "00001", nullptr},
      {"overlap_takes_the_first", "9904", "10", "S", "00001", nullptr},
      {"overlap_second_only", "9904", "15", "N", "00002", nullptr},
      {"score_0", "9905", "0,5", "S", "00001", nullptr},
      {"score_1", "9905", "1,5", "S", "00002", nullptr},
      {"score_1_5_counts_as_2", "9905", "2,5", "N", "00003", nullptr},
      {"score_2", "9905", "3,5", "N", "00004", nullptr},
      {"no_answers", "9906", "1", "P", "", "Não há resposta cadastrada para a inspeção informada."},
  };
  ShowInspections(PlantAllItems());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Robot().Dialogs().ClearShown();
    ASSERT_TRUE(GoToItem(c.item));
    const bool left = TypeItem("VRRESPINSAUD", c.typed);
    EXPECT_EQ(left, c.message == nullptr);
    EXPECT_EQ(Item("IDOPCACEITIN"), c.acceptance);
    EXPECT_EQ(Item("CDRESPINSPEC"), c.answer);
    if (c.message) {
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(ItemColumn(), "VRRESPINSAUD");
      EXPECT_EQ(Item("IDFAIXRESINS"), "");
    } else {
      EXPECT_TRUE(Robot().Messages().empty()) << Robot().LastMessage();
      EXPECT_FALSE(Item("NMRESPINSPEC").empty());
    }
    ASSERT_TRUE(Robot().GridEscape("dbgItem"));
  }
}

// A count of non-conforming samples against the plan of 8 samples accepting 1: the outcome's score
// class goes to the server, which names the answer.
TEST_F(ItemTest, ASampleCountIsJudgedAgainstThePlan) {
  struct Count {
    const char* typed;
    const char* acceptance;  // null: refused with Valor>Amostra
    const char* answer;
  } const counts[] = {{"0", "S", "00001"}, {"1", "S", "00001"}, {"2", "N", "00003"}, {"8", "N", "00003"},
                      {"9", nullptr, ""}};
  ShowInspections(PlantAllItems());
  for (const auto& c : counts) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(GoToItem("9909"));
    EXPECT_EQ(TypeItem("VRRESPINSAUD", c.typed), c.acceptance != nullptr);
    if (c.acceptance) {
      EXPECT_EQ(Item("IDOPCACEITIN"), c.acceptance);
      EXPECT_EQ(Item("CDRESPINSPEC"), c.answer);
    } else {
      EXPECT_EQ(Robot().LastMessage(), "Resultado deve ser menor ou igual a qtde. de amostra.");
      EXPECT_EQ(ItemColumn(), "VRRESPINSAUD");
    }
    ASSERT_TRUE(Robot().GridEscape("dbgItem"));
  }
  EXPECT_EQ(Classes(), (Strings{"01", "01", "2", "2"}));
}

}  // namespace
}  // namespace moduletest
