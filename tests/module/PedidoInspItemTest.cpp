#include <gtest/gtest.h>

#include <functional>
#include <map>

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

  // The inspection concluded in the grid above, at the moment its first answer started it (the
  // server's clock: a later one would lie in the future).
  const double start = Inspections().FieldByName("DTINIRINSAUD").AsDateTime();
  ASSERT_TRUE(Robot().Focus("dbgInspecAudit"));
  ASSERT_TRUE(Pick("DTFINRINSAUD", start));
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

// Every check before an item is sent: the message, the focus on the offending column, the item
// kept in insert or edit, and nothing sent or stored.
TEST_F(ItemSave, EachRefusedCheckShowsItsMessageFocusesItsColumnAndSendsNothing) {
  const std::string other =
      Value("SELECT CDARVINSPEC FROM INSPECAO WHERE CDNVINSPECAO = '3' AND CDARVINSPEC LIKE '0103%' LIMIT 1");
  ASSERT_FALSE(other.empty());
  using Script = std::function<void()>;
  auto insert = [this](const char* tree) -> Script {
    return [=, this] {
      ASSERT_TRUE(Robot().Click("sbtIncluir"));
      if (*tree) {
        ASSERT_TRUE(TypeItem("CDARVINSPEC", tree));
      }
    };
  };
  auto edit = [this](const char* tree, const char* field, const char* text) -> Script {
    return [=, this] {
      ASSERT_TRUE(ToItem(tree));
      if (*field) {
        ASSERT_TRUE(TypeItem(field, text));
      } else {
        ASSERT_TRUE(Robot().Click("sbtAlterar"));
      }
    };
  };
  struct Row {
    const char* name;
    const char* lot;  // "" none
    double quantity;
    Script script;
    const char* message;
    const char* focus;
  };
  const char* required = "Campo informado deve ser preenchido.";
  const Row rows[] = {
      {"insert_without_inspection", "LTCHK1", 120, insert(""), "Inspeção deve ser informada.", "CDARVINSPEC"},
      {"insert_unknown_inspection", "LTCHK1", 120, insert("0106099"), "Inspeção não cadastrada ou inativa.",
       "CDARVINSPEC"},
      {"insert_item_already_there", "LTCHK1", 120, insert("0106001"), "Inspeção já cadastrada.", "CDARVINSPEC"},
      {"insert_under_another_inspection", "LTCHK1", 120, insert(other.c_str()),
       "Inspeção deve ser do mesmo nível anterior que a inspeção informada.", "CDARVINSPEC"},
      {"measured_value_outside_every_range", "LTCHK1", 120, edit("0106001", "VRRESPINSAUD", "7"),
       "Não há resposta cadastrada para a inspeção de acordo com o valor informado.", "VRRESPINSAUD"},
      {"operator_not_registered", "LTCHK1", 120, edit("0106001", "CDOPERADOR", "999999"), "Operador não cadastrado.",
       "CDOPERADOR"},
      {"standard_answer_of_another_inspection", "LTCHK1", 120, edit("0106002", "CDRESPINSPEC", "99"),
       "Resposta não cadastrada para a inspeção informada.", "CDRESPINSPEC"},
      {"informed_without_text", "LTCHK1", 120, edit("0106005", "", ""), required, "DSOBSINSAUDI"},
      {"sample_type_without_plan_needs_text", "LTCHK1", 120, edit("0106004", "", ""), required, "DSOBSINSAUDI"},
      {"lot_outside_every_plan_row_needs_text", "LTCHK2", 5, edit("0106003", "", ""), required, "DSOBSINSAUDI"},
      {"no_lot_needs_text", "", 0, edit("0106003", "", ""), required, "DSOBSINSAUDI"},
  };
  std::map<std::string, std::string> requests;
  for (const Row& row : rows) {
    if (requests.count(row.lot)) continue;
    Cacau c;
    c.lot = row.lot;
    c.quantity = row.quantity;
    requests[row.lot] = PlantCacau(c);
  }
  OpenList();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string number = requests[row.lot];
    ASSERT_TRUE(Pick(number));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
    ASSERT_TRUE(Robot().Focus("dbgItem"));
    row.script();
    EXPECT_FALSE(Robot().Click("sbtGravar"));
    EXPECT_EQ(Robot().LastMessage(), row.message);
    EXPECT_EQ(FocusedItemColumn(), row.focus);
    EXPECT_TRUE(Items().Editing()) << "the item is kept for the person to mend";
    EXPECT_TRUE(CallsOf("SetItemInsAudit").empty());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ? AND IDOPCACEITIN = 'P'", {number}), "6");
    if (std::string(row.name) == "standard_answer_of_another_inspection") {
      EXPECT_EQ(Item("CDRESPINSPEC"), "00099") << "the code is adjusted before the lookup";
    }
    for (int i = 0; i < 3 && Items().Editing(); ++i) Robot().GridEscape("dbgItem");
    ASSERT_FALSE(Items().Editing());
  }
}

