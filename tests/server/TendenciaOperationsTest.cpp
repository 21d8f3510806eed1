#include "server/TendenciaOperations.h"

#include <gtest/gtest.h>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "server/DemoData.h"

namespace server {
namespace {

using db::Variant;
using servertest::Column;
using servertest::FieldNames;
using servertest::PacketOf;
using Strings = std::vector<std::string>;

// Branch 0001, product P1, measured inspection V: requests 1 to 5 with one V value each, of every
// status, some started before the others were made; request 6 is of another product, request 7 of
// branch 0002, request 8 has V pending without a value. T is a standard-answer inspection.
class TendenciaOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, SGUNIDADE) VALUES
        ('P1', '3010020002', '4', 'Biscoito', NULL), ('P2', '3010020001', '4', 'Outro', NULL);
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE) VALUES ('0001', 'L1', 'P1', 100);
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDTPRESPINSP) VALUES
        ('G', 'QUA', '0101', '2', 'Forno', NULL), ('V', 'QUA', '0101001', '3', 'Espessura', 'VALR'),
        ('T', 'QUA', '0101002', '3', 'Cor', 'TEXT');
      INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,
                                VRPONTRESINS) VALUES
        ('V', '00002', 'Acima', '>', 6.5, 6.5, 2), ('V', '00001', 'Conforme', '=', 5.5, 6.5, 0);
      INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, CDPRODUTO, NRLOTEESTQ) VALUES
        ('0001', '0000000001', '4', 46001, 'P1', 'L1'), ('0001', '0000000002', '5', 46002, 'P1', NULL),
        ('0001', '0000000003', '3', 46003, 'P1', NULL), ('0001', '0000000004', '2', 46004, 'P1', NULL),
        ('0001', '0000000005', '1', 46005, 'P1', NULL), ('0001', '0000000006', '4', 46006, 'P2', NULL),
        ('0002', '0000000007', '4', 46007, 'P1', NULL), ('0001', '0000000008', '1', 46008, 'P1', NULL);
      INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDNOVAAMOSTR, DTINIRINSAUD, IDINSPCONC,
                               QTHRINSAUD) VALUES
        ('0001', '0000000001', '001', 'G', 'N', 46001.5, 'S', 0), ('0001', '0000000002', '001', 'G', 'N', 46000.5, 'N', 0),
        ('0001', '0000000003', '001', 'G', 'N', 46003.5, 'S', 0), ('0001', '0000000004', '001', 'G', 'N', 46004.5, 'P', 0),
        ('0001', '0000000005', '001', 'G', 'N', NULL, 'P', 0), ('0001', '0000000006', '001', 'G', 'N', 46006.5, 'S', 0),
        ('0002', '0000000007', '001', 'G', 'N', 46007.5, 'S', 0), ('0001', '0000000008', '001', 'G', 'N', NULL, 'P', 0);
      INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN, VRRESPINSAUD) VALUES
        ('0001', '0000000001', '001', 'V', 'S', 6.1), ('0001', '0000000002', '001', 'V', 'N', 6.7),
        ('0001', '0000000003', '001', 'V', 'S', 6.0), ('0001', '0000000004', '001', 'V', 'S', 6.2),
        ('0001', '0000000005', '001', 'V', 'S', 6.3), ('0001', '0000000006', '001', 'V', 'S', 5.9),
        ('0002', '0000000007', '001', 'V', 'S', 5.8), ('0001', '0000000008', '001', 'V', 'P', NULL),
        ('0001', '0000000001', '001', 'T', 'S', NULL);
    )");
  }
  net::RpcResponse Tendencia(Variant count, const char* inspection = "V") {
    return Client().Call("GetTendencia", {"0001", "P1", inspection, count, Variant()});
  }
};

TEST_F(TendenciaOperations, TheLastResultsOfTheProductComeOldestFirstWithTheAnswers) {
  const auto r = Tendencia(Variant());
  const auto p = PacketOf(r);
  EXPECT_EQ(FieldNames(p), (Strings{"NRAUDITORIA", "NRINSPECAUDI", "NRLOTEESTQ", "DTRESULTADO", "VRRESPINSAUD"}));
  // Request 2 was started before request 1 was made; cancelled 3, other product, other branch and the
  // pending item without a value stay out. A request inspection not started takes the request's moment.
  EXPECT_EQ(Column(p, "NRAUDITORIA"), (Strings{"0000000002", "0000000001", "0000000004", "0000000005"}));
  // The value 6.7 was refused ("N") and is listed all the same: acceptance does not decide what
  // belongs to the trend. The request has no lot, so that column is null.
  EXPECT_EQ(p.rows[0], (db::Row{"0000000002", "001", Variant(), Variant::FromDateTime(46000.5), 6.7}));
  // Request 5 has no start, so the moment shown is 46005, when it was made.
  EXPECT_EQ(p.rows[3][3], Variant::FromDateTime(46005));
  ASSERT_EQ(r.refs.size(), 1u);
  EXPECT_EQ(r.refs[0].first, 4u);
  // The returned argument is itself an encoded packet, so it has to be decoded before its columns
  // can be read.
  const auto answers = db::DecodeDataPacket(r.refs[0].second.Bytes());
  EXPECT_EQ(Column(answers, "CDRESPINSPEC"), (Strings{"00001", "00002"}));
  // Besides its code and name, an answer brings its comparison sign, the range from 5.5 to 6.5 and
  // its points, 0.
  EXPECT_EQ(answers.rows[0], (db::Row{"00001", "Conforme", "=", 5.5, 6.5, 0.0}));

  // Two: the newest two, still oldest first.
  EXPECT_EQ(Column(PacketOf(Tendencia(2)), "NRAUDITORIA"), (Strings{"0000000004", "0000000005"}));
  // 1000 is the largest count accepted; asking for more than there are gives the four that exist.
  EXPECT_EQ(Column(PacketOf(Tendencia(1000)), "NRAUDITORIA").size(), 4u);
}

TEST_F(TendenciaOperations, ACountOutsideOneToAThousandOrAnInspectionNotMeasuredIsRefused) {
  // 0 and 1001 lie just outside the limits and -1 is below zero, so both ends of the range are
  // tried.
  for (int bad : {0, -1, 1001}) {
    const auto r = Tendencia(bad);
    // The assertion has to stop the test here, because r.error is read right after it and would
    // hold nothing if the call had succeeded.
    ASSERT_TRUE(r.IsError()) << bad;
    EXPECT_EQ(r.error->code, 2) << bad;
    EXPECT_NE(r.error->message.find("de 1 a 1000"), std::string::npos) << r.error->message;
  }
  // T exists but is not a measured inspection, and X does not exist; both get the same refusal.
  // The count is left null so that it cannot be the cause.
  for (const char* inspection : {"T", "X"}) {
    const auto r = Tendencia(Variant(), inspection);
    ASSERT_TRUE(r.IsError()) << inspection;
    EXPECT_NE(r.error->message.find("não é de valor medido"), std::string::npos) << r.error->message;
  }
}

}  // namespace
}  // namespace server
