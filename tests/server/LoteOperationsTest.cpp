#include "server/LoteOperations.h"

#include <gtest/gtest.h>

#include "ServerFixture.h"

namespace server {
namespace {

using Strings = std::vector<std::string>;
using db::Variant;

// Branch 0001: lot LT1 holds P1 (divided into sub-lots 001, with its own expiry and quantity, and
// 002, without an expiry of its own) and P3 (same expiry and quantity, another supplier's lot);
// LT2 holds only P3 and has no supplier's lot. Branch 0002 has its own LT1 of P1.
class LoteOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial Sul');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO) VALUES
        ('P1', '1010010001', '4', 'Açúcar cristal'), ('P3', '2010010001', '4', 'Farinha de trigo'),
        ('P4', '2010010002', '4', 'Farinha integral');
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRLOTEFORN, DTVALILOTE, QTPRODLOTE) VALUES
        ('0001', 'LT1', 'P1', 'AF-1', 46000, 1000), ('0001', 'LT1', 'P3', 'BX-2', 46000, 1000),
        ('0001', 'LT2', 'P3', NULL, 46100, 50), ('0002', 'LT1', 'P1', 'AF-7', 47000, 5);
      INSERT INTO SUBLOTE (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRSUBLOTE, DTVALILOTE, QTPRODLOTE) VALUES
        ('0001', 'LT1', 'P1', '001', 45990, 600), ('0001', 'LT1', 'P1', '002', NULL, 400);
    )");
  }

  // Each lookup is made at the branch it names.
  db::DataPacket Call(const std::string& op, const db::VariantList& args) {
    // The branch must be the first argument. An error counts as a test failure here, so the calls
    // that are meant to be refused go through Client() instead.
    const auto r = ClientAt(args.at(0).AsString()).Call(op, args);
    EXPECT_FALSE(r.IsError()) << op << ": " << (r.error ? r.error->message : "");
    return r.IsError() ? db::DataPacket{} : db::DecodeDataPacket(r.result.Bytes());
  }

  // Each row as "lot/sub-lot quantity".
  static Strings Rows(const db::DataPacket& p) {
    // A whole lot reads "LT1/  1000" with two blanks: the first is its sub-lot " ", the second the
    // separator before the quantity.
    Strings out;
    for (const auto& row : p.rows)
      out.push_back(row[p.IndexOf("NRLOTEESTQ")].AsString() + "/" + row[p.IndexOf("NRSUBLOTE")].AsString() + " " +
                    row[p.IndexOf("QTPRODLOTE")].AsString());
    return out;
  }
};

TEST_F(LoteOperations, LotListAndLotCheck) {
  struct Case {
    const char* name;
    const char* op;
    db::VariantList args;
    Strings rows;  // "lot/sub-lot quantity" in answer order; a whole lot has the sub-lot " "
  };
  // Without a product, LT1 is listed once although it is stored for both P1 and P3, so branch 0001
  // gives four rows and not five. A blank sub-lot in GetVdLote asks for the whole lot alone,
  // without its sub-lots. The sub-lots belong to P1, so asking for 001 under P3 finds nothing, and
  // "1" is not padded to "001".
  const Case cases[] = {
      {"list_of_a_divided_lot", "GetLote", {"0001", "P1"}, {"LT1/  1000", "LT1/001 600", "LT1/002 400"}},
      {"list_of_another_product", "GetLote", {"0001", "P3"}, {"LT1/  1000", "LT2/  50"}},
      {"list_without_product_every_lot_once",
       "GetLote",
       {"0001", ""},
       {"LT1/  1000", "LT1/001 600", "LT1/002 400", "LT2/  50"}},
      {"list_with_a_blank_product",
       "GetLote",
       {"0001", "  "},
       {"LT1/  1000", "LT1/001 600", "LT1/002 400", "LT2/  50"}},
      {"list_of_a_product_without_lots", "GetLote", {"0001", "P4"}, {}},
      {"list_of_the_other_branch", "GetLote", {"0002", "P1"}, {"LT1/  5"}},
      {"list_sql_is_only_a_value", "GetLote", {"0001", "P1' OR '1'='1"}, {}},
      {"lot_of_the_product", "GetVdLote", {"0001", "P1", "LT1", ""}, {"LT1/  1000"}},
      {"lot_with_sub_lot_one_blank", "GetVdLote", {"0001", "P1", "LT1", " "}, {"LT1/  1000"}},
      {"lot_of_another_product", "GetVdLote", {"0001", "P1", "LT2", ""}, {}},
      {"lot_unknown", "GetVdLote", {"0001", "P1", "LT9", ""}, {}},
      {"lot_of_the_other_branch_only", "GetVdLote", {"0002", "", "LT2", ""}, {}},
      {"lot_without_product", "GetVdLote", {"0001", "", "LT2", ""}, {"LT2/  50"}},
      {"lot_of_two_products_without_product", "GetVdLote", {"0001", "", "LT1", ""}, {"LT1/  1000"}},
      {"sub_lot_without_product", "GetVdLote", {"0001", "", "LT1", "001"}, {"LT1/001 600"}},
      {"sub_lot_of_the_product", "GetVdLote", {"0001", "P1", "LT1", "002"}, {"LT1/002 400"}},
      {"sub_lot_of_another_product", "GetVdLote", {"0001", "P3", "LT1", "001"}, {}},
      {"sub_lot_not_in_the_lot", "GetVdLote", {"0001", "", "LT2", "001"}, {}},
      {"sub_lot_is_matched_as_typed", "GetVdLote", {"0001", "", "LT1", "1"}, {}},
      {"lot_sql_is_only_a_value", "GetVdLote", {"0001", "", "LT1' OR '1'='1", ""}, {}},
  };
  for (const auto& c : cases) {
    const db::DataPacket p = Call(c.op, c.args);
    EXPECT_EQ(Rows(p), c.rows) << c.name;
    EXPECT_EQ(p.fields.size(), 6u) << c.name << ": an empty answer still declares its fields";
  }
}