// What passes the checks: a standard answer stored as adjusted, a sampled item that the plan
// decides saved without text or count, an informed item without lot saved with its text.
TEST_F(ItemSave, ItemsThatPassTheirChecksAreStoredAccepted) {
  const std::string number = PlantCacau();
  Cacau noLot;
  noLot.lot = "";
  const std::string withoutLot = PlantCacau(noLot);
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106002"));
  ASSERT_TRUE(TypeItem("CDRESPINSPEC", "2"));
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106002", "CDRESPINSPEC"), "00002");
  EXPECT_EQ(StoredItem(number, "0106002", "IDOPCACEITIN"), "S") << "score 1 is accepted";
  ASSERT_TRUE(ToItem("0106003"));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106003", "IDOPCACEITIN"), "S");
  EXPECT_EQ(StoredItem(number, "0106003", "DSOBSINSAUDI"), "");

  ASSERT_TRUE(Pick(withoutLot));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  ASSERT_TRUE(Robot().Focus("dbgItem"));
  ASSERT_TRUE(ToItem("0106003"));
  ASSERT_TRUE(TypeItem("DSOBSINSAUDI", "Sem sacos rasgados"));
  const size_t lotCalls = CallsOf("GetUp_Lote").size();
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(withoutLot, "0106003", "IDOPCACEITIN"), "S");
  EXPECT_EQ(CallsOf("GetUp_Lote").size(), lotCalls) << "a request without lot updates no lot";
  EXPECT_EQ(Robot().Errors(), Strings{});
}

// A request of a production order reopens its inspection but leaves its lot to the order.
TEST_F(ItemSave, ARequestOfAProductionOrderUpdatesNoLot) {
  Cacau c;
  c.order = true;
  const std::string number = PlantCacau(c);
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106001"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "12"));
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106001", "IDOPCACEITIN"), "S");
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "P");
  EXPECT_FALSE(CallsOf("GetVerifItemAudit").empty());
  EXPECT_TRUE(CallsOf("GetUp_Lote").empty());
}

// A concluded request inspection whose item changes is pending again, its start kept.
TEST_F(ItemSave, SavingAnItemReopensAConcludedInspectionAndKeepsItsStart) {
  const std::string number = PlantCacau();
  const double start = Day() + 9.0 / 24;
  Db().Execute("UPDATE INSPECAUDIT SET IDINSPCONC = 'N', DTINIRINSAUD = ?, DTFINRINSAUD = ? WHERE NRAUDITORIA = ?",
               {start, start + 0.1, number});
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106001"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "30"));
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(StoredItem(number, "0106001", "IDOPCACEITIN"), "N");
  EXPECT_EQ(StoredInspection(number, "IDINSPCONC"), "P");
  EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD"), "");
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTINIRINSAUD")), start, 1e-6);
  EXPECT_EQ(Field("IDINSPCONC"), "P");
  EXPECT_EQ(Items().RecordCount(), 6) << "the items stay as they are";
}

