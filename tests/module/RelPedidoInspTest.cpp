/*
 * Checks the report dialog's own behaviour: its opening state, its refusals, the parameters it
 * hands to the query and its product lookup. Criteria are entered through the robot inside
 * InDialog, and the fixture's spy appends the parameters of each query run to queried_, where
 * Param reads the latest. A refused action must therefore leave queried_ empty, and an accepted
 * preview must add exactly one entry. The table-driven tests open a new dialog for each case, so
 * one case's criteria do not carry into the next.
 */
#include <gtest/gtest.h>

#include "RelPedidoInspFixture.h"
#include "platform/db/DateTime.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class RelPedidoInsp : public RelPedidoInspFixture {
 protected:
  // Previews the chosen report and closes the preview.
  static void Preview(ui::TRobot& r) {
    // Registered before the click because the preview is modal and has to be closed from within.
    r.WhenModal("frmReportPreview", [](ui::TRobot& p) { p.Click("sbtFechar"); });
    r.Click("sbtPreview");
  }
};

TEST_F(RelPedidoInsp, OpensWithItsDefaultsAndTheShippedReportsOfItsFamily) {
  InDialog([](ui::TRobot& r, TfrmRelPedidoInsp& d) {
    EXPECT_EQ(r.TextOf("lblCodTela"), "MXT04402");
    EXPECT_EQ(d.cbbReportNames.Items(), (Strings{"Pedidos de Inspeção por Setor", "Resultados das Inspeções"}));
    EXPECT_EQ(d.cbbReportNames.ItemIndex(), 0);
    EXPECT_TRUE(r.IsChecked("rbtTodosSetor"));
    EXPECT_FALSE(r.IsEnabled("btpSetor"));
    EXPECT_TRUE(r.IsChecked("chbPendente"));
    EXPECT_TRUE(r.IsChecked("chbAndamento"));
    for (const char* off : {"chbOK", "chbNaoOK", "chbCancelado"}) EXPECT_FALSE(r.IsChecked(off)) << off;
    EXPECT_EQ(d.medProdIni.EditMask(), Zelmora::DBPict(Zelmora::kTipoProduto));
    EXPECT_FALSE(r.IsEnabled("edtProdIni"));
    // The tab order: the report list, then product, period, sector and status groups.
    Strings order;
    d.cbbReportNames.SetFocus();
    // There are eleven stops, so the twelfth Tab shows the order wrapping round to the first
    // product. The disabled btpSetor and edtProdIni are passed over, and of the sector options
    // only the checked one is a stop.
    for (int i = 0; i < 12; ++i) {
      r.Tab();
      order.push_back(r.FocusedName());
    }
    EXPECT_EQ(order, (Strings{"medProdIni", "medProdFin", "depIni", "depFim", "rbtTodosSetor", "chbPendente",
                              "chbAndamento", "chbOK", "chbNaoOK", "chbCancelado", "cbbReportNames", "medProdIni"}));
  });
}

// One row of the refusal table. Each fill breaks a single rule and leaves the other criteria
// valid, so the message can come only from the check named.
struct ValidaCase {
  const char* name;
  std::function<void(ui::TRobot&)> fill;  // the person's criteria before the preview
  const char* message;                    // what the preview shows instead of running
  const char* focus;                      // where the focus is afterwards
};

