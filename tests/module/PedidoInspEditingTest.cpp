#include <gtest/gtest.h>

#include <cmath>

#include "PedidoInspFixture.h"
#include "platform/lib/TNetConnection.h"

namespace moduletest {
namespace {

using db::Variant;
using Strings = std::vector<std::string>;

// The helpers are public because the case tables' lambdas call Clear through an Editing reference,
// which C++ does not allow for a protected member from inside the derived test classes.
class Editing : public PedidoInspFixture {
 public:
  // The base goes first, since the operations belong to the server it creates. Only the operations
  // listed here are recorded, so the exact call sequences expected below leave out reads such as
  // the one that fills the list.
  void SetUp() override {
    PedidoInspFixture::SetUp();
    for (const char* op : {"GetPrxAuditoria", "SetAuditoria", "GetudDtFinEtapa", "GetDtFinEtapa", "GetSitPend",
                           "GetSitConcOK", "GetDtAudit"})
      spy_.Wrap(Server().Server().Operations(), op);
  }
  // The arguments of every SetAuditoria the server received.
  std::vector<db::VariantList> Saves() const {
    // The spy records a call before running it, so a save the server then refuses is counted too.
    // An empty result therefore means that nothing was sent.
    std::vector<db::VariantList> saves;
    for (const auto& c : spy_.Calls())
      if (c.operation == "SetAuditoria") saves.push_back(c.args);
    return saves;
  }
  // Clears a control's text as a person does: select all, then Backspace.
  void Clear(const std::string& name) {
    ASSERT_TRUE(Robot().Focus(name)) << name;
    Robot().Act([&] { Robot().Get<ui::TCustomEdit>(name).PersonSelectAll(); });
    Robot().Press(ui::VK_BACK);
  }
  db::TDataSetState ListState() { return Window().cdsAuditoria.State(); }

