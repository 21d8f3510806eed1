#include <gtest/gtest.h>

#include "PedidoInspFixture.h"

namespace moduletest {
namespace {

using db::Variant;
using Strings = std::vector<std::string>;

class Status : public PedidoInspFixture {
 protected:
  // An operation outside this list, such as SetGeraTarefas, has to be wrapped by the test that
  // counts it.
  void SetUp() override {
    PedidoInspFixture::SetUp();
    for (const char* op : {"GetSitPend", "GetSitConcOK", "GetVerifItemAudit", "GetUp_Lote", "GetOrdProd",
                           "GetVerMDtConc", "GetContador", "GetPesqItemInsAudit", "GetDtIniEtapa"})
      spy_.Wrap(Server().Server().Operations(), op);
  }
  // Each call as "operation(arg, arg, ...)", in order, from the `from`-th call on.
  Strings CallTexts(size_t from = 0) const {
    Strings texts;
    const auto calls = spy_.Calls();
    for (size_t i = from; i < calls.size(); ++i) {
      std::string t = calls[i].operation + "(";
      // Arguments are joined with a comma and a space, so the blank fourth argument of GetUp_Lote
      // appears as two spaces between commas in "LTSIT1,  , P". An operation without arguments
      // gives "name()".
      for (size_t a = 0; a < calls[i].args.size(); ++a) t += (a ? ", " : "") + calls[i].args[a].AsString();
      texts.push_back(t + ")");
    }
    return texts;
  }
  // Shows the request's inspections on the items tab, as the person does before changing them.
  void ShowInspections(const std::string& number) {
    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(Pick(number));
    ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  }