// Every check of Valida: its message and its focus, the dialog open and no query run.
TEST_F(RelPedidoInsp, EachCheckStopsTheActionWithItsMessageAndFocus) {
  // The blank date cases fill just the other end of the period, which also shows that neither date
  // has a default. Their message quotes the empty edit mask, slashes included.
  const ValidaCase cases[] = {
      {"initial_date_not_a_date", [](ui::TRobot& r) { Period(r, "31/02/2025"); }, "31/02/2025 não é uma data válida.",
       "depIni"},
      {"blank_initial_date", [](ui::TRobot& r) { r.Type("depFim", "31/12/2025"); }, "  /  /     não é uma data válida.",
       "depIni"},
      {"blank_final_date", [](ui::TRobot& r) { r.Type("depIni", "01/01/2025"); }, "  /  /     não é uma data válida.",
       "depFim"},
      {"only_the_initial_product",
       [](ui::TRobot& r) {
         Period(r);
         r.Type("medProdIni", "1");
       },
       "Produto final deve ser informado.", "medProdFin"},
      {"only_the_final_product",
       [](ui::TRobot& r) {
         Period(r);
         r.Type("medProdFin", "1");
       },
       "Produto inicial deve ser informado.", "medProdIni"},
      {"initial_product_after_final",
       [](ui::TRobot& r) {
         Period(r);
         r.Type("medProdIni", "2");
         r.Type("medProdFin", "1");
       },
       "Produto inicial deve ser menor ou igual ao produto final.", "medProdIni"},
      {"start_after_end", [](ui::TRobot& r) { Period(r, "02/03/2025", "01/03/2025"); },
       "Período inicial deve ser menor ou igual ao período final.", "depIni"},
      {"sector_list_without_sectors",
       [](ui::TRobot& r) {
         Period(r);
         r.Click("rbtListaSetor");
       },
       "Setor deve ser informado.", "btpSetor"},
      {"no_status",
       [](ui::TRobot& r) {
         Period(r);
         r.Click("chbPendente");
         r.Click("chbAndamento");
       },
       "Situação deve ser informada.", "chbAndamento"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
      c.fill(r);
      // Messages pile up in the robot over all cases, so a refusal is recognised by the count
      // growing by exactly one.
      const size_t before = r.Messages().size();
      // Clicked directly instead of through Preview, as no preview window is expected and no
      // handler should wait for one.
      r.Click("sbtPreview");
      ASSERT_EQ(r.Messages().size(), before + 1);
      EXPECT_EQ(r.LastMessage(), c.message);
      EXPECT_EQ(r.FocusedName(), c.focus);
      EXPECT_EQ(r.Form().Name(), "frmRelPedidoInsp") << "the dialog stays, no preview";
    });
  }
  EXPECT_TRUE(queried_.empty()) << "no refused action ran the report's query";
}

// A period of one day is the boundary of the check that the start is not after the end. Both
// parameters must be the same whole day number, typed as DateTime.
TEST_F(RelPedidoInsp, EqualDatesPassAndReachTheQueryWithoutTimeOfDay) {
  InDialog([](ui::TRobot& r, TfrmRelPedidoInsp&) {
    Period(r, "10/03/2025", "10/03/2025");
    Preview(r);
  });
  ASSERT_EQ(queried_.size(), 1u);
  EXPECT_EQ(Param("P_DTINI").Type(), db::VarType::DateTime);
  EXPECT_EQ(Param("P_DTINI").AsFloat(), db::EncodeDate(2025, 3, 10));
  EXPECT_EQ(Param("P_DTFIM").AsFloat(), db::EncodeDate(2025, 3, 10)) << "nothing added to reach the end of the day";
  EXPECT_EQ(Param("P_CDFILIAL").AsString(), "0001");
}

// One row of the parameter table: the criteria typed and the single parameter checked for them.
// Criteria with several effects take several rows.
struct ParamCase {
  const char* name;
  std::function<void(ui::TRobot&)> fill;  // criteria besides the period
  const char* parameter;
  const char* value;  // as the report's query receives it
};