  // The wrapped operations hold a pointer to this object, so it must outlive the server. It does:
  // TearDown drops the server before the fixture's members are destroyed.
  ServerSpy spy_;
};

TEST_F(Editing, ANewRequestGetsItsDefaultsAndItsNumberOnlyAfterEveryCheckPasses) {
  OpenList();
  // The person types the product's tree code, while the request stores CDPRODUTO. The typed text
  // and the stored value are therefore different columns of the same product, and the check after
  // the save compares with product_.
  const std::string tree = Value("SELECT CDARVPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_});
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  EXPECT_EQ(Robot().ActivePageName("pgcPadrao"), "tshDados");
  EXPECT_EQ(Robot().FocusedName(), "dbeProduto");
  EXPECT_EQ(ListState(), db::TDataSetState::Insert);
  const Strings defaults = {Current("CDFILIAL"),    Current("CDFILIALNF"),   Current("CDOPEINCAUDI"),
                            Current("IDORIGAUDIT"), Current("IDSTATUSAUDI"), Current("IDLIBERAUDIT")};
  EXPECT_EQ(defaults, (Strings{"0001", "0001", kOperator, "QUA", "1", "S"}));
  EXPECT_FALSE(Current("NMOPERADOR").empty());
  EXPECT_EQ(Robot().TextOf("medHora"), "12:00") << "the server's time of day";

  Robot().Type("dbeProduto", tree);
  Robot().Tab();
  Robot().Click("sbtGravar");
  EXPECT_EQ(Robot().LastMessage(), "Descrição deve ser informada.");
  EXPECT_EQ(Robot().FocusedName(), "dbeDesc");
  EXPECT_EQ(ListState(), db::TDataSetState::Insert);
  EXPECT_EQ(Current("NRAUDITORIA"), "");
  EXPECT_TRUE(Names(spy_).empty()) << "a refused save neither takes a number nor sends anything";

  Robot().Type("dbeDesc", "Pedido novo de teste");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(ListState(), db::TDataSetState::Browse);
  const std::string number = Current("NRAUDITORIA");
  ASSERT_EQ(number.size(), 10u);
  // The number is fetched first because the save carries it, and the production-step call comes
  // last because it follows a save that succeeded.
  EXPECT_EQ(Names(spy_), (Strings{"GetPrxAuditoria", "SetAuditoria", "GetudDtFinEtapa"}));
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Pedido novo de teste");
  EXPECT_EQ(Stored(number, "CDPRODUTO"), product_);
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "1");
  EXPECT_EQ(Stored(number, "IDORIGAUDIT"), "QUA");
  // The date and the time of day are edited in separate controls and stored as one day number. The
  // tolerance of 1e-6 day is about 0.09 seconds, enough for rounding in the text but not for a
  // lost minute.
  EXPECT_NEAR(std::stod(Stored(number, "DTINCLAUDIT")), server::kDemoAnchorDay, 1e-6) << "date and typed time";
  EXPECT_EQ(Window().cdsAuditoria.ChangeCount(), 0);

  ASSERT_TRUE(Robot().Click("sbtVerificar"));
  EXPECT_EQ(Current("NRAUDITORIA"), number) << "the refreshed list holds it and keeps it selected";
  EXPECT_EQ(Robot().Errors(), Strings{"Descrição deve ser informada."}) << "nothing but the one refusal was shown";
}

// One row of the table of refused saves: the request to plant, the edit to make, and the message
// and focused control that must follow. The edit receives the fixture as well as the robot because
// clearing a control goes through the fixture's helper.
struct RefusedSave {
  const char* name;
  PlantedRequest request;
  std::function<void(Editing&, ui::TRobot&)> change;  // what the person does in the edit before saving
  const char* message;
  const char* focus;
};

// Every save check stops the save with its message and focus, sends nothing and keeps the edit;
// cancelling then brings the request back as it was.
TEST_F(Editing, EachSaveCheckStopsWithItsMessageAndFocus) {
  // Builds the edit for the cases that only choose a status. The returned lambda copies the
  // pointer, which stays valid because the callers pass string literals.
  auto status = [](const char* text) { return [=](Editing&, ui::TRobot& r) { r.Select("dbcSit", text); }; };
  const RefusedSave cases[] = {
      {"in_progress_back_to_pending", {'2'}, status("Pendente"), "Situação não pode voltar para Pendente.", "dbcSit"},
      {"concluded_back_to_pending",
       {'4', "", 0, false, {{'S', "S"}}},
       status("Pendente"),
       "Situação não pode voltar para Pendente.",
       "dbcSit"},
      {"cancelled_takes_no_other_status",
       {'3'},
       status("Em Andamento"),
       "Situação está cancelada, não pode ser alterada.",
       "dbcSit"},
      {"cancelled_is_not_concluded",
       {'3', "", 0, false, {{'S', "S"}}},
       status("Concluído OK"),
       "Situação está cancelada, não pode ser alterada.",
       "dbcSit"},
      {"open_inspection_before_the_ok_checks",
       {'2', "", 0, false, {{'N', "N"}, {'P', "P"}}},
       status("Concluído OK"),
       "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas.",
       "dbcSit"},
      {"ok_with_a_failed_inspection",
       {'2', "", 0, false, {{'S', "S"}, {'N', "SN"}}},
       status("Concluído OK"),
       "Situação não pode ser Concluído Ok.",
       "dbcSit"},
      {"ok_without_inspections", {'2'}, status("Concluído OK"), "Situação não pode ser Concluído Ok.", "dbcSit"},
      {"not_ok_when_every_inspection_passed",
       {'2', "", 0, false, {{'S', "SS"}}},
       status("Concluído Não OK"),
       "Situação não pode ser Concluído Não Ok.",
       "dbcSit"},
      {"request_time_not_a_time",
       {'2'},
       [](Editing&, ui::TRobot& r) { r.Type("medHora", "2500"); },
       "'25:00' não é uma hora válida.",
       "medHora"},
      {"request_date_blank",
       {'2'},
       [](Editing& t, ui::TRobot&) { t.Clear("dbdData"); },
       "Data deve ser informada.",
       "dbdData"},
      {"request_time_blank",
       {'2'},
       [](Editing& t, ui::TRobot&) { t.Clear("medHora"); },
       "Hora deve ser informada.",
       "medHora"},
      {"forecast_time_without_date",
       {'2'},
       [](Editing&, ui::TRobot& r) { r.Type("medHoraPrev", "1000"); },
       "Dt. previsão deve ser informada.",
       "dbdDataPrev"},
      {"forecast_date_without_time",
       {'2'},
       [](Editing&, ui::TRobot& r) { r.Type("dbdDataPrev", "15032025"); },
       "Hora deve ser informada.",
       "medHoraPrev"},
      {"forecast_equal_to_the_request",
       {'2'},
       [](Editing&, ui::TRobot& r) {
         // The boundary case: 09/03/2025 08:00 is the planted request's own moment. The request
         // must be strictly earlier than the forecast, so equal moments are refused.
         r.Type("dbdDataPrev", "09032025");
         r.Type("medHoraPrev", "0800");
       },
       "Dt. pedido deve ser menor que a Dt. previsão.",
       "dbdDataPrev"},
      {"description_blank",
       {'2'},
       [](Editing& t, ui::TRobot&) { t.Clear("dbeDesc"); },
       "Descrição deve ser informada.",
       "dbeDesc"},
  };
  // Every request is planted before the list is opened, so one loaded list serves all the cases.
  // numbers[i] belongs to cases[i].
  std::vector<std::string> numbers;
  for (const auto& c : cases) numbers.push_back(Plant(c.request));
  OpenList();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Pick(numbers[i]));
    const std::string statusBefore = Current("IDSTATUSAUDI");
    const std::string timeBefore = Robot().TextOf("medHora");
    // Messages pile up over the cases, so the count is taken before each one. Exactly one more
    // must appear: a second would mean that the save went on to later checks after the first had
    // failed.
    const size_t messages = Robot().Messages().size();
    ASSERT_TRUE(Robot().Click("sbtAlterar"));
    EXPECT_EQ(Robot().ActivePageName("pgcPadrao"), "tshDados");
    c.change(*this, Robot());
    Robot().Click("sbtGravar");
    ASSERT_EQ(Robot().Messages().size(), messages + 1);
    EXPECT_EQ(Robot().LastMessage(), c.message);
    EXPECT_EQ(Robot().FocusedName(), c.focus);
    EXPECT_EQ(ListState(), db::TDataSetState::Edit);
    EXPECT_TRUE(Saves().empty());

