/*
 * Works the item grid as a person would and checks how a typed result, a picked answer or a
 * cleared one becomes the item's answer, acceptance and limit text. A test plants a request in the
 * database, shows its items, moves to one by its tree code and types; leaving the column is what
 * judges the value. Outcomes are read from the client dataset while the edit is pending, or from
 * the stored row after a save. Table tests share requests between rows, so each row drops its edit
 * before the next one starts.
 */
#include <gtest/gtest.h>

#include <map>

#include "PedidoInspItemFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class ItemEvaluation : public PedidoInspItemFixture {
 protected:
  // Types into a column of the current item and leaves it, as a person does.
  void Answer(const char* field, const std::string& text) {
    // A failed assertion returns from this helper only, so the calling test runs on. The result of
    // Tab goes unchecked because a refused value keeps the focus in the column, which the callers
    // test themselves.
    ASSERT_TRUE(TypeItem(field, text));
    Robot().Tab();
  }
  // Drops the item's pending change with Escape.
  void Discard() {
    // The first Escape may only close the cell editor, so one press is not always enough. The
    // limit of three ends the loop if the dataset never leaves the edit state, and the assertion
    // then reports it. An item that is not being edited gets no key press.
    for (int i = 0; i < 3 && Items().Editing(); ++i) Robot().GridEscape("dbgItem");
    ASSERT_FALSE(Items().Editing());
  }
};

// Leaving the result column of a measured item judges the value against the demo answers of
// 0106001, walked in code order: "=" 10–20 (score 0), "=" 18–24 (1), ">" 24 (2), "<" 5 (1.5).
TEST_F(ItemEvaluation, AMeasuredValueTakesTheFirstAnswerWhoseRangeHoldsIt) {
  struct Row {
    const char* name;
    const char* typed;
    const char* answer;      // the answer taken; "" none
    const char* acceptance;  // the item's acceptance afterwards
    const char* limit;       // the limit text shown
    const char* message;     // the message shown; "" none
  };
  const char* noMatch = "Não há resposta cadastrada para a inspeção de acordo com o valor informado.";
  // 20 lies in both 10–20 and 18–24 and takes 00001, the earlier code; 20,001 is past the first
  // range and falls to 00002. The bounds of "<" and ">" are exclusive: 5 is left without an
  // answer, while 24 still fits 18–24. Scores 0 and 1 accept the item, 2 refuses it, and 1.5
  // counts as 2.
  static const Row kRows[] = {
      {"just_below_the_range", "9,999", "", "P", "", noMatch},
      {"lower_bound_included", "10", "00001", "S", "Entre 10 - 20", ""},
      {"inside_the_range", "15", "00001", "S", "Entre 10 - 20", ""},
      {"overlap_first_answer_wins", "20", "00001", "S", "Entre 10 - 20", ""},
      {"past_the_first_range_score_1", "20,001", "00002", "S", "Entre 18 - 24", ""},
      {"upper_bound_of_the_second", "24", "00002", "S", "Entre 18 - 24", ""},
      {"greater_than_score_2", "24,001", "00003", "N", "Maior que 24", ""},
      {"less_than_bound_is_no_match", "5", "", "P", "", noMatch},
      {"less_than_score_1_5_rounds_to_2", "4,999", "00004", "N", "Menor que 5", ""},
  };
  const std::string number = PlantCacau();
  ShowItems(number);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(ToItem("0106001"));
    // Messages pile up over the rows, so each row compares with the count taken just before its
    // own answer.
    const size_t shown = Robot().Messages().size();
    Answer("VRRESPINSAUD", row.typed);
    EXPECT_EQ(Item("CDRESPINSPEC"), row.answer);
    EXPECT_EQ(Item("IDOPCACEITIN"), row.acceptance);
    EXPECT_EQ(Item("Limite"), row.limit);
    if (*row.message) {
      ASSERT_EQ(Robot().Messages().size(), shown + 1);
      EXPECT_EQ(Robot().LastMessage(), row.message);
      EXPECT_EQ(FocusedItemColumn(), "VRRESPINSAUD") << "the person stays in the result column";
      for (const char* cleared : {"NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES"})
        EXPECT_EQ(Item(cleared), "") << cleared;
    } else {
      EXPECT_EQ(Robot().Messages().size(), shown);
      EXPECT_FALSE(Item("NMRESPINSPEC").empty());
    }
    // Without this the next row would start on an item still holding this row's value.
    Discard();
  }
  EXPECT_TRUE(CallsOf("SetItemInsAudit").empty()) << "judging sends nothing";
}