// Blank product ends are passed as "T" in P_TDPRODUTO with empty limits. A short final code is
// filled with z to ten characters: "1010" becomes "1010zzzzzz", and since z sorts after the digits
// the range also takes in longer codes such as 1010010001. Statuses arrive as ascending codes,
// each followed by an underscore.
TEST_F(RelPedidoInsp, TheQueryReceivesTheParametersOfTheCriteria) {
  const ParamCase cases[] = {
      {"both_product_ends_blank_all_products", [](ui::TRobot&) {}, "P_TDPRODUTO", "T"},
      {"both_product_ends_blank_no_start", [](ui::TRobot&) {}, "P_INICIO", ""},
      {"both_product_ends_blank_no_end", [](ui::TRobot&) {}, "P_FIM", ""},
      {"a_range_is_not_all_products",
       [](ui::TRobot& r) {
         r.Type("medProdIni", "1010");
         r.Type("medProdFin", "1010");
       },
       "P_TDPRODUTO", ""},
      {"a_range_starts_at_its_initial_code",
       [](ui::TRobot& r) {
         r.Type("medProdIni", "1");
         r.Type("medProdFin", "1010");
       },
       "P_INICIO", "1"},
      {"final_code_of_four_is_padded",
       [](ui::TRobot& r) {
         r.Type("medProdIni", "1010");
         r.Type("medProdFin", "1010");
       },
       "P_FIM", "1010zzzzzz"},
      {"final_code_of_ten_is_kept",
       [](ui::TRobot& r) {
         r.Type("medProdIni", "1010010001");
         r.Type("medProdFin", "1010010001");
       },
       "P_FIM", "1010010001"},
      {"all_sectors", [](ui::TRobot&) {}, "P_CDSETEXECAUD", "T"},
      {"a_sector_list",
       [](ui::TRobot& r) {
         r.Click("rbtListaSetor");
         // The selection is queued first because the next click opens the window that consumes it.
         r.AnswerSelection({"0007", "0008"});
         r.Click("btpSetor");
       },
       "P_CDSETEXECAUD", "'0007','0008'"},
      {"f9_on_list_picks_sectors",
       [](ui::TRobot& r) {
         r.Click("rbtListaSetor");
         r.AnswerSelection({"0001"});
         r.Press(ui::VK_F9);
       },
       "P_CDSETEXECAUD", "'0001'"},
      {"todos_forgets_the_picked_sectors",
       [](ui::TRobot& r) {
         r.Click("rbtListaSetor");
         r.AnswerSelection({"0007"});
         r.Click("btpSetor");
         r.Click("rbtTodosSetor");
       },
       "P_CDSETEXECAUD", "T"},
      {"default_statuses", [](ui::TRobot&) {}, "P_IDSTATUSAUDI", "1_2_"},
      {"cancelled_and_not_ok_only",
       [](ui::TRobot& r) {
         // Unticks the two defaults, then ticks not OK before cancelled; the expected "3_5_" shows
         // that click order does not matter.
         r.Click("chbPendente");
         r.Click("chbAndamento");
         r.Click("chbNaoOK");
         r.Click("chbCancelado");
       },
       "P_IDSTATUSAUDI", "3_5_"},
      {"every_status",
       [](ui::TRobot& r) {
         r.Click("chbOK");
         r.Click("chbNaoOK");
         r.Click("chbCancelado");
       },
       "P_IDSTATUSAUDI", "1_2_3_4_5_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, earlier cases would still be counted and the check for exactly one run would
    // fail from the second case on.
    queried_.clear();
    InDialog([&](ui::TRobot& r, TfrmRelPedidoInsp&) {
      Period(r);
      c.fill(r);
      Preview(r);
    });
    ASSERT_EQ(queried_.size(), 1u);
    EXPECT_EQ(Param(c.parameter).AsString(), c.value);
  }
  // stSetor is static and outlives a dialog, so sectors picked in one case could otherwise reach
  // the following ones.
  EXPECT_TRUE(Cli_MXT04402::stSetor.empty()) << "every dialog starts without sectors";
}

TEST_F(RelPedidoInsp, ProductEndsShowTheirNamesAndTheLookupOffersEveryProduct) {
  InDialog([](ui::TRobot& r, TfrmRelPedidoInsp& d) {
    r.Type("medProdIni", "1010010001");
    r.Leave();
    EXPECT_FALSE(r.TextOf("edtProdIni").empty());
    // The name found for the previous code must disappear, so that an unknown code is not shown
    // beside another product's name.
    r.Type("medProdIni", "9999999999");
    r.Leave();
    EXPECT_EQ(r.TextOf("edtProdIni"), "") << "an unknown code is no error";
    r.AnswerPick(0);
    r.Click("BtnPesquisa2");
    EXPECT_FALSE(r.TextOf("medProdFin").empty());
    // After the pick the query stands on the chosen product, so its name field gives the expected
    // text without fixing a product in the test.
    EXPECT_EQ(r.TextOf("edtProdFin"), d.qryProduto.FieldByName("NMPRODUTO").AsString());
    EXPECT_GT(d.qryProduto.RecordCount(), 1) << "the lookup lists every product";
  });
}

}  // namespace
}  // namespace moduletest
