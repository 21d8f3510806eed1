#include "server/ProdutoOperations.h"

#include <gtest/gtest.h>

#include "ServerFixture.h"

namespace server {
namespace {

using Strings = std::vector<std::string>;
using db::Variant;

// A product tree of widths 1.2.3.4: three groups above one complete product of each kind, a second
// complete product withdrawn from the catalogue, and a third in another branch of the tree. Lot LT1
// of branch 0001 holds two products, LT2 the withdrawn one; branch 0002 has its own LT1.
class ProdutoOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial Sul');
      INSERT INTO UNIDADE (SGUNIDADE, NMUNIDADE) VALUES ('KG', 'Quilograma');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, SGUNIDADE, CDEANPROD, CDDUNPROD, IDSITPROD) VALUES
        ('G1', '1', '1', 'Matérias-primas', NULL, NULL, NULL, 'A'),
        ('G2', '101', '2', 'Açúcares', NULL, NULL, NULL, 'A'),
        ('G3', '101001', '3', 'Açúcar de cana', NULL, NULL, NULL, 'A'),
        ('P1', '1010010001', '4', 'Açúcar cristal', 'KG', '7891000100103', '17891000100100', 'A'),
        ('P2', '1010010002', '4', 'Açúcar demerara', 'KG', '7891000100202', '17891000100209', 'I'),
        ('P3', '2010010001', '4', 'Farinha de trigo', 'KG', '7891000200209', NULL, 'A');
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE) VALUES
        ('0001', 'LT1', 'P1', 100), ('0001', 'LT1', 'P3', 50), ('0001', 'LT2', 'P2', 10), ('0002', 'LT1', 'P1', 5);
    )");
  }

  // The lot lookups are made at the branch they name (their second argument).
  net::RpcResponse Raw(const std::string& op, const db::VariantList& args) {
    // Only the lot lookups take more than two arguments, and they carry the branch second. Shorter
    // calls go to branch 0001.
    return ClientAt(args.size() > 2 ? args[1].AsString() : "0001").Call(op, args);
  }

  db::DataPacket Call(const std::string& op, const db::VariantList& args) {
    const auto r = Raw(op, args);
    EXPECT_FALSE(r.IsError()) << op << ": " << (r.error ? r.error->message : "");
    return r.IsError() ? db::DataPacket{} : db::DecodeDataPacket(r.result.Bytes());
  }

  static Strings Column(const db::DataPacket& p, const char* field) {
    Strings out;
    // After a failed call the packet has no fields and no rows, so the index is not used. With
    // rows present, at() throws for a missing field instead of reading outside the row.
    const int c = p.IndexOf(field);
    for (const auto& row : p.rows) out.push_back(row.at(c).AsString());
    return out;
  }
};