TEST_F(LoteOperations, RowsCarryExpirySupplierLotAndKey) {
  const db::DataPacket p = Call("GetLote", {"0001", "P1"});
  // Stops on a wrong row count, because the lambda below indexes the rows without a check.
  ASSERT_EQ(p.rows.size(), 3u);
  auto at = [&](int row, const char* field) { return p.rows[row][p.IndexOf(field)]; };
  // LT1 is padded with 17 blanks to 20 characters, and the sub-lot begins at the 21st. The whole
  // lot's sub-lot is one blank, which makes 18 blanks after LT1 here.
  EXPECT_EQ(at(0, "LOTESUBLOTE"), Variant("LT1                  ")) << "the lot in 20 characters, then the sub-lot";
  EXPECT_EQ(at(1, "LOTESUBLOTE"), Variant("LT1                 001"));
  EXPECT_EQ(at(0, "DTVALILOTE"), Variant::FromDateTime(46000));
  EXPECT_EQ(at(1, "DTVALILOTE"), Variant::FromDateTime(45990)) << "the sub-lot's own expiry wins";
  EXPECT_EQ(at(2, "DTVALILOTE"), Variant::FromDateTime(46000)) << "a sub-lot without expiry has the lot's";
  // SUBLOTE is filled without a supplier's lot, so the two sub-lot rows take AF-1 from their lot.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(at(r, "NRLOTEFORN"), Variant("AF-1"));
  EXPECT_EQ(at(1, "QTPRODLOTE"), Variant(600.0));
  EXPECT_TRUE(p.fields[p.IndexOf("NRLOTEESTQ")].required);
  EXPECT_TRUE(p.fields[p.IndexOf("NRSUBLOTE")].required);
}

TEST_F(LoteOperations, WithoutProductALotOfSeveralProductsKeepsOnlyWhatTheyShare) {
  // LT1 is stored for P1 and P3 with the same expiry and quantity. The answer is still a single
  // row, and its quantity is the shared 1000, not the sum 2000.
  const db::DataPacket p = Call("GetVdLote", {"0001", "", "LT1", ""});
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0][p.IndexOf("DTVALILOTE")], Variant::FromDateTime(46000));
  EXPECT_EQ(p.rows[0][p.IndexOf("QTPRODLOTE")], Variant(1000.0));
  EXPECT_TRUE(p.rows[0][p.IndexOf("NRLOTEFORN")].IsNull()) << "AF-1 and BX-2 differ: neither is the lot's";
  // LT2 has one product, so the null supplier's lot below is the stored value and not the result
  // of two that differ.
  const db::DataPacket one = Call("GetVdLote", {"0001", "", "LT2", ""});
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.rows[0][one.IndexOf("DTVALILOTE")], Variant::FromDateTime(46100));
  EXPECT_TRUE(one.rows[0][one.IndexOf("NRLOTEFORN")].IsNull());
}

TEST_F(LoteOperations, LotLookupsReadWhileAWriterHoldsTheDatabase) {
  Test().Enrol();  // the log-in's own rows are there before the writer takes the database
  auto writer = Test().OpenDatabase();
  // The transaction stays open during both lookups and is rolled back before the calls that follow
  // the loop.
  writer->Begin();
  auto client = Test().NewClient(std::chrono::seconds(2));
  for (const auto& [op, args] : std::vector<std::pair<std::string, db::VariantList>>{
           {"GetLote", {"0001", "P1"}}, {"GetVdLote", {"0001", "P1", "LT1", ""}}}) {
    const auto r = client->Call(op, args);
    EXPECT_FALSE(r.IsError()) << op << ": " << (r.error ? r.error->message : "");
  }
  writer->Rollback();
  // Both calls are one argument short of the two and four used above. value_or supplies a default
  // RpcError if a call succeeds, so the comparison does not read an empty optional.
  EXPECT_EQ(Client().Call("GetLote", {"0001"}).error.value_or(net::RpcError{}).code, net::kErrInvalidArguments);
  EXPECT_EQ(Client().Call("GetVdLote", {"0001", "", "LT1"}).error.value_or(net::RpcError{}).code,
            net::kErrInvalidArguments);
}

}  // namespace
}  // namespace server
