#include <gtest/gtest.h>

#include <functional>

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
  EXPECT_EQ(std::stod(Value("SELECT SUM(QTESTOQUE) FROM ESTOQUE WHERE NRLOTEESTQ = 'LTROAD' AND CDALMOXARIF = 'PR01'")),
            120)
      << "the lot's stock moved to production";
  EXPECT_TRUE(Robot().Errors().empty()) << Robot().LastMessage();
}

struct Judged {
  const char* name;
  const char* item;        // CDINSPECAO
  const char* typed;       // into "Resultado", Brazilian notation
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
// class goes to the server, which names the answer; more than the samples, or fewer than none, is refused.
TEST_F(ItemTest, ASampleCountIsJudgedAgainstThePlan) {
  struct Count {
    const char* typed;
    const char* acceptance;  // null: refused with `refusal`
    const char* answer;
    const char* refusal;
  } const counts[] = {
      {"0", "S", "00001", nullptr},
      {"1", "S", "00001", nullptr},
      {"2", "N", "00003", nullptr},
      {"8", "N", "00003", nullptr},
      {"9", nullptr, "", "Resultado deve ser menor ou igual a qtde. de amostra."},
      {"-5", nullptr, "", "Resultado deve ser maior ou igual a zero."},
  };
  ShowInspections(PlantAllItems());
  for (const auto& c : counts) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(GoToItem("9909"));
    EXPECT_EQ(TypeItem("VRRESPINSAUD", c.typed), c.acceptance != nullptr);
    if (c.acceptance) {
      EXPECT_EQ(Item("IDOPCACEITIN"), c.acceptance);
      EXPECT_EQ(Item("CDRESPINSPEC"), c.answer);
    } else {
      EXPECT_EQ(Robot().LastMessage(), c.refusal);
      EXPECT_EQ(ItemColumn(), "VRRESPINSAUD");
      EXPECT_EQ(Item("IDOPCACEITIN"), "P");
    }
    ASSERT_TRUE(Robot().GridEscape("dbgItem"));
  }
  EXPECT_EQ(Classes(), (Strings{"01", "01", "2", "2"}));
}

struct RefusedItem {
  const char* name;
  std::function<bool()> change;  // what the person does before saving
  const char* message;
  const char* focus;  // the item grid's column focused after the refusal
};

// Every check of an item's save with its message and focus; the item stays in insert or edit and
// nothing reaches the server.
TEST_F(ItemTest, EachCheckOfAnItemsSaveRefusesWithItsMessageAndFocus) {
  ui::TRobot& r = Robot();
  auto insert = [&](const char* tree) {
    return [&r, tree] {
      return r.Focus("dbgItem") && r.Click("sbtIncluir") && (*tree == 0 || r.GridType("dbgItem", tree));
    };
  };
  auto type = [&](const char* item, const char* field, const char* text) {
    return [this, &r, item, field, text] {
      return GoToItem(item) && r.GridColumn("dbgItem", field) && r.GridType("dbgItem", text);
    };
  };
  auto touch = [&](const char* item) {
    return
        [this, &r, item] { return GoToItem(item) && r.GridColumn("dbgItem", "CDOPERADOR") && r.Click("sbtAlterar"); };
  };
  const RefusedItem cases[] = {
      {"new_item_without_inspection", insert(""), "Inspeção deve ser informada.", "CDARVINSPEC"},
      {"new_item_unknown", insert("0901099"), "Inspeção não cadastrada ou inativa.", "CDARVINSPEC"},
      {"new_item_under_another_inspection", insert("0902001"),
       "Inspeção deve ser do mesmo nível anterior que a inspeção informada.", "CDARVINSPEC"},
      {"new_item_already_an_item", insert("0901001"), "Inspeção já cadastrada.", "CDARVINSPEC"},
      {"standard_answer_unknown", type("9907", "CDRESPINSPEC", "9"),
       "Resposta não cadastrada para a inspeção informada.", "CDRESPINSPEC"},
      {"informed_without_text", touch("9908"), "Campo informado deve ser preenchido.", "DSOBSINSAUDI"},
      {"sampled_without_plan_nor_text", touch("9910"), "Campo informado deve ser preenchido.", "DSOBSINSAUDI"},
      {"operator_not_registered", type("9908", "CDOPERADOR", "999"), "Operador não cadastrado.", "CDOPERADOR"},
  };
  const std::string number = PlantAllItems();
  ShowInspections(number);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Robot().Dialogs().ClearShown();
    ASSERT_TRUE(c.change());
    EXPECT_FALSE(Save());
    EXPECT_EQ(Robot().LastMessage(), c.message);
    EXPECT_EQ(ItemColumn(), c.focus);
    EXPECT_TRUE(Items().Editing());
    ASSERT_TRUE(Robot().GridEscape("dbgItem"));
    ASSERT_EQ(Items().State(), db::TDataSetState::Browse);
  }
  for (const auto& c : spy_.Calls()) EXPECT_NE(c.operation, "SetItemInsAudit");
}