TEST_F(ItemEvaluation, AMeasuredItemWithoutAnswersStaysPending) {
  const std::string number = PlantCacau();
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106006"));
  Answer("VRRESPINSAUD", "7");
  EXPECT_EQ(Robot().LastMessage(), "Não há resposta cadastrada para a inspeção informada.");
  EXPECT_EQ(FocusedItemColumn(), "VRRESPINSAUD");
  EXPECT_EQ(Item("CDRESPINSPEC"), "");
  EXPECT_EQ(Item("IDOPCACEITIN"), "P");
  EXPECT_FALSE(Robot().Click("sbtGravar")) << "the save judges again and refuses";
  EXPECT_EQ(Items().State(), db::TDataSetState::Edit);
  EXPECT_TRUE(CallsOf("SetItemInsAudit").empty());
}

// A count of non-conforming samples of 0106003 against plan P08 of a lot of 120: 8 samples, 1 accepted.
TEST_F(ItemEvaluation, ASampleCountIsJudgedByThePlanAndTheServerNamesTheAnswer) {
  struct Row {
    const char* name;
    const char* typed;
    const char* acceptance;
    const char* scoreClass;  // sent to GetPesqResp; "" not called
    const char* answer;
  };
  // With 1 accepted out of 8 samples, 0 and 1 pass while 2 and 8 refuse the item. 8 is still a
  // possible count, but 9 exceeds the samples, so the item stays pending and the server is not
  // asked.
  static const Row kRows[] = {
      {"none_refused", "0", "S", "01", "00001"},     {"accepted_number", "1", "S", "01", "00001"},
      {"one_past_accepted", "2", "N", "2", "00003"}, {"every_sample", "8", "N", "2", "00003"},
      {"more_than_the_samples", "9", "P", "", ""},
  };
  const std::string number = PlantCacau();
  ShowItems(number);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(ToItem("0106003"));
    const size_t asked = CallsOf("GetPesqResp").size();
    Answer("VRRESPINSAUD", row.typed);
    EXPECT_EQ(Item("IDOPCACEITIN"), row.acceptance);
    EXPECT_EQ(Item("CDRESPINSPEC"), row.answer);
    if (*row.scoreClass) {
      ASSERT_EQ(CallsOf("GetPesqResp").size(), asked + 1);
      EXPECT_EQ(Texts(CallsOf("GetPesqResp").back()), (Strings{Item("CDINSPECAO"), row.scoreClass}));
      EXPECT_EQ(Item("Limite"), "Q.N.C.A: 1");
    } else {
      EXPECT_EQ(CallsOf("GetPesqResp").size(), asked);
      EXPECT_EQ(Robot().LastMessage(), "Resultado deve ser menor ou igual a qtde. de amostra.");
      EXPECT_EQ(FocusedItemColumn(), "VRRESPINSAUD");
    }
    Discard();
  }
}

// The limit text beside each item: ranges with their bounds in plain figures, a sampled item's
// description or accepted number, cut to 20 characters.
TEST_F(ItemEvaluation, TheLimitColumnShowsTheRangeThePlanOrTheDescription) {
  // Gives 0106006, otherwise without answers, a range whose text is too long: "Entre 1234,56789 -
  // 98765,4321" has 29 characters, and the cut after the 20th leaves one digit of the upper bound.
  Db().Execute(
      "INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,"
      " VRFINFAIXRES, VRPONTRESINS) SELECT CDINSPECAO, '00001', 'Faixa longa', '=', 1234.56789, 98765.4321, 0"
      " FROM INSPECAO WHERE CDARVINSPEC = '0106006'");
  struct Row {
    const char* name;
    const char* lot;  // "" none
    double quantity;
    const char* tree;
    const char* typed;  // typed into "Resultado" first; "" nothing
    const char* limit;
  };
  // A lot of 5 is below the plan's smallest lot of 8 units, so no plan row applies and the limit
  // stays empty. Without a lot neither sampled item shows a limit, not even the one that has a
  // description.
  static const Row kRows[] = {
      {"range_longer_than_20_is_cut", "LTLIM1", 120, "0106006", "2000", "Entre 1234,56789 - 9"},
      {"decimal_comma_without_grouping", "LTLIM1", 120, "0106001", "24,5", "Maior que 24"},
      {"sampled_with_description", "LTLIM1", 120, "0106004", "", "Ausência de infestaç"},
      {"sampled_with_plan", "LTLIM1", 120, "0106003", "", "Q.N.C.A: 1"},
      {"sampled_without_plan_row", "LTLIM2", 5, "0106003", "", ""},
      {"sampled_without_lot", "", 0, "0106003", "", ""},
      {"sampled_description_without_lot", "", 0, "0106004", "", ""},
      {"informed_without_sample_type", "LTLIM1", 120, "0106005", "", ""},
      {"standard_answer", "LTLIM1", 120, "0106002", "", ""},
  };
  std::map<std::string, std::string> requests;
  for (const Row& row : kRows) {
    // Rows of the same lot share one request, and the first row naming a lot sets its quantity.
    // The empty lot is a key like the others.
    if (requests.count(row.lot)) continue;
    Cacau c;
    c.lot = row.lot;
    c.quantity = row.quantity;
    requests[row.lot] = PlantCacau(c);
  }
  OpenList();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Pick(requests[row.lot]));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
    ASSERT_TRUE(Robot().Focus("dbgItem"));
    ASSERT_TRUE(ToItem(row.tree));
    if (*row.typed) Answer("VRRESPINSAUD", row.typed);
    EXPECT_EQ(Item("Limite"), row.limit);
    Discard();
  }
}

