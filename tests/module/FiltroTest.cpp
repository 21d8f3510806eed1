#include <gtest/gtest.h>

#include <algorithm>

#include "ModuleFixture.h"

namespace moduletest {
namespace {

using db::Variant;
using Strings = std::vector<std::string>;

class Filtro : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // The spy wraps the operation once the base fixture has set up the server, and before any test
    // enters the module, so the first fetch is already recorded.
    spy_.Wrap(Server().Server().Operations(), "GetAuditoria");
  }
  // The arguments of the last GetAuditoria call the server received.
  db::VariantList LastArguments() const {
    auto calls = spy_.Calls();
    // With no call recorded this gives an empty list, so the size check in the calling test fails
    // cleanly instead of reading the back of an empty vector.
    return calls.empty() ? db::VariantList{} : calls.back().args;
  }
  ServerSpy spy_;
};

struct CheckCase {
  const char* name;
  std::function<void(ui::TRobot&)> fill;  // the person's choices before confirming
  const char* message;                    // what the confirmation shows
  const char* focus;                      // where the focus is afterwards
};

// Every check of the confirmation: its message, its focus, the dialog left open and nothing sent.
TEST_F(Filtro, EachCheckOfTheConfirmationStopsWithItsMessageAndFocus) {
  auto period = [](ui::TRobot& r) {
    r.Type("depIni", "01/03/2025");
    r.Type("depFim", "31/03/2025");
  };
  const CheckCase cases[] = {
      {"only_the_initial_product",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medIni", "1");
       },
       "Intervalo final do produto deve ser informado.", "medFim"},
      {"only_the_final_product",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medFim", "1");
       },
       "Intervalo inicial  do produto deve ser informado.", "medIni"},
      {"initial_after_final",
       [&](ui::TRobot& r) {
         period(r);
         r.Type("medIni", "2");
         r.Type("medFim", "1");
       },
       "Intervalo inicial deve ser menor ou igual ao intervalo final.", "medIni"},
      {"no_initial_date", [](ui::TRobot& r) { r.Type("depFim", "31/03/2025"); }, "Período inicial deve ser informado.",
       "depIni"},
      {"initial_date_not_a_date",
       [](ui::TRobot& r) {
         r.Type("depFim", "31/03/2025");
         // A complete date that the calendar lacks, so it passes the check for a missing date and
         // fails the one for a valid date.
         r.Type("depIni", "31/02/2025");
       },
       "'31/02/2025' não é uma data válida", "depIni"},
      {"no_final_date", [](ui::TRobot& r) { r.Type("depIni", "01/03/2025"); }, "Período final deve ser informado.",
       "depFim"},
      {"final_date_not_a_date",
       [](ui::TRobot& r) {
         r.Type("depIni", "01/03/2025");
         // One digit leaves the mask partly filled, as "3 /  /    ". That counts as an invalid
         // date, while an untouched mask counts as a missing one.
         r.Type("depFim", "3");
       },
       "'3 /  /    ' não é uma data válida", "depFim"},
      {"final_date_before_initial",
       [](ui::TRobot& r) {
         r.Type("depIni", "02/03/2025");
         r.Type("depFim", "01/03/2025");
       },
       "Período inicial deve ser menor ou igual ao período final.", "depIni"},
      {"op_list_without_selection",
       [&](ui::TRobot& r) {
         period(r);
         r.Click("rbtLOP");
       },
       "Ordem de produção deve ser informado.", "btpOP"},
      // The order choice is not restored on reopening, so it is put back to "Todos" first.
      {"sector_list_without_selection",
       [&](ui::TRobot& r) {
         period(r);
         r.Click("rbtTOP");
         r.Click("rbtListaSetor");
       },
       "Setor deve ser informado.", "btpSetor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set inside the handler and tested after it. A failed ASSERT there leaves just the lambda, so
    // this stays false and the case still fails below.
    bool open = false;
    Enter([&](ui::TRobot& r) {
      c.fill(r);
      // Messages pile up over the cases, so the count is compared with the one just before the
      // click: exactly one new message, with no second check firing after the first.
      const size_t before = r.Messages().size();
      r.Click("sbtConfirma");
      ASSERT_EQ(r.Messages().size(), before + 1);
      EXPECT_EQ(r.LastMessage(), c.message);
      EXPECT_EQ(r.FocusedName(), c.focus);
      // Read before the cancel, which ends the dialog whatever the confirmation did.
      open = r.Form().Visible() && !r.Form().ModalDone();
      r.Click("sbtCancela");
    });
    EXPECT_TRUE(open);
  }
  EXPECT_TRUE(spy_.Calls().empty()) << "no refused confirmation reached the server";
}

