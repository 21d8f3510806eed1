#include <gtest/gtest.h>

#include "HeaderFixture.h"
#include "platform/lib/Consiste.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class HeaderLookups : public HeaderFixture {
 protected:
  void SetUp() override {
    HeaderFixture::SetUp();
    SpyHeaderReads();
  }
  // Moves to the first listed request that satisfies `test`.
  bool GoToRequest(const std::function<bool(db::TDataSet&)>& test) {
    db::TDataSet& ds = Window().cdsAuditoria;
    for (ds.First(); !ds.Eof(); ds.Next())
      if (test(ds)) return true;
    return false;
  }
};

// A picked lot fills the lot, sub-lot, expiry, quantity and supplier's lot; one character typed
// into the lot edit then clears them all. F9 in the sub-lot edit opens the same list.
TEST_F(HeaderLookups, APickedLotFillsItsDataAndTypingIntoTheLotClearsIt) {
  NewRequest();
  ASSERT_TRUE(Robot().Focus("dbeSubLote"));
  Robot().AnswerPick(1);
  Robot().Press(ui::VK_F9);
  Robot().CheckAllUsed();
  db::TDataSet& lots = Window().Lookups->cdsLote;
  ASSERT_EQ(lots.RecNo(), 2);
  EXPECT_EQ(Operations().back(), "GetLote");
  EXPECT_EQ(spy_.Calls().back().args[0].AsString(), kBranch);
  for (const char* field : {"NRLOTEESTQ", "NRSUBLOTE", "NRLOTEFORN"})
    EXPECT_EQ(F(field).AsString(), lots.FieldByName(field).AsString()) << field;
  EXPECT_EQ(F("DTVALILOTE").AsDateTime(), lots.FieldByName("DTVALILOTE").AsDateTime());
  EXPECT_EQ(F("QTPRODLOTE").AsFloat(), lots.FieldByName("QTPRODLOTE").AsFloat());
  EXPECT_FALSE(F("DTVALILOTE").IsNull());
  EXPECT_FALSE(F("QTPRODLOTE").IsNull());
  EXPECT_EQ(Showavi::ShownKinds().back(), 1);
  EXPECT_FALSE(Showavi::Showing());

  ASSERT_TRUE(Robot().Focus("dbeLote"));
  Robot().Keys("9");
  for (const char* field : {"NRSUBLOTE", "DTVALILOTE", "QTPRODLOTE", "NRLOTEFORN"})
    EXPECT_TRUE(F(field).IsNull()) << field;
  EXPECT_EQ(Robot().TextOf("dbdDtValiLote"), Window().dbdDtValiLote.Text());
  EXPECT_EQ(Window().dbdDtValiLote.GetDate(), 0);
}

// A lot list the server cannot give is shown as its error; the wait animation is gone and no
// list is offered.
TEST_F(HeaderLookups, AFailedLotListIsShownAndHidesTheWaitAnimation) {
  Server().Server().Operations().Register(
      "GetLote", "vv",
      [](server::CallContext&, server::Args&) -> db::Variant { throw db::Exception("Estoque fora do ar."); },
      server::Access::Read);
  NewRequest();
  Robot().Click("btpLote");
  EXPECT_NE(Robot().LastMessage().find("Estoque fora do ar."), std::string::npos) << Robot().LastMessage();
  EXPECT_FALSE(Showavi::Showing());
  EXPECT_EQ(Showavi::Depth(), 0);
  EXPECT_TRUE(F("NRLOTEESTQ").IsNull());
  Robot().CheckAllUsed();
}

// Without a lot the product list holds every product; with one only the lot's, and the pick
// shows the product's codes at once.
TEST_F(HeaderLookups, TheProductListFollowsTheLotAndAPickShowsTheCodes) {
  const auto lot =
      Row("SELECT L.NRLOTEESTQ, COUNT(*) FROM LOTEESTQ L JOIN PRODUTO P ON P.CDPRODUTO = L.CDPRODUTO "
          "WHERE L.CDFILIAL = '0001' AND P.CDNVPROD = '4' GROUP BY L.NRLOTEESTQ ORDER BY 1 LIMIT 1");
  const auto active = Row("SELECT COUNT(*) FROM PRODUTO WHERE CDNVPROD = '4' AND IDSITPROD = 'A'");
  NewRequest();
  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().Click("btpProduto"));
  EXPECT_EQ(Window().btpProduto.DataSource, &Window().Lookups->dtsProduto);
  EXPECT_EQ(Window().Lookups->cdsProduto.RecordCount(), std::stoi(active[0]));
  const auto first =
      Row("SELECT CDARVPROD, CDPRODUTO, NMPRODUTO, CDEANPROD, CDDUNPROD FROM PRODUTO "
          "WHERE CDNVPROD = '4' AND IDSITPROD = 'A' ORDER BY CDARVPROD LIMIT 1");
  EXPECT_EQ(S("CDARVPROD"), first[0]);
  EXPECT_EQ(S("CDPRODUTO"), first[1]);
  EXPECT_EQ(S("NMPRODUTO"), first[2]);
  EXPECT_EQ(Robot().TextOf("edtEan"), first[3]);
  EXPECT_EQ(Robot().TextOf("edtDun"), first[4]);
  Window().cdsAuditoria.Cancel();

  NewRequest();
  Robot().Type("dbeLote", lot[0]);
  Robot().Leave();
  const auto inLot =
      Row("SELECT P.CDARVPROD, P.CDPRODUTO, P.CDEANPROD FROM LOTEESTQ L JOIN PRODUTO P "
          "ON P.CDPRODUTO = L.CDPRODUTO WHERE L.CDFILIAL = '0001' AND L.NRLOTEESTQ = ? "
          "ORDER BY P.CDARVPROD LIMIT 1",
          {db::Variant(lot[0])});
  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().Click("btpProduto"));
  EXPECT_EQ(Window().btpProduto.DataSource, &Window().Lookups->dtsProdutoPorLote);
  EXPECT_EQ(Window().Lookups->cdsProdutoPorLote.RecordCount(), std::stoi(lot[1]));
  EXPECT_EQ(S("CDPRODUTO"), inLot[1]);
  EXPECT_EQ(Robot().TextOf("edtEan"), inLot[2]);
  EXPECT_EQ(S("NRLOTEESTQ"), lot[0]) << "the lot stays";
}

