/*
 * Loads the answers of four read operations from a demo server into the item check datasets and
 * compares fields, labels and values with what the module declares. One server serves the whole
 * suite, while each test gets its own client and datasets. Load carries an answer through the
 * packet decoding into a dataset, and Inspection turns a tree code into the stored inspection code
 * the operations take.
 */
#include "data/ItemCheckDataSets.h"

#include <gtest/gtest.h>

#include "../server/ServerFixture.h"
#include "server/DemoData.h"

namespace data {
namespace {

using db::TFieldType;
using db::Variant;
using Strings = std::vector<std::string>;

// The demo plant on a real server: inspection 0106001 has four ranged answers, 0106002 a 1.5 standard
// answer, 0106003 the plan of 8 samples accepting 1; 0101001 is an item of every request inspection of 0101.
class ItemCheckDataSetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new servertest::TestServer([](server::AppServerOptions& o) {
      o.demo = true;
      o.demoAnchorDay = server::kDemoAnchorDay;
    });
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { client_ = server_->NewClient(); }

  std::string Inspection(const char* tree) {
    return server_->OpenDatabase()
        ->Query("SELECT CDINSPECAO FROM INSPECAO WHERE IDORIGINSPEC = 'QUA' AND CDARVINSPEC = ?", {tree})[0][0]
        .AsString();
  }
  // Loads the answer of a read into the dataset as the window's server calls do.
  void Load(db::TClientDataSet& cds, const std::string& operation, const db::VariantList& args) {
    const auto r = client_->Call(operation, args);
    // A failed ASSERT leaves only Load: the test goes on with the dataset as it was, so its later
    // checks fail too.
    ASSERT_FALSE(r.IsError()) << operation << ": " << r.error->message;
    cds.SetData(db::DecodeDataPacket(r.result.Bytes()));
  }
  static Strings Names(db::TClientDataSet& cds) {
    Strings out;
    for (const auto& f : cds.Fields()) out.push_back(f->FieldName);
    return out;
  }

  static inline servertest::TestServer* server_ = nullptr;
  std::unique_ptr<net::RpcClient> client_;
  TItemCheckDataSets sets_;
};

TEST_F(ItemCheckDataSetsTest, DeclaredFieldsAreExactlyWhatTheServerAnswers) {
  for (auto* cds : sets_.DataSets()) EXPECT_FALSE(cds->Active()) << cds->Name;
  // Paired by index with sets_.DataSets(), so both must keep the same order.
  const std::vector<Strings> declared = {
      {"CDRESPINSPEC", "NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "VRPONTRESINS"},
      {"QTLOTEINIAMO", "QTLOTEFINAMO", "QTAMOSTRAS", "QTNCONFACEIT"},
      {"CDRESPINSPEC", "NMRESPINSPEC"},
      {"CDINSPECAO", "NMINSPECAO"}};
  Load(sets_.cdsResultado, "GetResultado", {Inspection("0106001")});
  Load(sets_.cdsPesqPlano, "GetPesqPlano", {"", "P08", 400.0});
  Load(sets_.cdsPesqResp, "GetPesqResp", {Inspection("0106003"), "2"});
  const auto request = server_->OpenDatabase()->Query(
      "SELECT IA.NRAUDITORIA, IA.NRINSPECAUDI FROM INSPECAUDIT IA JOIN INSPECAO I ON I.CDINSPECAO = IA.CDINSPECAO "
      "WHERE IA.CDFILIAL = '0001' AND I.CDARVINSPEC = '0101' ORDER BY 1 LIMIT 1");
  Load(sets_.cdsVdInspUltNiv, "GetVdInspUltNiv", {"0001", request[0][0], request[0][1], "0101001"});
  const auto sets = sets_.DataSets();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // SetData appends a column the module does not declare as a new field, so an extra column in
    // the answer makes the list longer than the declared one.
    EXPECT_EQ(Names(*sets[i]), declared[i]) << sets[i]->Name << ": no field added by the answer";
    EXPECT_FALSE(sets[i]->IsEmpty()) << sets[i]->Name;
  }

  EXPECT_EQ(sets_.cdsResultado.RecordCount(), 4);
  // After loading, the dataset stands on its first row, so these two checks read the first of the
  // four answers; Last() then moves to the one scored 1.5.
  EXPECT_EQ(sets_.cdsResultadoIDFAIXRESINS.AsString(), "=");
  EXPECT_DOUBLE_EQ(sets_.cdsResultadoVRFINFAIXRES.AsFloat(), 20);
  sets_.cdsResultado.Last();
  EXPECT_DOUBLE_EQ(sets_.cdsResultadoVRPONTRESINS.AsFloat(), 1.5);
  // The lot of 400 asked for above falls in the plan of 8 samples.
  EXPECT_DOUBLE_EQ(sets_.cdsPesqPlanoQTAMOSTRAS.AsFloat(), 8);
  EXPECT_DOUBLE_EQ(sets_.cdsPesqPlanoQTNCONFACEIT.AsFloat(), 1);
  EXPECT_EQ(sets_.cdsPesqRespNMRESPINSPEC.AsString(), "Sacaria reprovada");
  EXPECT_EQ(sets_.cdsVdInspUltNivCDINSPECAO.AsString(), Inspection("0101001"));
  EXPECT_EQ(sets_.cdsVdInspUltNivNMINSPECAO.Label(), "Nome");
  EXPECT_EQ(sets_.cdsVdInspUltNivCDINSPECAO.Label(), "Código");
  EXPECT_EQ(sets_.cdsResultadoNMRESPINSPEC.Size, 50);
  EXPECT_EQ(sets_.cdsPesqPlanoQTLOTEINIAMO.DataType(), TFieldType::Float);

  // An answer without rows leaves the dataset open and empty: the evaluation tests emptiness.
  Load(sets_.cdsPesqPlano, "GetPesqPlano", {"", "P08", 0.0});
  // This dataset held the 8-sample plan until now, so being empty also shows that SetData drops
  // the earlier rows.
  EXPECT_TRUE(sets_.cdsPesqPlano.Active());
  EXPECT_TRUE(sets_.cdsPesqPlano.IsEmpty());
}

}  // namespace
}  // namespace data