    // The refused save leaves the dataset in Edit, so each case has to cancel before the next one
    // can pick its own request. Cancelling must also bring back the time boxes: the typed 2500
    // gives way to the earlier time, and the forecast box returns to its empty mask, as these
    // requests were planted without a forecast.
    ASSERT_TRUE(Robot().NavClick("dbnPadrao", ui::TNavigateBtn::Cancel));
    EXPECT_EQ(ListState(), db::TDataSetState::Browse);
    EXPECT_EQ(Current("IDSTATUSAUDI"), statusBefore);
    EXPECT_EQ(Robot().TextOf("medHora"), timeBefore);
    EXPECT_EQ(Robot().TextOf("medHoraPrev"), "  :  ");
    EXPECT_EQ(Stored(numbers[i], "IDSTATUSAUDI"), std::string(1, c.request.status));
  }
  EXPECT_TRUE(Saves().empty());
}

// Where a save takes the request's conclusion moment and time spent from.
enum class Conclusion {
  None,             // not concluded: neither is set
  FromInspections,  // the last inspection's end (11:30 the day before) and 2.5 hours from the first start
  Now,              // no inspection dates: the server's moment, and no time spent
};

// One row of the table of accepted saves: what is planted and chosen, then what the database and
// the two calls of the save must show.
struct AllowedSave {
  const char* name;
  PlantedRequest request;
  const char* choice;         // the status text chosen; null: only the description is changed
  const char* stored;         // the status stored afterwards
  bool transfer;              // the stock-transfer flag sent
  const char* stepOperation;  // the production-step call after the save
  Conclusion conclusion;
};