  ServerSpy spy_;
};

struct LotCase {
  const char* name;
  PlantedRequest request;
  // The calls the update sends; "#" stands for the request's number, "@" for the production order.
  Strings calls;
  const char* lotAfter;  // the lot's situation afterwards ('I' when planted); null: no lot
};

// The lot-situation update after a change of inspections: the calls and their arguments in order
// for each branch, and the lot's situation on the server afterwards.
TEST_F(Status, TheLotSituationUpdateSendsTheCallsOfItsBranchInOrder) {
  // GetSitPend opens every branch. GetSitConcOK is absent when an inspection is still 'P', and
  // GetUp_Lote when there is no lot or an order's inspection is open. Both order cases end with
  // GetVerMDtConc. In an_inspection_open the lot is 'I' before and after, so only the call list
  // shows that the update was sent.
  const LotCase cases[] = {
      {"every_inspection_ok",
       {'2', "LTSIT1", 10, false, {{'S', "SS"}}},
       {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)", "GetVerifItemAudit(0001, #)",
        "GetUp_Lote(A, 0001, LTSIT1,  , P)"},
       "A"},
      {"an_inspection_failed",
       {'2', "LTSIT2", 10, false, {{'S', "S"}, {'N', "SN"}}},
       {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)", "GetVerifItemAudit(0001, #)",
        "GetUp_Lote(R, 0001, LTSIT2,  , P)"},
       "R"},
      {"an_inspection_open",
       {'2', "LTSIT3", 10, false, {{'S', "S"}, {'P', "P"}}},
       {"GetSitPend(0001, #)", "GetVerifItemAudit(0001, #)", "GetUp_Lote(I, 0001, LTSIT3,  , P)"},
       "I"},
      {"no_inspections_passes_both_steps",
       {'2', "LTSIT4", 10, false, {}},
       {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)", "GetVerifItemAudit(0001, #)",
        "GetUp_Lote(A, 0001, LTSIT4,  , P)", "GetVerifItemAudit(0001, #)", "GetUp_Lote(A, 0001, LTSIT4,  , P)"},
       "A"},
      {"production_order_ok",
       {'2', "LTSIT5", 10, true, {{'S', "S"}}},
       {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)", "GetOrdProd(0001, @, 1)", "GetVerifItemAudit(0001, #)",
        "GetUp_Lote(A, 0001, LTSIT5,  , P)", "GetVerMDtConc(0001, @, 1)"},
       "A"},
      {"production_order_open",
       {'2', "LTSIT6", 10, true, {{'P', "P"}}},
       {"GetSitPend(0001, #)", "GetVerifItemAudit(0001, #)", "GetVerMDtConc(0001, @, 1)"},
       "I"},
      {"without_lot", {'2', "", 0, false, {{'S', "S"}}}, {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)"}, nullptr},
      {"without_lot_nor_inspections",
       {'2', "", 0, false, {}},
       {"GetSitPend(0001, #)", "GetSitConcOK(0001, #)", "GetVerifItemAudit(0001, #)"},
       nullptr},
  };
  // Planting comes before OpenList so that a single reading of the list covers all the cases;
  // numbers[i] belongs to cases[i].
  std::vector<std::string> numbers;
  for (const auto& c : cases) numbers.push_back(Plant(c.request));
  OpenList();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ShowInspections(numbers[i]);
    // Taken after the request is shown, so calls caused by picking it or changing tabs are not
    // counted.
    const size_t from = spy_.Calls().size();
    ASSERT_TRUE(Robot().Act([&] { Window().Verifica_Conclusao(); }));
    Strings expected;
    // Copied by value because the placeholders are replaced in place while the table is const.
    for (std::string call : c.calls) {
      for (auto at = call.find('#'); at != std::string::npos; at = call.find('#')) call.replace(at, 1, numbers[i]);
      // Current reads the request now on screen, so the order number can be filled in only after
      // ShowInspections.
      for (auto at = call.find('@'); at != std::string::npos; at = call.find('@'))
        call.replace(at, 1, Current("NRORDPROD"));
      // 'P' as last argument stands for the fixture's product. Matching the comma and bracket too
      // keeps other letters P untouched: "GetUp_Lote(A, 0001, LTSIT1,  , P)" changes only at its
      // end.
      for (auto at = call.find(", P)"); at != std::string::npos; at = call.find(", P)"))
        call.replace(at, 4, ", " + product_ + ")");
      expected.push_back(call);
    }
    EXPECT_EQ(CallTexts(from), expected);
    EXPECT_TRUE(Cli_MXT04400::boControle);
    if (c.lotAfter) {
      EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = ?", {c.request.lot}), c.lotAfter);
    }
  }
  EXPECT_TRUE(Robot().Errors().empty()) << ::testing::PrintToString(Robot().Errors());
}

TEST_F(Status, AFailedLotUpdateIsShownAndTheEventSwitchIsOnAgain) {
  const std::string number = Plant({'2', "LTGONE", 10, false, {{'S', "S"}}});
  OpenList();
  ShowInspections(number);
  // The lot is removed only once the request is on screen, so the window still names it and the
  // failure comes from the server during the update.
  Db().Execute("DELETE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTGONE'");
  EXPECT_FALSE(Robot().Act([&] { Window().Verifica_Conclusao(); }));
  EXPECT_NE(Robot().LastMessage().find("não cadastrado"), std::string::npos) << Robot().LastMessage();
  EXPECT_TRUE(Cli_MXT04400::boControle);
}

struct ConclusionCase {
  const char* name;
  std::string items;      // the acceptance of the inspection's items
  const char* situation;  // IDINSPCONC set; null: refused with Insp_nConc
};

TEST_F(Status, TheInspectionConclusionFollowsItsItems) {
  const ConclusionCase cases[] = {
      {"every_item_accepted", "SSS", "S"},
      {"one_item_refused", "SNS", "N"},
      {"an_item_not_done", "SPS", nullptr},
      {"no_items", "", nullptr},
  };
  // Each inspection is planted open ('P') and without a lot, leaving its items' letters as the
  // only difference between cases.
  std::vector<std::string> numbers;
  for (const auto& c : cases) numbers.push_back(Plant({'2', "", 0, false, {{'P', c.items}}}));
  OpenList();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ShowInspections(numbers[i]);
    const size_t from = spy_.Calls().size();
    // Messages pile up over the loop, so an accepted case is checked by an unchanged count, not by
    // an empty list.
    const size_t messages = Robot().Messages().size();
    // What the inspection's save checks run once an end moment is given.
    Robot().Act([&] {
      // SitConc writes IDINSPCONC into the current record, which a dataset accepts only in an
      // editing state.
      Window().cdsInspecAudit.Edit();
      Window().SitConc();
    });
    EXPECT_EQ(CallTexts(from), (Strings{"GetContador(0001, " + numbers[i] + ", 001)",
                                        "GetPesqItemInsAudit(0001, " + numbers[i] + ", 001)"}));
    // The total counts items whatever their letter: "SNS" gives 3 and no items gives 0, which is
    // refused like an undone item.
    EXPECT_EQ(Cli_MXT04400::inTotal, static_cast<int>(c.items.size()));
    if (c.situation) {
      EXPECT_EQ(Window().cdsInspecAudit.FieldByName("IDINSPCONC").AsString(), c.situation);
      EXPECT_EQ(Robot().Messages().size(), messages);
    } else {
      EXPECT_EQ(Robot().LastMessage(),
                "Inspeção não pode ser concluída. Existe(m) item(ns) de inspeção não realizado(s).");
      EXPECT_EQ(Robot().FocusedName(), "dbgInspecAudit");
    }
    // Drops the unsaved situation, so the dataset is browsing again before the next request is
    // picked.
    Robot().Act([&] { Window().cdsInspecAudit.Cancel(); });
  }
}

TEST_F(Status, TheStepStartIsReportedWithTheRequestsOrderAndStep) {
  const std::string number = Plant({'2', "LTETAPA", 10, true, {{'P', "P"}}});
  OpenList();
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Act([&] { Window().DtIniEtapa(); }));
  // Read from the first call on, so this also proves that opening the list and picking the request
  // sent none of the wrapped operations.
  EXPECT_EQ(CallTexts(), (Strings{"GetDtIniEtapa(0001, " + Current("NRORDPROD") + ", 1, MIST)"}));
  EXPECT_FALSE(Value("SELECT DTINIETAPA FROM ETAPAORDPROD WHERE NRORDPROD = ?", {Current("NRORDPROD")}).empty());
}

