#include <gtest/gtest.h>

#include "HeaderFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class HeaderChecks : public HeaderFixture {
 protected:
  void SetUp() override {
    HeaderFixture::SetUp();
    SpyHeaderReads();
    // A lot of the branch whose product has EAN-13 and DUN-14 codes.
    lot_ =
        Row("SELECT L.NRLOTEESTQ, P.CDARVPROD, P.CDPRODUTO, P.NMPRODUTO, P.CDEANPROD, P.CDDUNPROD "
            "FROM LOTEESTQ L JOIN PRODUTO P ON P.CDPRODUTO = L.CDPRODUTO "
            "WHERE L.CDFILIAL = '0001' AND P.CDEANPROD IS NOT NULL AND P.CDDUNPROD IS NOT NULL "
            "AND P.CDNVPROD = '4' ORDER BY L.NRLOTEESTQ LIMIT 1");
    ASSERT_EQ(lot_.size(), 6u);
    otherProduct_ =
        Row("SELECT CDARVPROD FROM PRODUTO WHERE CDNVPROD = '4' AND CDPRODUTO NOT IN "
            "(SELECT CDPRODUTO FROM LOTEESTQ WHERE CDFILIAL = '0001' AND NRLOTEESTQ = ?) LIMIT 1",
            {db::Variant(lot_[0])})[0];
  }
  // Types the lot and leaves it (its own check runs, with no product yet).
  void TypeLot(const std::string& lot) {
    ASSERT_TRUE(Robot().Type("dbeLote", lot));
    ASSERT_TRUE(Robot().Leave());
  }
  // Picks the lot's product as a person types it, then leaves the product edit.
  bool TypeProductAndLeave(const std::string& code) {
    Robot().Type("dbeProduto", code);
    return Robot().Leave();
  }
  std::vector<std::string> lot_;  // lot, tree code, product, name, EAN, DUN
  std::string otherProduct_;
};

struct ProductCase {
  const char* name;
  bool withLot;         // the lot is typed first
  int code;             // 0: the lot's product, 1: a product not in the lot, 2: unknown, 3: incomplete, 4: blank
  const char* message;  // "" when accepted
  Strings calls;        // product operations the server received for the product edit
};

// Leaving the product edit of a new request: its message, focus, written fields and server calls.
TEST_F(HeaderChecks, LeavingTheProductResolvesItOrKeepsTheFocusWithItsMessage) {
  const ProductCase cases[] = {
      {"known_without_lot", false, 0, "", {"GetVdProduto", "GetInfAdcProd"}},
      {"unknown_without_lot", false, 2, "Produto não cadastrado.", {"GetVdProduto"}},
      {"known_in_the_lot", true, 0, "", {"GetVdProdutoPorLote", "GetInfAdcProd"}},
      {"not_in_the_lot", true, 1, "Produto não cadastrado para o lote informado.", {"GetVdProdutoPorLote"}},
      {"unknown_with_lot", true, 2, "Produto não cadastrado para o lote informado.", {"GetVdProdutoPorLote"}},
      // Refused before the server is asked.
      {"incomplete_with_lot", true, 3, "Informar o nível completo do produto.", {}},
      {"blank_with_lot", true, 4, "", {}},
  };
  for (const ProductCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewRequest();
    if (c.withLot) TypeLot(lot_[0]);
    const std::string codes[] = {lot_[1], otherProduct_, "9999999999", "101", ""};
    if (c.code == 4) {
      // A product shown and then erased clears what it had filled.
      TypeProductAndLeave(lot_[1]);
      Erase("dbeProduto");
    } else {
      Robot().Focus("dbeProduto");
    }
    const size_t before = CallCount();
    const size_t messagesBefore = Robot().Messages().size();
    if (c.code != 4) Robot().Type("dbeProduto", codes[c.code]);
    Robot().Leave();
    Strings calls;
    for (size_t i = before; i < Operations().size(); ++i) calls.push_back(Operations()[i]);
    EXPECT_EQ(calls, c.calls);
    if (*c.message) {
      ASSERT_GT(Robot().Messages().size(), messagesBefore);
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(Robot().FocusedName(), "dbeProduto");
      EXPECT_TRUE(F("CDPRODUTO").IsNull());
    } else if (c.code == 0) {
      EXPECT_EQ(Robot().Messages().size(), messagesBefore);
      EXPECT_EQ(S("CDPRODUTO"), lot_[2]);
      EXPECT_EQ(S("NMPRODUTO"), lot_[3]);
      EXPECT_EQ(S("CDARVPROD"), lot_[1]);
      EXPECT_EQ(Robot().TextOf("edtEan"), lot_[4]);
      EXPECT_EQ(Robot().TextOf("edtDun"), lot_[5]);
    } else {
      EXPECT_EQ(Robot().Messages().size(), messagesBefore);
      EXPECT_TRUE(F("CDPRODUTO").IsNull());
      EXPECT_TRUE(F("NMPRODUTO").IsNull());
      EXPECT_EQ(Robot().TextOf("edtEan"), "");
    }
    Window().cdsAuditoria.Cancel();
  }
}