TEST_F(Filtro, EqualDatesAreAccepted) {
  // The boundary of the period check: the initial date may equal the final one, and the
  // confirmation then makes a single call and closes the dialog.
  Enter([](ui::TRobot& r) { ConfirmPeriod(r, "10/03/2025", "10/03/2025"); });
  EXPECT_EQ(spy_.Calls().size(), 1u);
  EXPECT_FALSE(Filter().Visible());
}

// Enter in the dialog confirms it, from a date just typed as well; Escape cancels it.
TEST_F(Filtro, EnterConfirmsAndEscapeCancels) {
  Enter([](ui::TRobot& r) {
    r.Type("depIni", "10/03/2025");
    r.Type("depFim", "10/03/2025");
    r.Press(ui::VK_RETURN);
  });
  EXPECT_EQ(spy_.Calls().size(), 1u);
  EXPECT_FALSE(Filter().Visible());
  EXPECT_EQ(Filter().dtArgFim, db::EncodeDate(2025, 3, 10));

  Enter([](ui::TRobot& r) {
    r.Type("depFim", "11/03/2025");
    r.Press(ui::VK_ESCAPE);
  });
  EXPECT_EQ(spy_.Calls().size(), 1u) << "nothing was asked of the server";
  EXPECT_FALSE(Filter().Visible());
  EXPECT_EQ(Filter().dtArgFim, db::EncodeDate(2025, 3, 10));
}

// The twelve request-list arguments for one set of choices, as the server receives them.
TEST_F(Filtro, TheServerReceivesTheCriteriaInTheirFixedForms) {
  Enter([](ui::TRobot& r) {
    r.Type("medIni", "1");
    r.Type("medFim", "201");
    r.Click("chbPendente");   // off
    r.Click("chbAndamento");  // off
    r.Click("chbNaoOK");      // on: only "Concluído Não OK"
    r.Click("chbMatEmbalagem");
    r.Click("chbMatPrima");
    r.Click("rbtListaSetor");
    r.AnswerSelection({"0007", "0003"});
    r.Click("btpSetor");
    ConfirmPeriod(r, "01/03/2025", "31/03/2025");
  });
  const db::VariantList args = LastArguments();
  ASSERT_EQ(args.size(), 13u);
  // Index 0 is the branch and 1 to 10 are texts. A "T" stands in the slot after a criterion left
  // open: no orders picked gives "" then "T", while the picked sectors give their list then "".
  // The sectors arrive sorted although 0007 was answered first. The final product 201 is filled
  // with z to ten characters, so as text it sorts after the codes that begin with 201.
  const Strings texts = {"0001", "", "T", "_M_E", "", "'0003','0007'", "", "_5", "1", "201zzzzzzz", ""};
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(args[i].AsString(), texts[i]) << "argument " << i + 1;
  // The two dates close the list and travel as day numbers, not as text.
  EXPECT_EQ(args[11].AsFloat(), db::EncodeDate(2025, 3, 1));
  EXPECT_EQ(args[12].AsFloat(), db::EncodeDate(2025, 3, 31));
  EXPECT_EQ(Cli_MXT04401::stSituacao, "_5");
  EXPECT_EQ(Cli_MXT04401::stProcesso, "_M_E");
}