TEST_F(Editing, AllowedTransitionsAreSavedWithTheirFlagConclusionAndStepCall) {
  const AllowedSave cases[] = {
      {"pending_to_in_progress", {'1'}, "Em Andamento", "2", false, "GetudDtFinEtapa", Conclusion::None},
      {"pending_to_cancelled", {'1'}, "Cancelado", "3", false, "GetDtFinEtapa", Conclusion::None},
      {"in_progress_to_not_ok_with_a_lot",
       {'2', "LTNOK", 120, false, {{'N', "SN"}}},
       "Concluído Não OK",
       "5",
       false,
       "GetDtFinEtapa",
       Conclusion::FromInspections},
      {"not_ok_without_inspections", {'2'}, "Concluído Não OK", "5", false, "GetDtFinEtapa", Conclusion::Now},
      {"order_request_to_ok",
       {'2', "LTORD", 120, true, {{'S', "S"}}},
       "Concluído OK",
       "4",
       false,
       "GetDtFinEtapa",
       Conclusion::FromInspections},
      {"concluded_saved_again",
       {'4', "LTAGAIN", 120, false, {{'S', "SS"}}},
       nullptr,
       "4",
       false,
       "GetDtFinEtapa",
       Conclusion::FromInspections},
  };
  std::vector<std::string> numbers;
  for (const auto& c : cases) numbers.push_back(Plant(c.request));
  OpenList();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    // The spy is never emptied between the cases, so this count marks where the calls of the
    // present one begin.
    const size_t calls = spy_.Calls().size();
    ASSERT_TRUE(Pick(numbers[i]));
    ASSERT_TRUE(Robot().Click("sbtAlterar"));
    if (c.choice) Robot().Select("dbcSit", c.choice);
    else Robot().Type("dbeDesc", "Descrição revista");
    ASSERT_TRUE(Robot().Click("sbtGravar"));
    EXPECT_EQ(ListState(), db::TDataSetState::Browse);
    EXPECT_EQ(Stored(numbers[i], "IDSTATUSAUDI"), c.stored);
    const auto all = spy_.Calls();
    // An accepted change adds at least two calls, the save and then the step call, and they are
    // read from the end of the list. Asserting the size first also keeps the index below from
    // wrapping around on a short list.
    ASSERT_GE(all.size(), calls + 2);
    const auto& save = all[all.size() - 2];
    ASSERT_EQ(save.operation, "SetAuditoria");
    // Position 0 holds the delta, 7 the stock-transfer flag and 10 the request number. The flag is
    // false in all these cases: the request does not end as OK, comes from a production order, or
    // was already concluded. The case that sends true has a test of its own.
    EXPECT_EQ(save.args[7], Variant(c.transfer));
    EXPECT_EQ(save.args[10].AsString(), numbers[i]);
    const auto& step = all.back();
    // The call depends on the status saved: requests still open (1 and 2) use GetudDtFinEtapa,
    // while cancelled and concluded ones (3, 4 and 5) use GetDtFinEtapa.
    EXPECT_EQ(step.operation, c.stepOperation);
    EXPECT_EQ(Texts(step.args),
              (Strings{"0001", Current("NRORDPROD"), Current("NRSUBORDPROD"), Current("CDETAPAPROD")}));
    switch (c.conclusion) {
      case Conclusion::None: EXPECT_EQ(Stored(numbers[i], "DTFINREALAUD"), ""); break;
      case Conclusion::FromInspections:
        // The floor drops the time of day from the demo's today, minus 1 is the day before, and
        // 11.5 / 24 is 11:30. With 2.5 hours spent, the first inspection started at 09:00.
        EXPECT_NEAR(std::stod(Stored(numbers[i], "DTFINREALAUD")), std::floor(server::kDemoAnchorDay) - 1 + 11.5 / 24,
                    1e-6);
        EXPECT_DOUBLE_EQ(std::stod(Stored(numbers[i], "QTHRAUDIT")), 2.5);
        break;
      case Conclusion::Now:
        EXPECT_NEAR(std::stod(Stored(numbers[i], "DTFINREALAUD")), server::kDemoAnchorDay, 1e-6);
        EXPECT_EQ(Stored(numbers[i], "QTHRAUDIT"), "") << "no inspection started, no time spent";
        break;
    }
  }
  // Agrees with the false transfer flags: although each of these lots has a stock of 120, none of
  // the saves may move it.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MOVESTOQUE WHERE NRLOTEESTQ IN ('LTNOK', 'LTORD', 'LTAGAIN')"), "0");
  EXPECT_TRUE(Robot().Errors().empty());
}