// What each answer type stores when its save passes.
TEST_F(ItemTest, EachAnswerTypeIsSavedWithItsAcceptance) {
  const std::string number = PlantAllItems();
  ShowInspections(number);
  struct Saved {
    const char* name;
    const char* item;
    const char* field;  // typed into, "" for none
    const char* typed;
    const char* acceptance;
    const char* answer;  // stored CDRESPINSPEC
  } const cases[] = {
      {"standard_answer_adjusted_to_five", "9907", "CDRESPINSPEC", "2", "S", "00002"},
      {"standard_answer_of_score_2", "9907", "CDRESPINSPEC", "3", "N", "00003"},
      {"standard_answer_of_score_0", "9907", "CDRESPINSPEC", "1", "S", "00001"},
      {"informed_with_text", "9908", "DSOBSINSAUDI", "Sem ocorrências", "S", ""},
      {"sampled_with_plan_and_no_count", "9909", "", "", "S", ""},
      {"sampled_without_plan_with_text", "9910", "DSOBSINSAUDI", "Conferido", "S", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GoToItem(c.item));
    if (*c.field) {
      ASSERT_TRUE(Robot().GridColumn("dbgItem", c.field) && Robot().GridType("dbgItem", c.typed));
    } else {
      ASSERT_TRUE(Robot().Click("sbtAlterar"));
    }
    EXPECT_TRUE(Save()) << Robot().LastMessage();
    EXPECT_EQ(StoredItem(number, c.item, "IDOPCACEITIN"), c.acceptance);
    EXPECT_EQ(StoredItem(number, c.item, "CDRESPINSPEC"), c.answer);
  }
  EXPECT_EQ(StoredItem(number, "9908", "DSOBSINSAUDI"), "Sem ocorrências");
  EXPECT_EQ(StoredItem(number, "9908", "CDOPERADOR"), kOperator) << "the operator who answered";
  // Cleared, the standard answer leaves the item pending without a message.
  ASSERT_TRUE(GoToItem("9907"));
  ASSERT_TRUE(Robot().GridColumn("dbgItem", "CDRESPINSPEC"));
  ASSERT_TRUE(Robot().Press(ui::VK_F2));
  for (int i = 0; i < 5; ++i) Robot().Press(ui::VK_BACK);
  EXPECT_TRUE(Save()) << Robot().LastMessage();
  EXPECT_EQ(StoredItem(number, "9907", "IDOPCACEITIN"), "P");
}

// A new item of the level, not yet one of the request inspection's, is saved pending.
TEST_F(ItemTest, ANewItemFromTheLookupIsSavedPending) {
  const std::string number = PlantAllItems();
  ShowInspections(number);
  ASSERT_TRUE(Robot().Focus("dbgItem"));
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_EQ(ItemColumn(), "CDARVINSPEC");
  const auto listed = Db().Query(
      "SELECT CDARVINSPEC FROM INSPECAO WHERE IDORIGINSPEC = 'QUA' AND CDNVINSPECAO = '3'"
      " AND IDSITINSPEC = 'A' AND CDARVINSPEC LIKE '0901%' ORDER BY CDARVINSPEC");
  Robot().AnswerPick(static_cast<int>(listed.size()) - 1);
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Window().Lookups->qryInspUltNv.RecordCount(), static_cast<int>(listed.size()));
  EXPECT_EQ(Item("CDINSPECAO"), "9911");
  EXPECT_EQ(Item("IDTPRESPINSP"), "TEXT");
  ASSERT_TRUE(Save()) << Robot().LastMessage();
  EXPECT_EQ(StoredItem(number, "9911", "IDOPCACEITIN"), "P");
}