// Saving's check of the product: a lot without a product asks for one on the product edit.
TEST_F(HeaderChecks, FullModeWithALotAndNoProductAsksForTheProduct) {
  NewRequest();
  TypeLot(lot_[0]);
  bool stopped = false;
  Robot().Act([&] {
    try {
      Window().Vd_Produto(TfrmPedidoInsp::Mode::Full);
    } catch (const db::EAbort&) {
      stopped = true;
      throw;
    }
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(Robot().LastMessage(), "Produto deve ser informado.");
  EXPECT_EQ(Robot().FocusedName(), "dbeProduto");
}

// The previous product: resolved while editing, its code kept as typed.
TEST_F(HeaderChecks, LeavingThePreviousProductNamesItOrKeepsTheFocus) {
  NewRequest();
  Robot().Type("dbeCdProdAnte", lot_[1]);
  Robot().Leave();
  EXPECT_EQ(Robot().Messages(), Strings{});
  EXPECT_EQ(S("CDPRODANTE"), lot_[2]);
  EXPECT_EQ(S("NMPRODANTE"), lot_[3]);
  EXPECT_EQ(S("CDARVPRODANTE"), lot_[1]);
  EXPECT_EQ(Operations().back(), "GetProduto");

  Robot().Type("dbeCdProdAnte", "9999999999");
  Robot().Leave();
  EXPECT_EQ(Robot().LastMessage(), "Produto não cadastrado.");
  EXPECT_EQ(Robot().FocusedName(), "dbeCdProdAnte");
  EXPECT_TRUE(F("NMPRODANTE").IsNull()) << "typing cleared the name";

  Erase("dbeCdProdAnte");
  Robot().Leave();
  EXPECT_TRUE(F("CDPRODANTE").IsNull());
  EXPECT_NE(Robot().FocusedName(), "dbeCdProdAnte");
}

struct LotCase {
  const char* name;
  bool withProduct;    // the lot's product is chosen (without a lot) first
  const char* lot;     // typed into the lot edit; null: left alone
  const char* subLot;  // typed into the sub-lot edit; null: entered and left empty
  const char* message;
  const char* focus;
  const char* storedSubLot;  // NRSUBLOTE afterwards; null: null
};

// Leaving the lot and sub-lot edits of a new request.
TEST_F(HeaderChecks, LeavingTheLotAndSubLotChecksThemWithTheirMessagesAndFocus) {
  const std::string known = lot_[0];
  const LotCase cases[] = {
      {"unknown_lot_without_product", false, "ZZ-NAO-EXISTE", nullptr, "Lote não cadastrado.", "dbeLote", nullptr},
      {"unknown_lot_of_the_product", true, "ZZ-NAO-EXISTE", nullptr, "Lote não cadastrado para o produto informado.",
       "dbeLote", nullptr},
      {"empty_sub_lot_becomes_one_blank", true, known.c_str(), nullptr, "", nullptr, " "},
      {"sub_lot_without_lot", true, nullptr, "77", "Lote deve ser informado.", "dbeLote", "77"},
      {"unknown_sub_lot", true, known.c_str(), "ZZ", "Sub-lote não cadastrado para o lote informado.", "dbeSubLote",
       "ZZ"},
      // Without a product the sub-lot is not checked at all.
      {"sub_lot_without_product", false, nullptr, "77", "", nullptr, "77"},
  };
  for (const LotCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewRequest();
    if (c.withProduct) TypeProductAndLeave(lot_[1]);
    const size_t messagesBefore = Robot().Messages().size();
    if (c.lot) {
      Robot().Type("dbeLote", c.lot);
      Robot().Leave();
    }
    // A lot refused keeps the focus: the sub-lot is not reached.
    const bool lotRefused = c.lot && *c.message && !c.subLot;
    if (!lotRefused) {
      if (c.subLot) Robot().Type("dbeSubLote", c.subLot);
      else Robot().Focus("dbeSubLote");
      Robot().Leave();
    }
    if (*c.message) {
      ASSERT_GT(Robot().Messages().size(), messagesBefore);
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(Robot().FocusedName(), c.focus);
    } else {
      EXPECT_EQ(Robot().Messages().size(), messagesBefore);
    }
    if (c.storedSubLot) EXPECT_EQ(S("NRSUBLOTE"), c.storedSubLot);
    else EXPECT_TRUE(F("NRSUBLOTE").IsNull());
    Window().cdsAuditoria.Cancel();
  }
}

// A lot given in full: its expiry, quantity and supplier's lot come with the sub-lot's check; a
// cleared lot then clears them.
TEST_F(HeaderChecks, TheSubLotCheckCopiesTheLotDataAndAClearedLotClearsIt) {
  const auto sub =
      Row("SELECT S.NRLOTEESTQ, S.NRSUBLOTE, P.CDARVPROD, S.QTPRODLOTE FROM SUBLOTE S "
          "JOIN PRODUTO P ON P.CDPRODUTO = S.CDPRODUTO WHERE S.CDFILIAL = '0001' "
          "ORDER BY S.NRLOTEESTQ, S.NRSUBLOTE LIMIT 1");
  NewRequest();
  TypeProductAndLeave(sub[2]);
  Robot().Type("dbeLote", sub[0]);
  Robot().Leave();
  Robot().Type("dbeSubLote", sub[1]);
  Robot().Leave();
  EXPECT_EQ(Robot().Messages(), Strings{});
  EXPECT_EQ(F("QTPRODLOTE").AsFloat(), std::stod(sub[3]));
  EXPECT_FALSE(F("DTVALILOTE").IsNull());

  // The lot erased: leaving the sub-lot clears the lot data and the expiry shown.
  Erase("dbeLote");
  Robot().Leave();
  Robot().Leave();
  EXPECT_TRUE(F("QTPRODLOTE").IsNull());
  EXPECT_TRUE(F("DTVALILOTE").IsNull());
  EXPECT_TRUE(F("NRLOTEFORN").IsNull());
  EXPECT_EQ(Window().dbdDtValiLote.GetDate(), 0);
}

struct KeyCase {
  const char* name;
  const char* edit;    // the key edit
  const char* typed;   // "" erases it
  const char* stored;  // the key afterwards
  const char* nameField;
  const char* shownName;  // the name afterwards; "" null
  const char* message;    // "" accepted
};

// Sector and equipment: the code is brought to its width before the query, the name follows.
TEST_F(HeaderChecks, SectorAndEquipmentAreAdjustedLookedUpAndNamed) {
  const KeyCase cases[] = {
      {"sector_7_is_0007", "dbeSetor", "7", "0007", "NMSETOR", "Controle de Qualidade", ""},
      {"unknown_sector", "dbeSetor", "99", "0099", "NMSETOR", "", "Setor não cadastrado."},
      {"equipment_1", "dbeEquipaProd", "1", "0000000001", "NMEQUIPPRO", "Misturadora horizontal 500 kg", ""},
      {"unknown_equipment", "dbeEquipaProd", "999", "0000000999", "NMEQUIPPRO", "", "Equipamento não cadastrado."},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewRequest();
    const size_t messagesBefore = Robot().Messages().size();
    Robot().Type(c.edit, c.typed);
    Robot().Leave();
    EXPECT_EQ(S(c.edit == std::string("dbeSetor") ? "CDSETEXECAUD" : "CDEQUIPPRO"), c.stored);
    EXPECT_EQ(Robot().TextOf(c.edit == std::string("dbeSetor") ? "dbeNmSetor" : "dbeNmEquipaProd"), c.shownName);
    if (*c.message) {
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(Robot().FocusedName(), c.edit);
    } else {
      EXPECT_EQ(S(c.nameField), c.shownName);
      EXPECT_EQ(Robot().Messages().size(), messagesBefore);
      EXPECT_NE(Robot().FocusedName(), c.edit);
    }
    Window().cdsAuditoria.Cancel();
  }
}

struct TimeCase {
  const char* name;
  const char* edit;
  const char* typed;  // null: entered and left untouched
  const char* message;
};

TEST_F(HeaderChecks, TimeEditsAcceptHoursAndMinutesOnly) {
  const TimeCase cases[] = {
      {"midnight_24_00", "medHora", "2400", "'24:00' não é uma hora válida."},
      {"last_minute", "medHora", "2359", ""},
      {"sixty_minutes", "medHoraPrev", "1260", "'12:60' não é uma hora válida."},
      {"untouched", "medHoraPrev", nullptr, ""},
      {"blank_minutes", "medHora", "12", "'12:  ' não é uma hora válida."},
      {"one_digit_hour_padded", "medHoraPrev", "7", "'07:  ' não é uma hora válida."},
  };
  NewRequest();
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t messagesBefore = Robot().Messages().size();
    if (c.typed) {
      Robot().Type(c.edit, c.typed);
    } else {
      Robot().Get<ui::TMaskEdit>(c.edit).SetText("");
      Robot().Focus(c.edit);
    }
    Robot().Leave();
    if (*c.message) {
      ASSERT_GT(Robot().Messages().size(), messagesBefore);
      EXPECT_EQ(Robot().LastMessage(), c.message);
      EXPECT_EQ(Robot().FocusedName(), c.edit);
      Robot().Get<ui::TMaskEdit>(c.edit).SetText("");
    } else {
      EXPECT_EQ(Robot().Messages().size(), messagesBefore);
      EXPECT_NE(Robot().FocusedName(), c.edit);
    }
  }
}

}  // namespace
}  // namespace moduletest