// Closing the window with a change not yet saved asks, in Portuguese, whether to save, drop it or
// stay, and does what was answered; an empty list being inserted into is no exception. Each row:
// the list is empty, the answer, whether the description is left blank (so a save is refused), and
// whether the window closes and the request reaches the server.
TEST_F(Editing, ClosingWithAnUnsavedChangeAsksAndDoesWhatWasAnswered) {
  struct Case {
    const char* name;
    bool emptyList;
    ui::TModalResult answer;
    bool blank;
    bool closes;
    bool saved;
  } const cases[] = {
      {"insert_on_empty_list_dropped", true, ui::mrNo, false, true, false},
      {"insert_on_empty_list_kept_open", true, ui::mrCancel, false, false, false},
      {"edit_saved", false, ui::mrYes, false, true, true},
      {"edit_refused_by_its_checks_stays", false, ui::mrYes, true, false, false},
      {"edit_dropped", false, ui::mrNo, false, true, false},
  };
  const std::string number = Plant(PlantedRequest());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.emptyList) {
      Enter([](ui::TRobot& r) { ConfirmPeriod(r, "01/01/2030", "31/12/2030"); });
      ASSERT_TRUE(Window().cdsAuditoria.IsEmpty());
      ASSERT_TRUE(Robot().Click("sbtIncluir"));
    } else {
      OpenList();
      ASSERT_TRUE(Pick(number));
      ASSERT_TRUE(Robot().Click("sbtAlterar"));
    }
    const std::string typed = std::string("Fechando: ") + c.name;
    if (c.blank) Clear("dbeDesc");
    else ASSERT_TRUE(Robot().Type("dbeDesc", typed));
    const size_t shown = Robot().Messages().size();
    Robot().AnswerButton(c.answer);
    Robot().CloseForm();
    ASSERT_GT(Robot().Messages().size(), shown);
    EXPECT_EQ(Robot().Messages()[shown], "Há alterações não gravadas. Deseja gravá-las antes de fechar?");
    EXPECT_EQ(Robot().Messages().size(), shown + (c.blank ? 2 : 1)) << ::testing::PrintToString(Robot().Messages());
    EXPECT_EQ(Cli_MXT04400::frmPedidoInsp == nullptr, c.closes);
    EXPECT_EQ(Stored(number, "DSREFEAUDIT") == typed, c.saved);
    if (c.closes) continue;
    if (c.blank) EXPECT_EQ(Robot().LastMessage(), "Descrição deve ser informada.");
    else EXPECT_EQ(Robot().TextOf("dbeDesc"), typed);
    EXPECT_TRUE(Window().cdsAuditoria.Editing());
    Robot().Act([&] { Window().cdsAuditoria.Cancel(); });
    ASSERT_TRUE(Robot().CloseForm());
    ASSERT_EQ(Cli_MXT04400::frmPedidoInsp, nullptr);
  }
}

TEST_F(Editing, AConcludedOrProductionOrderRequestIsNotDeletedAndNothingIsShown) {
  // Two are concluded, one OK and one not OK. The third is still in progress and is protected only
  // by its production order.
  const std::string numbers[] = {Plant({'4', "", 0, false, {{'S', "S"}}}), Plant({'5', "", 0, false, {{'N', "N"}}}),
                                 Plant({'2', "LTOP", 0, true})};
  OpenList();
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(Pick(number));
    EXPECT_FALSE(Robot().IsEnabled("sbtExcluir"));
    // Reached by code, the deletion itself refuses without a word.
    Robot().Act([&] { Window().cdsAuditoria.Delete(); });
    EXPECT_EQ(Current("NRAUDITORIA"), number);
    EXPECT_EQ(Stored(number, "NRAUDITORIA"), number);
  }
  EXPECT_TRUE(Robot().Messages().empty());
  EXPECT_TRUE(Saves().empty());
}

TEST_F(Editing, ADeleteAnsweredYesIsSentAndAnsweredNoIsNot) {
  const std::string number = Plant({'2', "", 0, false, {{'P', "P"}}});
  OpenList();
  const int rows = Window().cdsAuditoria.RecordCount();
  ASSERT_TRUE(Pick(number));
  // The answer is queued before the click because the question is asked while the click is still
  // being handled.
  Robot().AnswerNo();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Robot().LastMessage(), "Confirma exclusão?");
  EXPECT_EQ(Current("NRAUDITORIA"), number);
  EXPECT_TRUE(Saves().empty());

  Robot().AnswerYes();
  ASSERT_TRUE(Robot().Click("sbtExcluir"));
  EXPECT_EQ(Window().cdsAuditoria.RecordCount(), rows - 1);
  EXPECT_FALSE(Window().cdsAuditoria.Locate("NRAUDITORIA", {Variant(number)}));
  ASSERT_EQ(Saves().size(), 1u);
  const db::VariantList sent = Saves()[0];
  // The delta alone says what is deleted, so the arguments after it stay blank and the transfer
  // flag is false. Even the request number in position 10 is empty here, unlike in a save.
  EXPECT_EQ(Texts(db::VariantList(sent.begin() + 1, sent.end())),
            (Strings{"", "", "", "", "", "", "False", "", "", "", ""}));
  EXPECT_EQ(Stored(number, "NRAUDITORIA"), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {number}), "0");
  // After the deletion the dataset stands on another request, and the time box must show that
  // one's time rather than keep the deleted one's.
  EXPECT_EQ(Robot().TextOf("medHora"),
            db::FormatDateTime("hh:nn", Window().cdsAuditoria.FieldByName("HORA").AsDateTime()));
  EXPECT_EQ(Window().cdsAuditoria.ChangeCount(), 0);
}

