#include "server/InspecAuditLoadOperations.h"

#include <gtest/gtest.h>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using servertest::RunScript;

using db::Variant;
using servertest::Column;
using servertest::FieldNames;
using servertest::PacketOf;
using Strings = std::vector<std::string>;

// Moments are numbers whose whole part is the day and whose fraction is the time of day, so kDay +
// 0.25 is six in the morning.
const double kDay = db::EncodeDate(2026, 9, 14);

// Request 1 with two inspections (the second concluded by Bia), the first with three items: a measured
// value with its chosen range, a standard answer, and an informed text whose inspection gives the limit.
class InspecAuditLoad : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana'), ('000000000002', '0001', 'Bia');
      INSERT INTO TIPOAMOSTRA (CDTIPOAMOS, NMTIPOAMOS) VALUES ('025', 'NQA 2,5');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDTPRESPINSP, CDTIPOAMOS,
                            DSLIMIINSP, TXDESCINSPEC) VALUES
        ('G1', 'QUA', '0101', '2', 'Físico-química', NULL, NULL, NULL, NULL),
        ('G2', 'QUA', '0102', '2', 'Sensorial', NULL, NULL, NULL, NULL),
        ('V1', 'QUA', '0101002', '3', 'Umidade', 'VALR', NULL, NULL, 'Estufa a 105 °C'),
        ('T1', 'QUA', '0101001', '3', 'Cor', 'TEXT', NULL, NULL, NULL),
        ('N1', 'QUA', '0101003', '3', 'Embalagem', 'NADA', '025', 'Sem furos', NULL);
      INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,
                                VRPONTRESINS) VALUES
        ('V1', '00001', 'Dentro da faixa', '=', 12, 14, 0), ('T1', '00001', 'Branca', NULL, NULL, NULL, 1);
      INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT) VALUES ('0001', '0000000001', 46000);
    )");
    const std::string insert =
        "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, DSINSPECAUDI, IDNOVAAMOSTR,"
        " DTINIRINSAUD, DTFINRINSAUD, IDINSPCONC, QTHRINSAUD, CDOPECONCINS, CDOPERADOR) VALUES";
    Test().OpenDatabase()->Execute(
        insert + " ('0001', '0000000001', '002', 'G2', 'Painel', 'N', ?, ?, 'S', 1.5, '000000000002', '000000000001')",
        {Variant(kDay + 0.25), Variant(kDay + 0.3125)});
    Test().OpenDatabase()->Execute(
        insert + " ('0001', '0000000001', '001', 'G1', NULL, 'N', ?, NULL, 'P', 0, NULL, '000000000001')",
        {Variant(kDay + 0.5)});
    RunScript(*Test().OpenDatabase(), R"(
      INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, CDRESPINSPEC, CDOPERADOR, IDOPCACEITIN,
                                VRRESPINSAUD, DSOBSINSAUDI, DSLIMIINSP) VALUES
        ('0001', '0000000001', '001', 'V1', '00001', '000000000002', 'S', 13.2, NULL, NULL),
        ('0001', '0000000001', '001', 'T1', '00001', '000000000001', 'S', NULL, NULL, 'Branca ou creme'),
        ('0001', '0000000001', '001', 'N1', NULL, NULL, 'P', NULL, 'Caixa íntegra', NULL);
    )");
  }
};