// The other lookups copy key first, then what depends on it; a pick on a browsed request edits it.
TEST_F(HeaderLookups, PreviousProductSectorEquipmentAndSupplierPicksCopyTheirRows) {
  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  ASSERT_TRUE(
      GoToRequest([](db::TDataSet& ds) { return Consiste::EmptyString(ds.FieldByName("NRORDPROD").AsString()); }));
  Robot().AnswerPick(2);
  ASSERT_TRUE(Robot().Click("btpProdAnte"));
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Edit);
  const db::TDataSet& products = Window().Lookups->cdsProduto;
  EXPECT_EQ(S("CDARVPRODANTE"), products.FieldByName("CDARVPROD").AsString());
  EXPECT_EQ(S("CDPRODANTE"), products.FieldByName("CDPRODUTO").AsString());
  EXPECT_EQ(S("NMPRODANTE"), products.FieldByName("NMPRODUTO").AsString());

  Robot().AnswerPick(6);
  ASSERT_TRUE(Robot().Click("btpSetor"));
  EXPECT_EQ(S("CDSETEXECAUD"), "0007");
  EXPECT_EQ(S("NMSETOR"), "Controle de Qualidade");
  EXPECT_TRUE(Window().Lookups->qrySetor.ParamByName("P_CDSETOR").IsNull());

  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().Click("btpEquipaProd"));
  EXPECT_EQ(S("CDEQUIPPRO"), "0000000001");
  EXPECT_EQ(S("NMEQUIPPRO"), "Misturadora horizontal 500 kg");

  const auto supplier =
      Row("SELECT CDFORNECED, NRINSJURFORN, NMRAZSOCFORN, IDTPIJURFORN FROM FORNECEDOR "
          "ORDER BY CDFORNECED LIMIT 1");
  const std::string personType = S("IDTPIJURFORN");
  Robot().AnswerPick(0);
  ASSERT_TRUE(Robot().Click("btpFornecedor"));
  EXPECT_EQ(S("CDFORNECED"), supplier[0]);
  EXPECT_EQ(S("NRINSJURFORN"), supplier[1]);
  EXPECT_EQ(S("NMRAZSOCFORN"), supplier[2]);
  EXPECT_EQ(S("IDTPIJURFORN"), personType) << "the person type is not copied";
  // The pick list shows each number with its own person type's mask.
  EXPECT_EQ(Window().Lookups->qryFornecedorNRINSJURFORN.DisplayText(), Consiste::FormataPess(supplier[3], supplier[1]));
}

