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
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ? AND DSOBSINSAUDI LIKE 'Qtde. de Amostras: %"
                  " Q.N.C.A: %'",
                  {number}),
            "1")
      << "the sampled item shows the plan of the lot's quantity";

  // The start typed, the conclusion picked with the picker module.
  ASSERT_TRUE(TypeInto("DTINIRINSAUD", Typed(9, 15)));
  ASSERT_TRUE(Pick("DTFINRINSAUD", At(10, 45)));
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_EQ(Robot().Dialogs().Shown().back().text, "O") << "the conclusion opens the picker in mode O";
  EXPECT_EQ(Field("TEMPO"), "01:30");
  EXPECT_FALSE(Save()) << "every item is still pending";
  EXPECT_EQ(Robot().LastMessage(), "Inspeção não pode ser concluída. Existe(m) item(ns) de inspeção não realizado(s).");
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
  EXPECT_EQ(Texts(Saves().back()).at(8), "");
  EXPECT_EQ(Texts(Saves().back()).at(9), "") << "both moments given: no empty date named";
  Strings after;
  for (size_t i = before; i < spy_.Calls().size(); ++i) after.push_back(spy_.Calls()[i].operation);
  EXPECT_EQ(after, (Strings{"SetInspecAudit", "GetItemInsAudit", "GetSitPend", "GetUp_Lote", "GetDtIniEtapa"}));
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTINS1'"), "A") << "the lot is released";
  EXPECT_EQ(Robot().Errors(),
            (Strings{"Inspeção não pode ser concluída. Existe(m) item(ns) de inspeção não realizado(s)."}));
}

struct RefusedInspection {
  const char* name;
  std::string tree;     // typed into the new row's inspection column
  const char* message;  // shown at save; the row stays in insert with the focus on its inspection
};

TEST_F(InspecAudit, ANewInspectionMustBeAnActiveQualityInspectionOfTheSecondToLastLevel) {
  Db().Exec(
      "INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDSITINSPEC)"
      " VALUES ('9901', 'MAN', '0901', '2', 'Inspeção de manutenção', 'A')");
  const RefusedInspection cases[] = {
      {"blank", "", "Inspeção deve ser informada."},
      {"first_level", "01", "Inspeção deve ser informada até o penúltimo nível."},
      {"last_level", "0101001", "Inspeção deve ser informada até o penúltimo nível."},
      {"inactive", "0302", "Inspeção não cadastrada ou inativa."},
      {"not_of_quality", "0901", "Inspeção não cadastrada ou inativa."},
  };
  const std::string number = PlantRequest('2', "");
  ShowInspections(number);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Robot().Click("sbtIncluir"));
    if (!c.tree.empty()) {
      ASSERT_TRUE(Robot().GridType("dbgInspecAudit", c.tree));
    }
    EXPECT_FALSE(Save());
    EXPECT_EQ(Robot().LastMessage(), c.message);
    EXPECT_EQ(State(), db::TDataSetState::Insert);
    EXPECT_EQ(FocusedColumn(), "CDARVINSPEC");
    EXPECT_EQ(Field("CDINSPECAO"), "");
    EXPECT_EQ(Field("NMINSPECAO"), "");
    ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
    EXPECT_EQ(State(), db::TDataSetState::Browse);
  }
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {number}), "0");
}

struct MomentCase {
  const char* name;
  int startHour, startMinute;  // typed start; -1 keeps the stored one (09:00, or none for no_start)
  int endHour, endMinute;      // picked conclusion; -1: none
  const char* message;         // null: saved
  const char* focus;           // the column focused after a refusal
};