TEST_F(InspecAuditLoad, InspectionsOfTheRequestWithTheNamesTheGridShows) {
  const auto p = PacketOf(Client().Call("GetInspecAudit", {"0001", "0000000001"}));
  EXPECT_EQ(FieldNames(p), (Strings{"CDFILIAL", "NRAUDITORIA", "NRINSPECAUDI", "CDINSPECAO", "DSINSPECAUDI",
                                    "IDNOVAAMOSTR", "CDARVINSPEC", "NMINSPECAO", "DTFINRINSAUD", "IDINSPCONC",
                                    "DTINIRINSAUD", "QTHRINSAUD", "CDOPECONCINS", "NMOPERADOR", "CDOPERADOR"}));
  ASSERT_EQ(p.rows.size(), 2u);
  // NMOPERADOR is the name of the concluding operator, Bia, and not of CDOPERADOR, which is Ana;
  // the two differ so that a join on the wrong column shows.
  EXPECT_EQ(p.rows[1], (db::Row{"0001", "0000000001", "002", "G2", "Painel", "N", "0102", "Sensorial",
                                Variant::FromDateTime(kDay + 0.3125), "S", Variant::FromDateTime(kDay + 0.25), 1.5,
                                "000000000002", "Bia", "000000000001"}));
  EXPECT_EQ(p.rows[0][p.IndexOf("NRINSPECAUDI")], Variant("001")) << "in number order";
  EXPECT_TRUE(p.rows[0][p.IndexOf("DTFINRINSAUD")].IsNull());
  EXPECT_TRUE(p.rows[0][p.IndexOf("NMOPERADOR")].IsNull()) << "nobody concluded it";
  // A request without inspections answers with an empty packet, not with an error.
  EXPECT_TRUE(PacketOf(Client().Call("GetInspecAudit", {"0001", "0000000002"})).rows.empty());
}

TEST_F(InspecAuditLoad, ItemsOfOneRequestInspectionWithInspectionOperatorAndAnswer) {
  const auto p = PacketOf(Client().Call("GetItemInsAudit", {"0001", "0000000001", "001"}));
  EXPECT_EQ(FieldNames(p),
            (Strings{"CDINSPECAO",   "CDRESPINSPEC", "CDOPERADOR",   "IDOPCACEITIN", "NMINSPECAO",   "NMOPERADOR",
                     "NMRESPINSPEC", "CDARVINSPEC",  "VRRESPINSAUD", "IDTPRESPINSP", "VRPONTRESINS", "CDFILIAL",
                     "NRAUDITORIA",  "NRINSPECAUDI", "VRINIFAIXRES", "VRFINFAIXRES", "IDFAIXRESINS", "TXDESCINSPEC",
                     "DSOBSINSAUDI", "CDTIPOAMOS",   "DSLIMIINSP"}));
  EXPECT_EQ(Column(p, "CDINSPECAO"), (Strings{"T1", "V1", "N1"})) << "in tree-code order";
  // V1 is the item with answer, operator and range all filled. Its VRPONTRESINS must arrive as 0.0
  // and not as null, while the note, sample type and limit, stored neither on the item nor on its
  // inspection, must arrive as null.
  EXPECT_EQ(p.rows[1], (db::Row{"V1",
                                "00001",
                                "000000000002",
                                "S",
                                "Umidade",
                                "Bia",
                                "Dentro da faixa",
                                "0101002",
                                13.2,
                                "VALR",
                                0.0,
                                "0001",
                                "0000000001",
                                "001",
                                12.0,
                                14.0,
                                "=",
                                "Estufa a 105 °C",
                                Variant(),
                                Variant(),
                                Variant()}));
  EXPECT_EQ(Column(p, "DSLIMIINSP"), (Strings{"Branca ou creme", "", "Sem furos"}))
      << "an item's own limit, else its inspection's";
  EXPECT_EQ(Column(p, "CDTIPOAMOS"), (Strings{"", "", "025"}));
  // N1 has no answer: the name stays empty but the row is still listed.
  EXPECT_EQ(Column(p, "NMRESPINSPEC"), (Strings{"Branca", "Dentro da faixa", ""}));
  EXPECT_EQ(Column(p, "DSOBSINSAUDI"), (Strings{"", "", "Caixa íntegra"}));
  // An empty number must not act as a wildcard over the request, and 002 exists but has no items;
  // both give no rows.
  for (const char* none : {"", "002"})
    EXPECT_TRUE(PacketOf(Client().Call("GetItemInsAudit", {"0001", "0000000001", none})).rows.empty()) << none;
}

}  // namespace
}  // namespace server