TEST_F(Filtro, DefaultsAndAListOfOrdersTravelAsTheyStand) {
  Enter([](ui::TRobot& r) {
    r.Click("rbtLOP");
    r.AnswerSelection({"000102"});
    r.Click("btpOP");
    ConfirmPeriod(r);
  });
  const db::VariantList args = LastArguments();
  ASSERT_EQ(args.size(), 13u);
  // The mirror of the previous test: the order list is given, so its "T" slot is empty, while
  // process, sector and product are open and carry "T". The status has no such slot; its two
  // default boxes give "_1_2".
  const Strings texts = {"0001", "'000102'", "", "", "T", "", "T", "_1_2", "", "", "T"};
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(args[i].AsString(), texts[i]) << "argument " << i + 1;
  const auto& shown = Robot().Dialogs().Shown();
  // Picks the selection dialog out of everything shown so far, so the check does not depend on its
  // place among the records.
  auto list = std::find_if(shown.begin(), shown.end(),
                           [](const ui::TDialogRecord& d) { return d.kind == ui::TDialogKind::ListSelection; });
  ASSERT_NE(list, shown.end());
  EXPECT_EQ(list->text, "✓|Ordem de Produção|Produto") << "the selection mark's column shows a mark, not a field name";
  for (int row = 0; row < Window().cdsAuditoria.RecordCount(); ++row) {
    std::string op;
    // WithDisplayRow makes the row current just for the callback, so the value has to be copied
    // out inside it.
    Window().cdsAuditoria.WithDisplayRow(row, [&] { op = Window().cdsAuditoria.FieldByName("NRORDPROD").AsString(); });
    EXPECT_EQ(op, "000102");
  }
}

TEST_F(Filtro, ARefreshBeforeAnyConfirmationSendsEmptyTextsAndZeroDates) {
  Enter([](ui::TRobot& r) { r.Click("sbtCancela"); });
  EXPECT_TRUE(spy_.Calls().empty());
  // The refresh sends the criteria as the unit holds them, and nothing has filled them yet because
  // the dialog was cancelled.
  Robot().Click("sbtVerificar");
  const db::VariantList args = LastArguments();
  ASSERT_EQ(args.size(), 13u);
  // Starts at 1 because the branch is sent even now. The "T" slots are empty as well, unlike after
  // a confirmation with nothing chosen.
  for (size_t i = 1; i < 11; ++i) EXPECT_EQ(args[i], Variant("")) << "argument " << i + 1;
  EXPECT_EQ(args[11].AsFloat(), 0);
  EXPECT_EQ(args[12].AsFloat(), 0);
  EXPECT_TRUE(Window().cdsAuditoria.IsEmpty());
}

TEST_F(Filtro, ReopeningBringsBackTheLastConfirmedChoicesAndTheOrderRadioKeepsItsPlace) {
  // The first opening confirms and so stores a state, the second changes it and closes, and the
  // third must show the first one's values.
  Enter([](ui::TRobot& r) {
    r.Type("medIni", "1");
    r.Type("medFim", "1");
    r.Click("chbOK");
    r.Click("rbtListaSetor");
    r.AnswerSelection({"0007"});
    r.Click("btpSetor");
    ConfirmPeriod(r, "01/02/2025", "28/02/2025");
  });
  Enter([](ui::TRobot& r) {  // changed, then closed without confirming
    r.Click("chbOK");
    r.Click("chbCancelado");
    r.Click("rbtTodosSetor");
    r.Click("rbtLOP");
    r.Type("depIni", "05/02/2025");
    r.Type("medFim", "2");
    r.CloseForm();
  });
  // The radio acts on the shared variable at once, confirmed or not. The '0007' seen in the next
  // opening therefore comes from the stored state, not from a value that was never touched.
  EXPECT_TRUE(Cli_MXT04401::stSetor.empty()) << "choosing Todos emptied the selection";
  Enter([](ui::TRobot& r) {
    EXPECT_TRUE(r.IsChecked("chbOK"));
    EXPECT_FALSE(r.IsChecked("chbCancelado"));
    EXPECT_TRUE(r.IsChecked("chbPendente"));
    EXPECT_TRUE(r.IsChecked("rbtListaSetor"));
    EXPECT_TRUE(r.IsEnabled("btpSetor"));
    EXPECT_EQ(Cli_MXT04401::stSetor, "'0007'");
    // Set in the second opening, which was not confirmed, and yet still there.
    EXPECT_TRUE(r.IsChecked("rbtLOP")) << "the order choice is not part of the saved state";
    EXPECT_EQ(r.TextOf("depIni"), "01/02/2025");
    EXPECT_EQ(r.TextOf("depFim"), "28/02/2025");
    // Just the first character is compared, as the rest of the masked text is not the point here:
    // it tells the confirmed 1 from the abandoned 2.
    EXPECT_EQ(r.TextOf("medFim").substr(0, 1), "1");
    r.CloseForm();
  });
}