// The score column of the answer lookup shows the score's meaning.
TEST_F(ItemEvaluation, TheAnswerLookupShowsScoresAsTheirMeaning) {
  const std::string number = PlantCacau();
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106002"));
  ASSERT_TRUE(Robot().GridColumn("dbgItem", "CDRESPINSPEC"));
  // The choice is queued before the dialog opens and counts from 0, so 3 is the fourth answer,
  // 00004.
  Robot().AnswerPick(3);
  ASSERT_TRUE(Robot().GridEllipsis("dbgItem"));
  EXPECT_EQ(Robot().Dialogs().Shown().back().caption, "Resposta");
  lib::TADOIBQuery& answers = Window().Lookups->qryResposta;
  Strings texts;
  for (int row = 0; row < answers.DisplayRowCount(); ++row)
    answers.WithDisplayRow(row, [&] { texts.push_back(Window().Lookups->qryRespostaVRPONTRESINS.DisplayText()); });
  // The lookup does not round: 1.5 gives an empty text here, although judging a measured value
  // treats it as 2.
  EXPECT_EQ(texts, (Strings{"Correto", "Aceitável", "", "Errado"})) << "1.5 is no score of its own";
  // The picked answer of score 2 refuses the item.
  EXPECT_EQ(Item("CDRESPINSPEC"), "00004");
  EXPECT_EQ(Item("IDOPCACEITIN"), "N");
}

// Removing the answer of an answered item makes it pending again, without a message.
TEST_F(ItemEvaluation, ClearingTheAnswerLeavesTheItemPending) {
  // The answers go straight into the database before the items are shown. The CASE gives 15 to
  // 0106001 and null to 0106002, whose answer is a code without a measured value.
  const std::string number = PlantCacau();
  for (const char* tree : {"0106001", "0106002"})
    Db().Execute(
        "UPDATE ITEMINSAUDIT SET VRRESPINSAUD = CASE ? WHEN '0106001' THEN 15 END, CDRESPINSPEC = '00001',"
        " IDOPCACEITIN = 'S' WHERE NRAUDITORIA = ? AND CDINSPECAO ="
        " (SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = ?)",
        {std::string(tree), number, std::string(tree)});
  ShowItems(number);
  for (const auto& [tree, column] : {std::pair{"0106001", "VRRESPINSAUD"}, std::pair{"0106002", "CDRESPINSPEC"}}) {
    SCOPED_TRACE(tree);
    ASSERT_TRUE(ToItem(tree));
    EXPECT_EQ(Item("IDOPCACEITIN"), "S");
    ASSERT_TRUE(Robot().GridColumn("dbgItem", column));
    ASSERT_TRUE(Robot().Press(ui::VK_BACK));
    // The save is clicked without leaving the emptied column first, so the save itself has to turn
    // the item back to pending.
    ASSERT_TRUE(Robot().Click("sbtGravar"));
    EXPECT_EQ(StoredItem(number, tree, "IDOPCACEITIN"), "P");
    EXPECT_EQ(StoredItem(number, tree, "CDRESPINSPEC"), "");
    EXPECT_EQ(StoredItem(number, tree, "VRRESPINSAUD"), "");
  }
  EXPECT_TRUE(Robot().Messages().empty()) << Robot().LastMessage();
}

}  // namespace
}  // namespace moduletest