TEST_F(Editing, ConcludingOkALotWithoutOrderMovesItsStockAndReleasesTheLot) {
  const std::string number = Plant({'2', "LTCONC", 120, false, {{'S', "SS"}}});
  OpenList();
  ASSERT_TRUE(Pick(number));
  // What the inspection's save runs once its last inspection is concluded: the lot is released.
  Robot().Act([&] { Window().Verifica_Conclusao(); });
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTCONC'"), "A");

  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Select("dbcSit", "Concluído OK");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_TRUE(Robot().Errors().empty());
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "4");
  ASSERT_EQ(Saves().size(), 1u);
  const db::VariantList sent = Saves()[0];
  EXPECT_EQ(Texts(db::VariantList(sent.begin() + 1, sent.end())),
            (Strings{"0001", kOperator, product_, "LTCONC", " ", "Lanc.Ref. Conclusão de inspeção. Nr Pedido: ", "True",
                     "Almoxarifado de matéria prima / insumos não cadastrado para produto.",
                     "Almoxarifado de matéria prima / insumos para produção não cadastrado para o produto.", number,
                     "Não existe quantidade em estoque para o produto no almoxarifado %s. Transferência de estoque não "
                     "foi realizada."}));
  EXPECT_EQ(Value("SELECT QTESTOQUE FROM ESTOQUE WHERE NRLOTEESTQ = 'LTCONC' AND CDALMOXARIF = 'MP01'"), "0");
  EXPECT_EQ(Value("SELECT QTESTOQUE FROM ESTOQUE WHERE NRLOTEESTQ = 'LTCONC' AND CDALMOXARIF = 'PR01'"), "120");
  EXPECT_EQ(
      Value(
          "SELECT DSREFMOVESTQ || '|' || NRAUDITORIA || '|' || QTMOVESTQ FROM MOVESTOQUE WHERE NRLOTEESTQ = 'LTCONC'"),
      "Lanc.Ref. Conclusão de inspeção. Nr Pedido: " + number + "|" + number + "|120.0");
  EXPECT_EQ(Value("SELECT IDSITLOTE FROM LOTEESTQ WHERE NRLOTEESTQ = 'LTCONC'"), "A");
  // The person is told what moved, as the database holds it.
  const std::string tree = Value("SELECT CDARVPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_});
  const std::string name = Value("SELECT NMPRODUTO FROM PRODUTO WHERE CDPRODUTO = ?", {product_});
  EXPECT_EQ(Robot().LastMessage(), "Estoque transferido na conclusão do pedido " + number + ": produto " + tree +
                                       " - " + name +
                                       ", lote LTCONC.\n120 de MP01 - Almoxarifado de matéria-prima para PR01 - "
                                       "Almoxarifado de produção.");
}

TEST_F(Editing, ConcludingWithoutStockShowsTheWarehouseAndPutsTheRequestBack) {
  // The passed inspection satisfies the window's own checks, so the save is sent; with a stock of
  // 0 it is the server that refuses it.
  const std::string number = Plant({'2', "LTVAZIO", 0, false, {{'S', "S"}}});
  OpenList();
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Select("dbcSit", "Concluído OK");
  Robot().Click("sbtGravar");
  EXPECT_EQ(Robot().LastMessage(),
            "Não existe quantidade em estoque para o produto no almoxarifado MP01. Transferência de estoque não foi "
            "realizada.");
  // Unlike a check in the window, which leaves the dataset in Edit, a refusal by the server ends
  // the edit and restores the values read. Status and conclusion moment were both set for the
  // save, so both must go back.
  EXPECT_EQ(ListState(), db::TDataSetState::Browse);
  EXPECT_EQ(Current("IDSTATUSAUDI"), "2");
  EXPECT_EQ(Current("DTFINREALAUD"), "");
  EXPECT_EQ(Robot().TextOf("dbcSit"), "Em Andamento");
  EXPECT_EQ(Window().cdsAuditoria.ChangeCount(), 0);
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "2");
  EXPECT_EQ(Stored(number, "DTFINREALAUD"), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MOVESTOQUE WHERE NRLOTEESTQ = 'LTVAZIO'"), "0");
  EXPECT_EQ(Showavi::Depth(), 0) << "the wait animation is gone";
  // Calling back() on an empty list is undefined, so the list is checked first.
  EXPECT_FALSE(Names(spy_).empty());
  EXPECT_EQ(Names(spy_).back(), "SetAuditoria") << "no production-step call after a failed save";

  // Once the stock is there the same change goes through.
  Db().Execute(
      "INSERT INTO ESTOQUE (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE)"
      " VALUES ('0001', 'MP01', ?, 'LTVAZIO', ' ', 5)",
      {product_});
  // The second try runs in the same window without refreshing the list. It works only because the
  // failed save left no pending change in the dataset and nothing half-written on the server.
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Select("dbcSit", "Concluído OK");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(Stored(number, "IDSTATUSAUDI"), "4");
  EXPECT_EQ(Value("SELECT SUM(QTMOVESTQ) FROM MOVESTOQUE WHERE NRLOTEESTQ = 'LTVAZIO'"), "5");
}