// The scheduled-task module runs as its own library through the host's loader.
TEST_F(Status, ScheduledTasksCreateTheDueRequestsOnceAndTheListShowsThem) {
  spy_.Wrap(Server().Server().Operations(), "SetGeraTarefas");
  const double today = std::floor(server::kDemoAnchorDay);
  // With the time of day cut off, "before today + 1" takes in tasks due at any hour of the anchor
  // day. The count is read before the click, while those tasks are still due.
  const std::string due = Value(
      "SELECT COUNT(*) FROM TAREFAPROG WHERE CDFILIAL = '0001' AND IDORIGTAREFA = 'QUA' AND IDSITTAREFA = 'A'"
      " AND DTPROXTAREFA < ?",
      {today + 1});
  // With nothing due, the sums below would hold even if the generation created no request.
  ASSERT_NE(due, "0") << "the demo plant has due tasks";
  const std::string before = Value("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001'");
  OpenList();
  const int rows = Window().cdsAuditoria.RecordCount();

  ASSERT_TRUE(Robot().Click("sbtGeraTarefa"));
  EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001'")),
            std::stoi(before) + std::stoi(due));
  EXPECT_EQ(Window().cdsAuditoria.RecordCount(), rows + std::stoi(due)) << "the list was read again";
  const auto calls = spy_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The first three arguments are compared as text; the fourth is a moment and is compared below
  // as a number, with the anchor's time of day kept.
  EXPECT_EQ(Texts(db::VariantList(calls[0].args.begin(), calls[0].args.begin() + 3)),
            (Strings{"0001", "QUA", kOperator}));
  EXPECT_DOUBLE_EQ(calls[0].args[3].AsFloat(), server::kDemoAnchorDay);

  ASSERT_TRUE(Robot().ChooseMenu("mnuGeraTarefa"));
  EXPECT_EQ(spy_.Calls().size(), 2u) << "the menu entry runs the same generation";
  // The same total as after the click shows that the second run reached the server but created
  // nothing.
  EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '0001'")),
            std::stoi(before) + std::stoi(due))
      << "nothing is due any more";
  EXPECT_EQ(Window().cdsAuditoria.RecordCount(), rows + std::stoi(due));
  EXPECT_TRUE(Robot().Errors().empty()) << ::testing::PrintToString(Robot().Errors());
}

// A request being edited when the scheduled tasks are generated, or the module is entered again, is
// saved first, with its checks, and stays the current request after the list is read again; a
// refused save keeps the tasks waiting.
TEST_F(Status, ScheduledTasksSaveTheEditedRequestFirstAndStayOnIt) {
  spy_.Wrap(Server().Server().Operations(), "SetGeraTarefas");
  Plant(PlantedRequest());
  const std::string number = Plant(PlantedRequest());
  OpenList();
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Type("dbeDesc", ""));
  ASSERT_TRUE(Robot().Press(ui::VK_DELETE));
  Robot().Press('A', ui::ssCtrl);
  EXPECT_EQ(Robot().LastMessage(), "Descrição deve ser informada.");
  EXPECT_EQ(Robot().FocusedName(), "dbeDesc");
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Edit);
  EXPECT_TRUE(spy_.Calls().empty() || spy_.Calls().back().operation != "SetGeraTarefas");

  ASSERT_TRUE(Robot().Type("dbeDesc", "Revisto antes das tarefas"));
  ASSERT_TRUE(Robot().Press('A', ui::ssCtrl));
  EXPECT_EQ(spy_.Calls().back().operation, "SetGeraTarefas");
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Revisto antes das tarefas");
  EXPECT_EQ(Current("NRAUDITORIA"), number);
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Browse);

  // Entering the module again brings the filter up: the edit is saved before it.
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Type("dbeDesc", "Revisto antes do filtro"));
  Enter([](ui::TRobot& r) { r.Click("sbtCancela"); });
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Revisto antes do filtro");
}

TEST_F(Status, TheScheduledTaskModuleRefusesAMissingOrigin) {
  OpenList();
  // The empty argument list is the case itself: without an origin the module stops with its
  // message, and Act returns false.
  db::VariantList none;
  EXPECT_FALSE(Robot().Act([&] { Zelmora::LoadBPL("ZRC07205", none); }));
  EXPECT_EQ(Robot().LastMessage(), "Origem das tarefas programadas não informada; nenhuma tarefa foi gerada.");
}

}  // namespace
}  // namespace moduletest