// The registration number: formatted by the request's person type except while its edit has the
// focus; a number found sets the mask, one not found clears the name and the mask.
TEST_F(HeaderLookups, TheSupplierNumberIsBareWhileTypedAndAnUnknownOneClearsNameAndMask) {
  ASSERT_TRUE(GoToRequest([](db::TDataSet& ds) {
    return ds.FieldByName("IDTPIJURFORN").AsString() == "J" &&
           Consiste::EmptyString(ds.FieldByName("NRORDPROD").AsString());
  }));
  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  const std::string number = S("NRINSJURFORN");
  const std::string name = S("NMRAZSOCFORN");
  EXPECT_EQ(Window().dbeNRINSJURFORN.EditText(), Consiste::FormataPess("J", number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Focus("dbeNRINSJURFORN"));
  EXPECT_EQ(Window().dbeNRINSJURFORN.EditText(), number);
  EXPECT_EQ(Robot().TextOf("dbeNMRAZSOCFORN"), name) << "entering keeps the name";
  Robot().Leave();
  EXPECT_EQ(F("NRINSJURFORN").EditMask, Consiste::PictPess("J"));
  EXPECT_EQ(S("NMRAZSOCFORN"), name);
  EXPECT_EQ(Window().dbeNRINSJURFORN.EditText(), Consiste::FormataPess("J", number));

  Robot().Type("dbeNRINSJURFORN", "11111111000111");
  Robot().Leave();
  EXPECT_EQ(Robot().LastMessage(), "Fornecedor não cadastrado.");
  EXPECT_EQ(Robot().FocusedName(), "dbeNRINSJURFORN");
  EXPECT_TRUE(F("NMRAZSOCFORN").IsNull());
  EXPECT_EQ(F("NRINSJURFORN").EditMask, "");
}

// The mask a checked company's number left on the field does not reach a natural person's number.
TEST_F(HeaderLookups, EachRequestsNumberIsShownWithItsOwnPersonTypesMask) {
  auto ofType = [](const char* type) {
    return [type](db::TDataSet& ds) {
      return ds.FieldByName("IDTPIJURFORN").AsString() == type &&
             !Consiste::EmptyString(ds.FieldByName("NRINSJURFORN").AsString());
    };
  };
  // The demo's requests name companies: one of them gets a natural person as its supplier.
  Window().cdsAuditoria.Last();
  Server().OpenDatabase()->Execute(
      "UPDATE AUDITORIA SET CDFORNECED = (SELECT CDFORNECED FROM FORNECEDOR WHERE IDTPIJURFORN = 'F'"
      " ORDER BY CDFORNECED LIMIT 1) WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
      {db::Variant(kBranch), db::Variant(S("NRAUDITORIA"))});
  ASSERT_TRUE(Robot().Click("sbtVerificar"));
  ASSERT_TRUE(GoToRequest([&](db::TDataSet& ds) {
    return ofType("J")(ds) && Consiste::EmptyString(ds.FieldByName("NRORDPROD").AsString());
  }));
  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  ASSERT_TRUE(Robot().Focus("dbeNRINSJURFORN"));
  Robot().Leave();
  ASSERT_EQ(F("NRINSJURFORN").EditMask, Consiste::PictPess("J"));
  ASSERT_TRUE(Robot().NavClick("dbnPadrao", ui::TNavigateBtn::Cancel));

  ASSERT_TRUE(GoToRequest(ofType("F")));
  EXPECT_EQ(Window().dbeNRINSJURFORN.EditText(), Consiste::FormataPess("F", S("NRINSJURFORN")));
  ASSERT_TRUE(GoToRequest(ofType("J")));
  EXPECT_EQ(Window().dbeNRINSJURFORN.EditText(), Consiste::FormataPess("J", S("NRINSJURFORN")));
  EXPECT_TRUE(Robot().Errors().empty()) << ::testing::PrintToString(Robot().Errors());
}

// Scrolling changes the product edit, whose change handler clears the codes shown; the name of a
// browsed request is kept.
TEST_F(HeaderLookups, MovingToAnotherRequestReplacesTheCodesShown) {
  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  Window().cdsAuditoria.First();
  Robot().Act([&] { Window().edtEan.SetText("marca"); });
  const std::string product = S("CDARVPROD");
  do {
    ASSERT_TRUE(Robot().NavClick("dbnPadrao", ui::TNavigateBtn::Next));
  } while (S("CDARVPROD") == product && !Window().cdsAuditoria.Eof());
  EXPECT_NE(Robot().TextOf("edtEan"), "marca");
  EXPECT_FALSE(F("NMPRODUTO").IsNull());
  const auto codes = Row("SELECT CDEANPROD, CDDUNPROD FROM PRODUTO WHERE CDPRODUTO = ?", {db::Variant(S("CDPRODUTO"))});
  EXPECT_EQ(Robot().TextOf("edtEan"), codes[0]) << "the scroll shows the new request's codes";
  EXPECT_EQ(Robot().TextOf("edtDun"), codes[1]);
}

// Time edits start an edit of a browsed request: any key in the request time, Delete in the
// forecast time only.
TEST_F(HeaderLookups, TimeEditsStartAnEditOfABrowsedRequest) {
  ASSERT_TRUE(
      GoToRequest([](db::TDataSet& ds) { return Consiste::EmptyString(ds.FieldByName("NRORDPROD").AsString()); }));
  ASSERT_TRUE(Robot().ChooseTab("tshDados"));
  ASSERT_TRUE(Robot().Focus("medHora"));
  Robot().Press(ui::VK_DELETE);
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Browse) << "Delete in the request time";
  ASSERT_TRUE(Robot().Focus("medHoraPrev"));
  Robot().Press(ui::VK_DELETE);
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Edit);
  Robot().Act([&] { Window().cdsAuditoria.Cancel(); });
  ASSERT_TRUE(Robot().Focus("medHora"));
  Robot().Keys("1");
  EXPECT_EQ(Window().cdsAuditoria.State(), db::TDataSetState::Edit);
}

}  // namespace
}  // namespace moduletest