// The lot follows every item save: "I" while an item is not accepted, "A" once none is; a request of a
// production order, or one without a lot, updates no lot.
TEST_F(ItemTest, TheLotFollowsEveryItemSaveOfARequestWithoutProductionOrder) {
  const std::string withLot = PlantItems("LTLOT1", 'P', {{"9901", 'P'}, {"9902", 'S'}});
  const std::string withoutLot = PlantItems("", 'P', {{"9901", 'P'}});
  ShowInspections(withLot);
  auto lotCalls = [&] {
    int n = 0;
    for (const auto& c : spy_.Calls()) n += c.operation == "GetUp_Lote";
    return n;
  };
  ASSERT_TRUE(GoToItem("9901"));
  EXPECT_FALSE(TypeItem("VRRESPINSAUD", "30")) << "30 is outside every range";
  ASSERT_TRUE(Robot().GridEscape("dbgItem"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "12"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTLOT1'"), "A");
  Db().Exec("UPDATE ITEMINSAUDIT SET IDOPCACEITIN = 'N' WHERE CDINSPECAO = '9902'");
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "13"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTLOT1'"), "I");
  EXPECT_EQ(lotCalls(), 2);

  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  ASSERT_TRUE(Pick(withoutLot));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  ASSERT_TRUE(GoToItem("9901"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "12"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(lotCalls(), 2) << "no lot, no update";
  EXPECT_EQ(StoredItem(withoutLot, "9901", "IDOPCACEITIN"), "S");
}

// A save the server refuses leaves the item as it was and shows the server's text; when the reopening
// save of the request inspection is refused, that is shown and the event switch is on again.
TEST_F(ItemTest, RefusedSavesLeaveTheItemAsItWasAndTheEventSwitchOn) {
  const std::string number = PlantItems("LTREF", 'S', {{"9901", 'P'}, {"9908", 'S'}});
  ShowInspections(number);
  ASSERT_TRUE(GoToItem("9901"));
  Db().Execute(
      "UPDATE ITEMINSAUDIT SET VRRESPINSAUD = 11, IDOPCACEITIN = 'S', CDRESPINSPEC = '00001'"
      " WHERE NRAUDITORIA = ? AND CDINSPECAO = '9901'",
      {number});
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "15"));
  EXPECT_FALSE(Save());
  EXPECT_NE(Robot().LastMessage().find("outro usuário"), std::string::npos) << Robot().LastMessage();
  EXPECT_FALSE(Showavi::Showing());
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_TRUE(Items().FieldByName("VRRESPINSAUD").IsNull()) << "the item shows as before the edit";
  EXPECT_EQ(Item("IDOPCACEITIN"), "P");
  EXPECT_TRUE(Cli_MXT04400::boControle);

  // The item saves; the request inspection it reopens was changed by someone else meanwhile.
  ASSERT_TRUE(GoToItem("9908"));
  Db().Execute("UPDATE INSPECAUDIT SET DSINSPECAUDI = 'Mudada por outro' WHERE NRAUDITORIA = ?", {number});
  ASSERT_TRUE(TypeItem("DSOBSINSAUDI", "Sem ocorrências"));
  EXPECT_FALSE(Save());
  EXPECT_NE(Robot().LastMessage().find("A inspeção 001 do pedido"), std::string::npos) << Robot().LastMessage();
  EXPECT_EQ(StoredItem(number, "9908", "DSOBSINSAUDI"), "Sem ocorrências") << "the item itself was stored";
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "S") << "the reopening was not";
  EXPECT_TRUE(Cli_MXT04400::boControle);
  EXPECT_EQ(Inspections().State(), db::TDataSetState::Browse);
}

}  // namespace
}  // namespace moduletest