// A withdrawn product is left out only when GetProduto lists without a code. P2 is still answered
// when its code is given, when it is checked with GetVdProduto, and when its lot is listed.
TEST_F(ProdutoOperations, ProductLookupsAnswerCompleteCodesOnly) {
  struct Case {
    const char* name;
    const char* op;
    db::VariantList args;
    Strings products;  // CDPRODUTO of the rows, in answer order
  };
  // The first argument must equal the product's level: "101001" finds G3 with 3 and nothing with
  // 4, and lot LT1 is empty for 3 because its products are of level 4. Mask dots are dropped, so
  // "1.01.001.0001" finds 1010010001, but a last level with blanks in it finds nothing. Levels may
  // have blanks and a leading zero around them, so " 04 " is read as 4. A text with quotes is
  // compared as a value and matches no code or lot.
  const Case cases[] = {
      {"vd_found", "GetVdProduto", {"4", "1010010001"}, {"P1"}},
      {"vd_typed_with_the_mask_dots", "GetVdProduto", {"4", "1.01.001.0001"}, {"P1"}},
      {"vd_not_found", "GetVdProduto", {"4", "1010019999"}, {}},
      {"vd_incomplete_code_is_a_group", "GetVdProduto", {"4", "101001"}, {}},
      {"vd_unfinished_level_shown_by_the_mask", "GetVdProduto", {"4", "1.01.001.   1"}, {}},
      {"vd_blank_code", "GetVdProduto", {"4", ""}, {}},
      {"vd_withdrawn_product_still_checks", "GetVdProduto", {"4", "1010010002"}, {"P2"}},
      {"vd_levels_give_the_last_level", "GetVdProduto", {"3", "101001"}, {"G3"}},
      {"vd_levels_with_blanks_and_zero", "GetVdProduto", {" 04 ", "1010010001"}, {"P1"}},
      {"vd_sql_in_the_code_is_only_a_value", "GetVdProduto", {"4", "1' OR '1'='1"}, {}},
      {"list_every_active_product_in_tree_order", "GetProduto", {"4", ""}, {"P1", "P3"}},
      {"list_with_a_blank_code", "GetProduto", {"4", "   "}, {"P1", "P3"}},
      {"list_of_another_structure", "GetProduto", {"2", ""}, {"G2"}},
      {"one_code", "GetProduto", {"4", "2.01.001.0001"}, {"P3"}},
      {"one_withdrawn_code", "GetProduto", {"4", "1010010002"}, {"P2"}},
      {"one_incomplete_code", "GetProduto", {"4", "101"}, {}},
      {"lot_with_two_products", "GetProdutoPorLote", {"4", "0001", "LT1"}, {"P1", "P3"}},
      {"lot_of_a_withdrawn_product", "GetProdutoPorLote", {"4", "0001", "LT2"}, {"P2"}},
      {"lot_of_the_other_branch", "GetProdutoPorLote", {"4", "0002", "LT1"}, {"P1"}},
      {"lot_unknown", "GetProdutoPorLote", {"4", "0001", "LT9"}, {}},
      {"lot_with_other_levels", "GetProdutoPorLote", {"3", "0001", "LT1"}, {}},
      {"vd_in_lot_found", "GetVdProdutoPorLote", {"4", "0001", "LT1", "2010010001"}, {"P3"}},
      {"vd_in_lot_typed_with_dots", "GetVdProdutoPorLote", {"4", "0001", "LT1", "1.01.001.0001"}, {"P1"}},
      {"vd_in_lot_of_another_product", "GetVdProdutoPorLote", {"4", "0001", "LT2", "1010010001"}, {}},
      {"vd_in_lot_of_another_branch", "GetVdProdutoPorLote", {"4", "0002", "LT1", "2010010001"}, {}},
      {"vd_in_lot_unknown", "GetVdProdutoPorLote", {"4", "0001", "LT9", "1010010001"}, {}},
      {"vd_in_lot_incomplete_code", "GetVdProdutoPorLote", {"4", "0001", "LT1", "101001"}, {}},
      {"vd_in_lot_sql_is_only_a_value", "GetVdProdutoPorLote", {"4", "0001", "LT1' OR '1'='1", "1010010001"}, {}},
  };
  for (const auto& c : cases) {
    const db::DataPacket p = Call(c.op, c.args);
    EXPECT_EQ(Column(p, "CDPRODUTO"), c.products) << c.name;
    EXPECT_EQ(p.fields.size(), 3u) << c.name << ": an empty answer still declares its fields";
  }
}

TEST_F(ProdutoOperations, ProductRowsCarryTreeCodeAndName) {
  const db::DataPacket p = Call("GetVdProdutoPorLote", {"4", "0001", "LT1", "1010010001"});
  // Must hold before rows[0] is read below.
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0][p.IndexOf("CDARVPROD")], Variant("1010010001")) << "stored without dots";
  EXPECT_EQ(p.rows[0][p.IndexOf("NMPRODUTO")], Variant("Açúcar cristal"));
  EXPECT_TRUE(p.fields[p.IndexOf("CDPRODUTO")].required);
}

TEST_F(ProdutoOperations, LevelsThatAreNoNumberRefuseTheCall) {
  // Empty and blank texts, zero, a sign, decimals, letters and the three-digit 100 are all
  // refused, whereas " 04 " passes in the table above.
  const Strings texts = {"", " ", "x", "0", "4.0", "-1", "4a", "100"};
  for (const auto& levels : texts)
    for (const auto& [op, args] : std::vector<std::pair<std::string, db::VariantList>>{
             {"GetVdProduto", {levels, "1010010001"}},
             {"GetProduto", {levels, ""}},
             {"GetProdutoPorLote", {levels, "0001", "LT1"}},
             {"GetVdProdutoPorLote", {levels, "0001", "LT1", "1010010001"}}}) {
      const auto r = Raw(op, args);
      // ASSERT and not EXPECT, because the next lines read r.error, which is empty after a
      // success.
      ASSERT_TRUE(r.IsError()) << op << " with \"" << levels << "\"";
      EXPECT_EQ(r.error->code, net::kErrInvalidArguments);
      // A wrong argument count gives the same error code, so the message is what shows that the
      // levels were refused. Only a part of it is searched for, and the rest may change.
      EXPECT_NE(r.error->message.find("total de níveis da estrutura de produtos"), std::string::npos)
          << r.error->message;
    }
  EXPECT_FALSE(Raw("GetProduto", {"4", ""}).IsError()) << "the connection serves on after refusals";
}