// The server refuses the item: the grid shows it as it was, the server's text is shown, and the
// request inspection is left alone.
TEST_F(ItemSave, ARefusedItemSaveShowsTheServersTextAndTheItemAsBefore) {
  const std::string number = PlantCacau();
  ShowItems(number);
  // Someone else answers the item meanwhile.
  Db().Execute(
      "UPDATE ITEMINSAUDIT SET VRRESPINSAUD = 12, IDOPCACEITIN = 'S', CDRESPINSPEC = '00001'"
      " WHERE NRAUDITORIA = ? AND CDINSPECAO = (SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0106001')",
      {number});
  ASSERT_TRUE(ToItem("0106001"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "15"));
  EXPECT_FALSE(Robot().Click("sbtGravar"));
  ASSERT_EQ(Robot().Errors().size(), 1u);
  EXPECT_NE(Robot().Errors()[0].find("foi alterado por outro usuário"), std::string::npos) << Robot().Errors()[0];
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_EQ(Items().ChangeCount(), 0);
  EXPECT_EQ(Item("VRRESPINSAUD"), "");
  EXPECT_EQ(Item("IDOPCACEITIN"), "P");
  EXPECT_EQ(Item("CDRESPINSPEC"), "");
  EXPECT_EQ(StoredItem(number, "0106001", "VRRESPINSAUD"), "12");
  EXPECT_TRUE(Saves().empty()) << "the request inspection is not reopened";
  EXPECT_TRUE(Cli_MXT04400::boControle);
}

// The item is stored but the request inspection's reopening save is refused: the failure is shown,
// the inspection is as before and the event switch is on again.
TEST_F(ItemSave, ARefusedReopeningIsShownAndTheEventSwitchIsOnAgain) {
  const std::string number = PlantCacau();
  ShowItems(number);
  Db().Execute("UPDATE INSPECAUDIT SET DSINSPECAUDI = 'Mudou' WHERE NRAUDITORIA = ?", {number});
  ASSERT_TRUE(ToItem("0106001"));
  ASSERT_TRUE(TypeItem("VRRESPINSAUD", "15"));
  EXPECT_FALSE(Robot().Click("sbtGravar"));
  ASSERT_EQ(Robot().Errors().size(), 1u);
  EXPECT_NE(Robot().Errors()[0].find("foi alterada por outro usuário"), std::string::npos) << Robot().Errors()[0];
  EXPECT_TRUE(Cli_MXT04400::boControle);
  EXPECT_EQ(State(), db::TDataSetState::Browse);
  EXPECT_EQ(Inspections().ChangeCount(), 0);
  EXPECT_EQ(Field("DTINIRINSAUD"), "") << "the inspection shows what is stored";
  EXPECT_EQ(StoredItem(number, "0106001", "IDOPCACEITIN"), "S") << "the item itself went through";
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
}

TEST_F(ItemSave, TheDeleteButtonRemovesTheCurrentItemAfterConfirmation) {
  const std::string number = PlantCacau();
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106006"));
  Robot().AnswerNo();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Items().RecordCount(), 6);
  Robot().AnswerYes();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Items().RecordCount(), 5);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ?", {number}), "5");
  EXPECT_EQ(CallsOf("SetItemInsAudit").size(), 1u);
  EXPECT_TRUE(Saves().empty()) << "nothing else follows a deletion";
}

TEST_F(ItemSave, ACancelledRequestRefusesItemChangesSilently) {
  Cacau c;
  c.status = '3';
  const std::string number = PlantCacau(c);
  ShowItems(number);
  ASSERT_TRUE(ToItem("0106005"));
  Robot().Act([&] { Items().Insert(); });
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_FALSE(TypeItem("DSOBSINSAUDI", "x") && Items().Editing());
  EXPECT_EQ(Items().State(), db::TDataSetState::Browse);
  EXPECT_TRUE(Robot().Messages().empty());
}

}  // namespace
}  // namespace moduletest