TEST_F(Filtro, CancellingTheFirstShowingAndReopeningShowsTheZeroedState) {
  Enter([](ui::TRobot& r) {
    EXPECT_TRUE(r.IsChecked("chbPendente")) << "at creation the first two status boxes are checked";
    r.Click("sbtCancela");
  });
  // Reopening loads the stored state, and no confirmation has written one, so the boxes come up
  // off where creation had checked two of them.
  Enter([](ui::TRobot& r) {
    for (const char* box : {"chbPendente", "chbAndamento", "chbCancelado", "chbOK", "chbNaoOK", "chbMatPrima",
                            "chbProdProc", "chbProdAcabado", "chbMatEmbalagem"})
      EXPECT_FALSE(r.IsChecked(box)) << box;
    EXPECT_TRUE(r.IsChecked("rbtTodosSetor"));
    EXPECT_EQ(r.TextOf("depIni"), "  /  /    ");
    r.CloseForm();
  });
}

TEST_F(Filtro, ProductEndsShowTheirNamesAndTheLookupFillsThem) {
  Enter([](ui::TRobot& r) {
    r.Type("medIni", "1010010001");
    // Leaving the field is what looks the name up, so the name is read after the Tab.
    r.Tab();
    EXPECT_EQ(r.TextOf("edtProdIni"), "Farinha de trigo especial tipo 1");
    r.Type("medIni", "99");
    r.Tab();
    EXPECT_EQ(r.TextOf("edtProdIni"), "") << "a code of no product is no error";
    // The index counts from zero. The pick fills both the code and the name of the final end, with
    // no Tab needed.
    r.AnswerPick(4);  // the fifth product of the list, ordered by code
    r.Click("BtnPesquisa2");
    EXPECT_EQ(r.TextOf("edtProdFin"), "Farinha de trigo integral");
    EXPECT_EQ(r.TextOf("medFim"), "1010010002");
    r.CloseForm();
  });
}

TEST_F(Filtro, F9OnAListRadioOpensItsSelectionAndTheOrderSelectionSurvivesTodos) {
  Enter([](ui::TRobot& r) {
    r.Click("rbtListaSetor");
    r.AnswerSelection({"0005"});
    // F9 goes to the focused control, and the click on the radio has just put the focus there.
    r.Press(ui::VK_F9);
    EXPECT_EQ(Cli_MXT04401::stSetor, "'0005'");
    r.Click("rbtLOP");
    r.AnswerSelection({"000103"});
    r.Press(ui::VK_F9);
    r.Click("rbtTOP");
    EXPECT_FALSE(r.IsEnabled("btpOP"));
    r.Click("rbtLOP");
    EXPECT_TRUE(r.IsEnabled("btpOP"));
    EXPECT_EQ(Cli_MXT04401::stOP, "'000103'") << "switching the order choice keeps its selection";
    r.Click("rbtTodosSetor");
    EXPECT_EQ(Cli_MXT04401::stSetor, "") << "switching the sector choice to Todos empties it";
    r.CloseForm();
  });
  // Fails if a queued answer was left over, which proves that each F9 really opened its selection
  // dialog.
  Robot().CheckAllUsed();
}

TEST_F(Filtro, AFailedListFetchKeepsTheDialogOpenAndUnsaved) {
  // Registering under the same name replaces the real operation, so the confirmation passes its
  // own checks and fails in the server call.
  Server().Server().Operations().Register(
      "GetAuditoria", "vvvvvvvvvvvvv",
      [](server::CallContext&, server::Args&) -> db::Variant { throw db::EDatabaseError("Falha ao ler os pedidos."); });
  Enter([](ui::TRobot& r) {
    ConfirmPeriod(r);
    EXPECT_EQ(r.LastMessage(), "Falha ao ler os pedidos.");
    // The wait animation has to end on the error path too, before the person can go on with the
    // open dialog.
    EXPECT_FALSE(Showavi::Showing());
    EXPECT_FALSE(r.Form().ModalDone());
    r.Click("sbtCancela");
  });
  // Zero is the value from before any confirmation, so the state is stored after the fetch
  // succeeds and not before it.
  EXPECT_EQ(Filter().Filtro.Dados.dtPerIni, 0) << "the saved state was not updated";
}

}  // namespace
}  // namespace moduletest