TEST_F(ProdutoOperations, ExtraCodesOfOneProduct) {
  struct Case {
    const char* name;
    const char* op;
    std::string arg;
    std::vector<db::Row> rows;  // CDEANPROD, CDDUNPROD
  };
  // GetInfAdcProd takes CDPRODUTO, while GetVdInfAdc takes the tree code as it stands in the edit,
  // with or without dots. Neither takes levels, so a group is found too and gives one row of two
  // nulls, whereas an unknown or empty code gives no row. The text of an empty masked edit, only
  // dots and blanks, counts as no code.
  const Case cases[] = {
      {"by_internal_code", "GetInfAdcProd", "P1", {{"7891000100103", "17891000100100"}}},
      {"by_internal_code_without_dun", "GetInfAdcProd", "P3", {{"7891000200209", Variant()}}},
      {"by_internal_code_of_a_group", "GetInfAdcProd", "G3", {{Variant(), Variant()}}},
      {"by_internal_code_unknown", "GetInfAdcProd", "P9", {}},
      {"by_internal_code_empty", "GetInfAdcProd", "", {}},
      {"edit_text_with_the_mask_dots", "GetVdInfAdc", "1.01.001.0001", {{"7891000100103", "17891000100100"}}},
      {"edit_text_without_dots", "GetVdInfAdc", "1010010002", {{"7891000100202", "17891000100209"}}},
      {"edit_text_of_an_empty_masked_edit", "GetVdInfAdc", " .  .   .    ", {}},
      {"edit_text_of_a_group", "GetVdInfAdc", "1.01.001", {{Variant(), Variant()}}},
      {"edit_text_unknown", "GetVdInfAdc", "9.99.999.9999", {}},
      {"edit_text_sql_is_only_a_value", "GetVdInfAdc", "1' OR '1'='1", {}},
  };
  for (const auto& c : cases) {
    const db::DataPacket p = Call(c.op, {c.arg});
    // Stops here on a wrong count because the two fields are then read by position. Their order
    // matters, since the expected rows list CDEANPROD first.
    ASSERT_EQ(p.fields.size(), 2u) << c.name;
    EXPECT_EQ(p.fields[0].name, "CDEANPROD");
    EXPECT_EQ(p.fields[1].name, "CDDUNPROD");
    EXPECT_EQ(p.rows, c.rows) << c.name;
  }
}

// Each lookup runs in a read transaction: it answers at once while another client holds the write lock.
TEST_F(ProdutoOperations, LookupsReadWhileAWriterHoldsTheDatabase) {
  Test().Enrol();  // the log-in's own rows are there before the writer takes the database
  auto writer = Test().OpenDatabase();
  writer->Begin();
  // Makes the open transaction a writing one and gives the last check something to detect: a
  // lookup that saw uncommitted data would answer 'Alterado'.
  writer->Execute("UPDATE PRODUTO SET NMPRODUTO = 'Alterado' WHERE CDPRODUTO = 'P1'");
  auto client = Test().NewClient(std::chrono::seconds(2));
  const std::vector<std::pair<std::string, db::VariantList>> calls = {
      {"GetVdProduto", {"4", "1010010001"}},
      {"GetProduto", {"4", ""}},
      {"GetProdutoPorLote", {"4", "0001", "LT1"}},
      {"GetVdProdutoPorLote", {"4", "0001", "LT1", "1010010001"}},
      {"GetInfAdcProd", {"P1"}},
      {"GetVdInfAdc", {"1010010001"}}};
  for (const auto& [op, args] : calls) {
    const auto r = client->Call(op, args);
    EXPECT_FALSE(r.IsError()) << op << ": " << (r.error ? r.error->message : "");
  }
  // Has to run before the rollback; afterwards the old name would be back and the check would
  // prove nothing.
  const auto p = db::DecodeDataPacket(client->Call("GetVdProduto", {"4", "1010010001"}).result.Bytes());
  // Index 2 is NMPRODUTO, the last of the three fields.
  EXPECT_EQ(p.rows.at(0)[2], Variant("Açúcar cristal")) << "the uncommitted change is not seen";
  writer->Rollback();
}

TEST_F(ProdutoOperations, EveryLookupTakesItsArgumentCount) {
  // The count includes the levels and, for the lot lookups, the branch. A new lookup needs its own
  // entry here to be covered.
  const std::pair<const char*, int> counts[] = {{"GetVdProduto", 2},      {"GetProduto", 2},
                                                {"GetProdutoPorLote", 3}, {"GetVdProdutoPorLote", 4},
                                                {"GetInfAdcProd", 1},     {"GetVdInfAdc", 1}};
  for (const auto& [op, n] : counts) {
    // The text "4" is valid as levels, so only the count can be at fault. value_or gives a default
    // RpcError if the call succeeds, which keeps the comparison from reading an empty optional.
    EXPECT_EQ(Raw(op, db::VariantList(n + 1, Variant("4"))).error.value_or(net::RpcError{}).code,
              net::kErrInvalidArguments)
        << op;
    // For the lookups with one argument this sends an empty list, which Raw passes to branch 0001.
    EXPECT_EQ(Raw(op, db::VariantList(n - 1, Variant("4"))).error.value_or(net::RpcError{}).code,
              net::kErrInvalidArguments)
        << op;
    // With the right count the call succeeds although SetUp's script stores no product or lot
    // named "4": finding nothing is an empty answer, not an error.
    EXPECT_FALSE(Raw(op, db::VariantList(n, Variant("4"))).IsError()) << op;
  }
}

}  // namespace
}  // namespace server