TEST_F(Editing, AForecastClearedOnScreenIsClearedOnTheServer) {
  const std::string number = Plant({'2'});
  // Two days after the demo's today, at 17:00: 17.0 / 24 is the fraction of the day.
  Db().Execute("UPDATE AUDITORIA SET DTFINPREVAUD = ? WHERE NRAUDITORIA = ?",
               {std::floor(server::kDemoAnchorDay) + 2 + 17.0 / 24, number});
  OpenList();
  ASSERT_TRUE(Pick(number));
  EXPECT_EQ(Robot().TextOf("medHoraPrev"), "17:00");
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  // Date and time have to be cleared together, as either one left alone is refused by the forecast
  // checks. The save must then send an explicit null; a field merely left out of the change would
  // keep its old value in the database.
  Clear("dbdDataPrev");
  Clear("medHoraPrev");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  EXPECT_EQ(Stored(number, "DTFINPREVAUD"), "");
  EXPECT_TRUE(Window().cdsAuditoria.FieldByName("DTFINPREVAUD").IsNull());
}

TEST_F(Editing, ANewRequestWhoseNumberCannotBeHadIsNotSent) {
  // Registering under the same name replaces the spied operation, so the spy no longer sees this
  // call. SetAuditoria is still wrapped, which keeps the check that nothing was saved meaningful.
  Server().Server().Operations().Register(
      "GetPrxAuditoria", "v",
      [](server::CallContext&, server::Args&) -> Variant {
        throw db::EDatabaseError("Os números de pedido da filial 0001 se esgotaram.");
      },
      server::Access::Write);
  OpenList();
  ASSERT_TRUE(Robot().Click("sbtIncluir"));
  Robot().Type("dbeProduto", Value("SELECT CDARVPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_}));
  Robot().Type("dbeDesc", "Sem número");
  Robot().Click("sbtGravar");
  EXPECT_EQ(Robot().LastMessage(), "Os números de pedido da filial 0001 se esgotaram.");
  // The new request stays open with what was typed, and without a number, so the person can try
  // again.
  EXPECT_EQ(ListState(), db::TDataSetState::Insert);
  EXPECT_EQ(Current("NRAUDITORIA"), "");
  EXPECT_TRUE(Saves().empty());
}

TEST_F(Editing, ADeleteTheServerRefusesBringsTheRequestBack) {
  const std::string number = Plant({'2'});
  OpenList();
  const int rows = Window().cdsAuditoria.RecordCount();
  ASSERT_TRUE(Pick(number));
  // The row changes behind the window's back after the list was loaded, so the values the window
  // read no longer match when it asks for the deletion.
  Db().Execute("UPDATE AUDITORIA SET DSREFEAUDIT = 'Mudado por outro' WHERE NRAUDITORIA = ?", {number});
  Robot().AnswerYes();
  Robot().Click("sbtExcluir");
  EXPECT_EQ(Robot().LastMessage(),
            "O pedido " + number + " foi alterado por outro usuário. Atualize a lista e tente de novo.");
  // The row had already left the dataset when the server refused, so it has to be put back, and no
  // deletion may stay pending to go out with a later save.
  EXPECT_EQ(Window().cdsAuditoria.RecordCount(), rows);
  EXPECT_TRUE(Window().cdsAuditoria.Locate("NRAUDITORIA", {Variant(number)}));
  EXPECT_EQ(Window().cdsAuditoria.ChangeCount(), 0);
  EXPECT_EQ(Stored(number, "NRAUDITORIA"), number);
}

// Another user saves the same request between this window's load and its save.
TEST_F(Editing, AStaleSaveIsRefusedAndLosesNothingOfTheOtherUsersSave) {
  const std::string number = Plant({'2'});
  OpenList();
  ASSERT_TRUE(Pick(number));

  // Plays the other user's window by hand. The row as stored now is loaded as the original, and
  // editing and posting it yields a delta with both the old and the new text. The three columns
  // are enough: branch and number identify the request, and the description is what changes.
  db::TClientDataSet other("outro");
  other.AddField("CDFILIAL", db::TFieldType::String, 4);
  other.AddField("NRAUDITORIA", db::TFieldType::String, 10);
  other.AddField("DSREFEAUDIT", db::TFieldType::String, 60);
  db::DataPacket read;
  read.fields = other.FieldDefs();
  read.rows = {{Variant("0001"), Variant(number), Variant(Stored(number, "DSREFEAUDIT"))}};
  other.SetData(read);
  other.Edit();
  other.FieldByName("DSREFEAUDIT").SetAsString("Alterado pelo outro usuário");
  other.Post();
  lib::TNetConnection second;
  second.Port = Server().Port();
  ASSERT_FALSE(second.Login("0001", "000000000002", servertest::kTestPassword).IsError());
  const db::Variant blank{std::string()};
  // After the delta come the branch and the operator; the false is the transfer flag, and the
  // number takes the same position as in the window's own saves.
  const lib::TServerResult first = second.AppServer().Call("SetAuditoria", other.Delta(), "0001", "000000000002", blank,
                                                           blank, blank, blank, false, blank, blank, number, blank);
  ASSERT_FALSE(first.IsError()) << first.ErrorMessage();

  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Type("dbeDesc", "Alterado nesta janela");
  Robot().Click("sbtGravar");
  EXPECT_EQ(Robot().LastMessage(),
            "O pedido " + number + " foi alterado por outro usuário. Atualize a lista e tente de novo.");
  EXPECT_EQ(Stored(number, "DSREFEAUDIT"), "Alterado pelo outro usuário");
  EXPECT_EQ(ListState(), db::TDataSetState::Browse);
  EXPECT_EQ(Current("DSREFEAUDIT"), "Pedido plantado para teste") << "the window is back to what it read";
  EXPECT_EQ(Window().cdsAuditoria.ChangeCount(), 0);

  // The refused save restored only what this window had read earlier. The other user's text
  // appears once the list is read again, and from then on a new edit would start from the current
  // row.
  ASSERT_TRUE(Robot().Click("sbtVerificar"));
  EXPECT_EQ(Current("DSREFEAUDIT"), "Alterado pelo outro usuário");
}

TEST_F(Editing, ScrollingLoadsTheItemsTabAndShowsTheProductCodes) {
  // Each letter in the second part stands for one item, so these two inspections have 2 and 1
  // items. Finding 2 rather than 3 on the tab shows that the items are limited to the selected
  // inspection.
  const std::string with = Plant({'2', "", 0, false, {{'S', "SS"}, {'P', "P"}}});
  const std::string without = Plant({'1'});
  OpenList();
  ASSERT_TRUE(Pick(with));
  EXPECT_EQ(Robot().TextOf("edtEan"), Value("SELECT CDEANPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_}));
  EXPECT_EQ(Robot().TextOf("edtDun"), Value("SELECT CDDUNPROD FROM PRODUTO WHERE CDPRODUTO = ?", {product_}));
  EXPECT_EQ(Robot().TextOf("medHora"), "08:00");

  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  EXPECT_EQ(Window().cdsInspecAudit.RecordCount(), 2);
  EXPECT_EQ(Window().cdsItemInsAudit.RecordCount(), 2) << "the items of the first inspection";
  EXPECT_EQ(Window().cdsItemInsAudit.FieldByName("NRINSPECAUDI").AsString(), "001");

  ASSERT_TRUE(Robot().ChooseTab("tshPadrao"));
  // Moving to a request without inspections must empty both datasets; rows left over from the
  // previous request would otherwise be shown as this one's.
  ASSERT_TRUE(Pick(without));
  ASSERT_TRUE(Robot().ChooseTab("tshItemAna"));
  EXPECT_TRUE(Window().cdsInspecAudit.IsEmpty());
  EXPECT_TRUE(Window().cdsItemInsAudit.IsEmpty());
  EXPECT_TRUE(Robot().Errors().empty());
}

}  // namespace
}  // namespace moduletest