// The moments of a request inspection against the request's (08:00) and each other, on inspections
// whose items are all answered.
TEST_F(InspecAudit, TheMomentsAreCheckedAgainstTheRequestAndEachOther) {
  const MomentCase cases[] = {
      {"start_a_minute_before_the_request", 7, 59, -1, 0, "Data início deve ser maior ou igual a data do pedido.",
       "DTINIRINSAUD"},
      {"start_equal_to_the_request", 8, 0, -1, 0, nullptr, nullptr},
      {"conclusion_without_start", -1, 0, 11, 0, "Dt. início deve ser informado.", "DTFINRINSAUD"},
      {"conclusion_before_start", 10, 0, 9, 59, "Data de início deve ser menor ou igual a data de conclusão.",
       "DTINIRINSAUD"},
      {"equal_moments", 10, 0, 10, 0, nullptr, nullptr},
  };
  std::vector<PlantedInspection> open(std::size(cases), PlantedInspection{'P', "SSS"});
  const std::string number = PlantRequest('2', "", open);
  Db().Execute("UPDATE INSPECAUDIT SET DTINIRINSAUD = NULL WHERE NRAUDITORIA = ? AND NRINSPECAUDI = '003'", {number});
  ShowInspections(number);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", static_cast<int>(i)));
    if (c.startHour >= 0) {
      ASSERT_TRUE(TypeInto("DTINIRINSAUD", Typed(c.startHour, c.startMinute)));
    }
    if (c.endHour >= 0) {
      ASSERT_TRUE(Pick("DTFINRINSAUD", At(c.endHour, c.endMinute)));
    }
    const std::string nr = Field("NRINSPECAUDI");
    Robot().Dialogs().ClearShown();
    if (c.message) {
      EXPECT_FALSE(Save());
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(State(), db::TDataSetState::Edit);
      EXPECT_EQ(FocusedColumn(), c.focus);
      ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
      EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD", nr), "") << "nothing was sent";
    } else {
      EXPECT_TRUE(Save());
      EXPECT_TRUE(Robot().Messages().empty()) << Robot().LastMessage();
      EXPECT_EQ(State(), db::TDataSetState::Browse);
      EXPECT_NEAR(std::stod(StoredInspection(number, "DTINIRINSAUD", nr)), At(c.startHour, c.startMinute), 1e-6);
      EXPECT_EQ(StoredInspection(number, "IDINSPCONC", nr), c.endHour >= 0 ? "S" : "P");
      if (c.endHour >= 0) {
        EXPECT_EQ(Field("TEMPO"), "00:00");
      }
    }
  }
}

// A conclusion a few minutes past the server's clock (10/03/2025 12:00) is taken, as one typed a
// minute ahead or a desktop clock a little fast; one further ahead is refused and nothing is sent.
TEST_F(InspecAudit, AConclusionPastTheServersClockIsRefused) {
  const std::string number = PlantRequest('2', "", {{'P', "SSS"}, {'P', "SSS"}});
  ShowInspections(number);
  const double now = server::kDemoAnchorDay;
  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 0));
  ASSERT_TRUE(Pick("DTFINRINSAUD", now + db::EncodeTime(0, 6)));
  Robot().Dialogs().ClearShown();
  EXPECT_FALSE(Save());
  EXPECT_EQ(Robot().LastMessage(),
            "Data de conclusão não pode ser posterior à data e hora do servidor: 10/03/2025 12:00.");
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_EQ(FocusedColumn(), "DTFINRINSAUD");
  EXPECT_TRUE(Saves().empty());
  ASSERT_TRUE(Robot().GridEscape("dbgInspecAudit"));
  EXPECT_EQ(StoredInspection(number, "DTFINRINSAUD"), "");

  ASSERT_TRUE(Robot().GridRow("dbgInspecAudit", 1));
  ASSERT_TRUE(Pick("DTFINRINSAUD", now + db::EncodeTime(0, 4)));
  EXPECT_TRUE(Save()) << Robot().LastMessage();
  EXPECT_NEAR(std::stod(StoredInspection(number, "DTFINRINSAUD", "002")), now + db::EncodeTime(0, 4), 1e-6);
}

// A cancelled request takes no change of its inspections, and an operator without "CINS" neither
// inserts, edits nor saves one; all of it silently.
TEST_F(InspecAudit, ACancelledRequestAndAnOperatorWithoutTheRightAreRefusedSilently) {
  const std::string cancelled = PlantRequest('3', "", {{'P', "SS"}});
  const std::string open = PlantRequest('2', "", {{'P', "SS"}});
  auto untouched = [&](const std::string& number) {
    EXPECT_EQ(State(), db::TDataSetState::Browse);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {number}), "1");
    EXPECT_EQ(StoredInspection(number, "DSINSPECAUDI"), "");
  };
  ShowInspections(cancelled);
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "DSINSPECAUDI"));
  Robot().Press(ui::VK_INSERT);
  untouched(cancelled);
  Robot().GridType("dbgInspecAudit", "x");
  untouched(cancelled);
  Robot().AnswerYes();
  Robot().GridDelete("dbgInspecAudit");
  untouched(cancelled);
  EXPECT_TRUE(Robot().Errors().empty()) << Robot().LastMessage();

  LoginAs("000000000005");
  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  ASSERT_TRUE(Pick(open));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  Robot().Click("sbtIncluir");
  untouched(open);
  Robot().GridColumn("dbgInspecAudit", "DSINSPECAUDI");
  Robot().GridType("dbgInspecAudit", "x");
  untouched(open);
  ASSERT_TRUE(Robot().GridColumn("dbgInspecAudit", "DTFINRINSAUD"));
  EXPECT_TRUE(Robot().GridEllipsis("dbgInspecAudit"));
  EXPECT_EQ(Robot().Dialogs().CountOf(ui::TDialogKind::DateTime), 0) << "no picker without the right";
  // The conclusion column lets the row into edit (typed by hand, without the picker); the save then refuses it.
  ASSERT_TRUE(Robot().GridType("dbgInspecAudit", Typed(11, 0)));
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_FALSE(Save());
  EXPECT_EQ(State(), db::TDataSetState::Edit);
  EXPECT_TRUE(Saves().empty());
  EXPECT_TRUE(Robot().Errors().empty()) << Robot().LastMessage();
}

