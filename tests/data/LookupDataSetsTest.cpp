/*
 * Checks the lookup datasets first as declared and then as packets fill them. A table of expected
 * fields, labels and data sources is compared with the closed datasets; after that, packets that
 * went through the wire encoding are loaded to see that columns are matched by name, declared
 * field objects survive, and each load replaces the one before. The datasets are built anew for
 * each test, so no content passes from one to another.
 */
#include "data/LookupDataSets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DataPacket.h"

namespace data {
namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;
using Strings = std::vector<std::string>;

// What the window reads and shows of each dataset before any packet arrives.
struct DeclaredCase {
  const char* dataSet;
  const char* dataSource;  // nullptr: none
  Strings fields;          // in order
  Strings shownLabels;     // labels of the pick-list columns (list datasets only)
  Strings required;
};

// Needs one entry for each dataset of the module, since the test compares the two counts before it
// walks the table.
const DeclaredCase kDeclared[] = {
    {"cdsLote",
     "dtsLote",
     {"LOTESUBLOTE", "NRLOTEESTQ", "NRSUBLOTE", "DTVALILOTE", "NRLOTEFORN", "QTPRODLOTE"},
     {"Lote", "Sub-Lote"},
     {"NRLOTEESTQ", "NRSUBLOTE"}},
    {"cdsVdLote",
     nullptr,
     {"NRLOTEESTQ", "NRSUBLOTE", "DTVALILOTE", "NRLOTEFORN", "QTPRODLOTE"},
     {},
     {"NRLOTEESTQ", "NRSUBLOTE"}},
    {"cdsProduto", "dtsProduto", {"CDARVPROD", "CDPRODUTO", "NMPRODUTO"}, {"Código", "Nome"}, {"CDPRODUTO"}},
    {"cdsProdutoPorLote",
     "dtsProdutoPorLote",
     {"CDARVPROD", "CDPRODUTO", "NMPRODUTO"},
     {"Código", "Nome"},
     {"CDPRODUTO"}},
    {"cdsVdProduto", nullptr, {"CDARVPROD", "CDPRODUTO", "NMPRODUTO"}, {}, {"CDPRODUTO"}},
    {"cdsVdProdutoPorLote", nullptr, {"CDARVPROD", "CDPRODUTO", "NMPRODUTO"}, {}, {"CDPRODUTO"}},
    {"cdsInfAdcProd", "dtsInfAdcProd", {"CDEANPROD", "CDDUNPROD"}, {"EAN13", "DUN14"}, {}},
};

class LookupDataSetsTest : public ::testing::Test {
 protected:
  // Throws on an unknown name, so a misspelt entry in the table fails the test instead of being
  // skipped.
  db::TClientDataSet& DataSet(const std::string& name) {
    for (auto* cds : lookups_.DataSets())
      if (cds->Name == name) return *cds;
    throw std::runtime_error("no dataset " + name);
  }
  TLookupDataSets lookups_;
};

TEST_F(LookupDataSetsTest, DeclaresTheFieldsAndDataSourcesTheWindowUses) {
  ASSERT_EQ(std::size(kDeclared), lookups_.DataSets().size());
  const std::vector<db::TDataSource*> sources = {&lookups_.dtsLote, &lookups_.dtsProduto, &lookups_.dtsProdutoPorLote,
                                                 &lookups_.dtsInfAdcProd};
  for (const DeclaredCase& c : kDeclared) {
    db::TClientDataSet& cds = DataSet(c.dataSet);
    EXPECT_FALSE(cds.Active()) << c.dataSet;
    Strings fields, required;
    for (const auto& f : cds.Fields()) {
      fields.push_back(f->FieldName);
      if (f->Required) required.push_back(f->FieldName);
    }
    EXPECT_EQ(fields, c.fields) << c.dataSet;
    EXPECT_EQ(required, c.required) << c.dataSet;
    // Labels matter only where a pick list shows them, so the entries without a data source leave
    // shownLabels empty and are not compared.
    if (c.dataSource != nullptr) {
      Strings shown;
      for (const auto& f : cds.Fields())
        if (f->Visible) shown.push_back(f->Label());
      EXPECT_EQ(shown, c.shownLabels) << c.dataSet;
    }
    db::TDataSource* source = nullptr;
    // Finds the source by the dataset it points to, not by name; with no match it stays null, and
    // the check below then compares two empty names.
    for (auto* ds : sources)
      if (ds->DataSet() == &cds) source = ds;
    EXPECT_EQ(source ? source->Name : "", c.dataSource ? c.dataSource : "") << c.dataSet;
  }
  EXPECT_EQ(lookups_.cdsLoteDTVALILOTE.DataType(), TFieldType::DateTime);
  EXPECT_EQ(lookups_.cdsLoteQTPRODLOTE.DataType(), TFieldType::Float);
  // Room for the lot and sub-lot codes joined: 20 + 4 characters.
  EXPECT_EQ(lookups_.cdsLoteLOTESUBLOTE.Size, 24);
}

// A lot list as the server sends it: its own column order, one column the module does not declare,
// through the wire encoding.
db::DataPacket LotPacket(int rows) {
  db::DataPacket p;
  p.fields = {
      FieldDef{"NRLOTEESTQ", TFieldType::String, 20, true},   FieldDef{"NRSUBLOTE", TFieldType::String, 4, true},
      FieldDef{"CDPRODUTO", TFieldType::String, 10, false},   FieldDef{"QTPRODLOTE", TFieldType::Float, 0, false},
      FieldDef{"DTVALILOTE", TFieldType::DateTime, 0, false}, FieldDef{"NRLOTEFORN", TFieldType::String, 20, false},
      FieldDef{"LOTESUBLOTE", TFieldType::String, 24, false}};
  for (int i = 1; i <= rows; ++i) {
    const std::string lot = "L2025-" + std::to_string(i);
    // Row 3, for example, is lot "L2025-3" with quantity 250.5 * 3 = 751.5, expiry day 45903 and
    // the joined code "L2025-301"; the supplier's lot is null.
    p.rows.push_back({Variant(lot), Variant("01"), Variant("000123"), Variant(250.5 * i),
                      Variant::FromDateTime(45900.0 + i), Variant(), Variant(lot + "01")});
  }
  return db::DecodeDataPacket(db::EncodeDataPacket(p));
}

TEST_F(LookupDataSetsTest, ServerPacketLoadsByNameAndDeclaredFieldsKeepTheirLabels) {
  auto& cds = lookups_.cdsLote;
  cds.SetData(LotPacket(3));
  ASSERT_TRUE(cds.Active());
  EXPECT_EQ(cds.RecordCount(), 3);
  // Six columns match declared fields despite their different order; CDPRODUTO matches none and
  // goes after them, at index 6.
  EXPECT_EQ(cds.FieldCount(), 7) << "the undeclared column is added";
  EXPECT_EQ(cds.Field(6).FieldName, "CDPRODUTO");
  EXPECT_EQ(&cds.FieldByName("NRLOTEESTQ"), &lookups_.cdsLoteNRLOTEESTQ) << "declared fields stay the same objects";
  EXPECT_EQ(lookups_.cdsLoteNRLOTEESTQ.Label(), "Lote");
  EXPECT_EQ(lookups_.cdsLoteNRSUBLOTE.Label(), "Sub-Lote");
  EXPECT_FALSE(lookups_.cdsLoteLOTESUBLOTE.Visible);

  cds.Last();
  EXPECT_EQ(lookups_.cdsLoteNRLOTEESTQ.AsString(), "L2025-3");
  EXPECT_EQ(lookups_.cdsLoteLOTESUBLOTE.AsString(), "L2025-301");
  EXPECT_DOUBLE_EQ(lookups_.cdsLoteQTPRODLOTE.AsFloat(), 751.5);
  EXPECT_DOUBLE_EQ(lookups_.cdsLoteDTVALILOTE.AsDateTime(), 45903.0);
  EXPECT_TRUE(lookups_.cdsLoteNRLOTEFORN.IsNull());

  // The next read replaces the whole content.
  cds.SetData(LotPacket(1));
  EXPECT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(lookups_.cdsLoteNRLOTEESTQ.AsString(), "L2025-1");
  // Still 7: the field added by the first load is reused, not added a second time.
  EXPECT_EQ(cds.FieldCount(), 7);
  EXPECT_EQ(lookups_.cdsLoteNRLOTEESTQ.Label(), "Lote");
}

TEST_F(LookupDataSetsTest, AnAnswerWithoutRowsLeavesEveryDataSetOpenAndEmpty) {
  for (auto* cds : lookups_.DataSets()) {
    // Rows first, so the empty answer has something to replace.
    db::DataPacket full;
    full.fields = cds->FieldDefs();
    // A row of nulls as wide as the field list; one value in the first column gives the later null
    // check something to tell apart.
    full.rows.push_back(db::Row(full.fields.size()));
    full.rows.back()[0] = Variant("X");
    cds->SetData(full);
    ASSERT_FALSE(cds->IsEmpty()) << cds->Name;

    db::DataPacket none;
    none.fields = cds->FieldDefs();
    cds->SetData(db::DecodeDataPacket(db::EncodeDataPacket(none)));
    EXPECT_TRUE(cds->Active()) << cds->Name;
    EXPECT_TRUE(cds->IsEmpty()) << cds->Name;
    // Reading a field of the emptied dataset must give null, not the "X" of the row it held
    // before.
    EXPECT_TRUE(cds->Fields()[0]->IsNull()) << cds->Name;
  }
}

}  // namespace
}  // namespace data