// The ten arguments of both forms, and the window's delete button on the items tab.
TEST_F(InspecAudit, TheSaveAndDeleteFormsSendTheirTenArguments) {
  const std::string number = PlantRequest('2', "LTINS2");
  ShowInspections(number);
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  ASSERT_TRUE(Robot().GridType("dbgInspecAudit", tree_));
  ASSERT_TRUE(Save());
  ASSERT_EQ(Saves().size(), 1u);
  const db::VariantList first = Saves()[0];
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0].Type(), db::VarType::Bytes);
  EXPECT_EQ(first[5].Type(), db::VarType::Float);
  EXPECT_EQ(first[5].AsFloat(), 120.0) << "the lot's quantity";
  Strings texts = Texts(first);
  texts[0] = texts[5] = "";
  EXPECT_EQ(texts, (Strings{"", "Qtde. de Amostras: ", "Q.N.C.A: ", product_, "LTINS2", "", "0001", number,
                            "DTINIRINSAUD", "DTFINRINSAUD"}));

  ASSERT_TRUE(TypeInto("DTINIRINSAUD", Typed(9, 0)));
  ASSERT_TRUE(Save());
  EXPECT_EQ(Texts(Saves()[1]).at(8), "");
  EXPECT_EQ(Texts(Saves()[1]).at(9), "DTFINRINSAUD");

  const size_t before = spy_.Calls().size();
  Robot().AnswerYes();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Robot().Dialogs().Shown().back().text, "Confirma exclusão?");
  ASSERT_EQ(Saves().size(), 3u);
  const db::VariantList deleted = Saves()[2];
  ASSERT_EQ(deleted.size(), 10u);
  EXPECT_EQ(deleted[5].Type(), db::VarType::Int);
  EXPECT_EQ(deleted[5].AsInt(), 0);
  for (size_t i = 1; i < deleted.size(); ++i) {
    if (i == 5) continue;
    EXPECT_EQ(deleted[i], Variant(std::string())) << "argument " << i + 1;
  }
  EXPECT_EQ(spy_.Calls().at(before + 1).operation, "GetSitPend") << "the lot situation follows the delete";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMINSAUDIT WHERE NRAUDITORIA = ?", {number}), "0");
  EXPECT_TRUE(Inspections().IsEmpty());
}

// A save the server refuses (another user changed the row first) shows the server's text, hides the
// animation and drops the pending change; the stored row is the other user's.
TEST_F(InspecAudit, AStaleSaveIsRefusedAndThePendingChangeDropped) {
  const std::string number = PlantRequest('2', "", {{'P', "SS"}});
  ShowInspections(number);
  ASSERT_TRUE(TypeInto("DSINSPECAUDI", "Minha descrição"));
  Db().Execute("UPDATE INSPECAUDIT SET DSINSPECAUDI = 'Descrição de outro usuário' WHERE NRAUDITORIA = ?", {number});
  EXPECT_FALSE(Save());
  EXPECT_EQ(Robot().LastMessage(), "A inspeção 001 do pedido " + number +
                                       " foi alterada por outro usuário. Atualize a lista e tente de novo.");
  EXPECT_FALSE(Showavi::Showing());
  EXPECT_EQ(State(), db::TDataSetState::Browse);
  EXPECT_EQ(Field("DSINSPECAUDI"), "");
  EXPECT_EQ(Inspections().ChangeCount(), 0);
  EXPECT_EQ(StoredInspection(number, "DSINSPECAUDI"), "Descrição de outro usuário");
}

}  // namespace
}  // namespace moduletest
