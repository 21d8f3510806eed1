#include "server/EvaluationOperations.h"

#include <gtest/gtest.h>

#include "OperationCalls.h"
#include "ServerFixture.h"

namespace server {
namespace {

using db::Variant;
using servertest::Column;
using servertest::FieldNames;
using servertest::PacketOf;
using Strings = std::vector<std::string>;

// A measured value V whose answers were registered out of code order, overlapping; a sampled item S
// whose answers share scores and hold a 1.5; R answers only "wrong"; E has no answers. Sample type
// "AMO" has three plan rows, "VIS" none.
class EvaluationOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO TIPOAMOSTRA (CDTIPOAMOS, NMTIPOAMOS) VALUES ('AMO', 'Plano da fábrica'), ('VIS', 'Visual');
      INSERT INTO PLANAMOS (CDTIPOAMOS, QTLOTEINIAMO, QTLOTEFINAMO, QTAMOSTRAS, QTNCONFACEIT) VALUES
        ('AMO', 26, 999999999, 13, 2), ('AMO', 2, 15, 5, 0), ('AMO', 16, 25, 8, 1);
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDTPRESPINSP, CDTIPOAMOS) VALUES
        ('V', 'QUA', '0101001', '3', 'Umidade', 'VALR', NULL), ('S', 'QUA', '0101002', '3', 'Sacaria', 'NADA', 'AMO'),
        ('R', 'QUA', '0101003', '3', 'Odor', 'NADA', 'AMO'), ('E', 'QUA', '0101004', '3', 'pH', 'VALR', NULL);
      INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,
                                VRPONTRESINS) VALUES
        ('V', '00003', 'Acima', '>', 20, 20, 2), ('V', '00001', 'Ideal', '=', 10, 20, 0),
        ('V', '00002', 'Tolerável', '=', 18, 24, 1.5),
        ('S', '00001', 'Reprovado', NULL, NULL, NULL, 2), ('S', '00002', 'Com ressalva', NULL, NULL, NULL, 1),
        ('S', '00004', 'Aprovado sem falhas', NULL, NULL, NULL, 0), ('S', '00003', 'Aprovado', NULL, NULL, NULL, 0),
        ('S', '00005', 'Meio termo', NULL, NULL, NULL, 1.5), ('R', '00001', 'Rançoso', NULL, NULL, NULL, 2);
    )");
  }
};

TEST_F(EvaluationOperations, ResultadoAnswersEveryAnswerInCodeOrder) {
  const auto p = PacketOf(Client().Call("GetResultado", {"V"}));
  EXPECT_EQ(FieldNames(p),
            (Strings{"CDRESPINSPEC", "NMRESPINSPEC", "IDFAIXRESINS", "VRINIFAIXRES", "VRFINFAIXRES", "VRPONTRESINS"}));
  // In V, 00001 covers 10 to 20 and 00002 covers 18 to 24, so a value of 19 fits both and the
  // order of the rows has to settle it.
  EXPECT_EQ(Column(p, "CDRESPINSPEC"), (Strings{"00001", "00002", "00003"}))
      << "code order decides which of the overlapping ranges a value takes";
  EXPECT_EQ(p.rows[1], (db::Row{"00002", "Tolerável", "=", 18.0, 24.0, 1.5}));
  // An inspection without answers (E) and an unknown one (X) look the same to the caller: no rows
  // and no error.
  EXPECT_TRUE(PacketOf(Client().Call("GetResultado", {"E"})).rows.empty());
  EXPECT_TRUE(PacketOf(Client().Call("GetResultado", {"X"})).rows.empty());
}

TEST_F(EvaluationOperations, PesqPlanoFindsTheRowWhoseLotRangeHoldsTheQuantity) {
  struct Case {
    const char* name;
    const char* sampleType;
    Variant quantity;
    double lotFrom;  // 0: no row
  };
  // Fractions are rounded up before the range lookup: 15.2 becomes 16 and lands in the 16 to 25
  // row instead of falling between 15 and 16. Likewise 999999999.5 passes the last bound and finds
  // nothing. A null quantity gives no row, not an error.
  const Case cases[] = {
      {"zero", "AMO", 0.0, 0},
      {"below_the_first_row", "AMO", 1.0, 0},
      {"first_bound", "AMO", 2.0, 2},
      {"last_of_a_row", "AMO", 15.0, 2},
      {"fraction_rounds_up", "AMO", 15.2, 16},
      {"next_row", "AMO", 16.0, 16},
      {"integer_argument", "AMO", Variant(std::int64_t{25}), 16},
      {"open_last_row", "AMO", 999999999.0, 26},
      {"beyond_the_last_row", "AMO", 999999999.5, 0},
      {"negative", "AMO", -4.0, 0},
      {"no_quantity", "AMO", Variant(), 0},
      {"type_without_plan", "VIS", 100.0, 0},
      {"unknown_type", "XYZ", 100.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = PacketOf(Client().Call("GetPesqPlano", {"000123", c.sampleType, c.quantity}));
    EXPECT_EQ(FieldNames(p), (Strings{"QTLOTEINIAMO", "QTLOTEFINAMO", "QTAMOSTRAS", "QTNCONFACEIT"}));
    if (c.lotFrom == 0) {
      EXPECT_TRUE(p.rows.empty());
    } else {
      // The assertion leaves the test at once on a mismatch, so rows[0] is not read from an empty
      // result.
      ASSERT_EQ(p.rows.size(), 1u);
      EXPECT_EQ(p.rows[0][0], Variant(c.lotFrom));
    }
  }
  EXPECT_EQ(PacketOf(Client().Call("GetPesqPlano", {"", "AMO", 20.0})).rows,
            (std::vector<db::Row>{{16.0, 25.0, 8.0, 1.0}}))
      << "the product does not change the plan";
  // A quantity sent as text is refused even though "20" reads as a number; the same lot sent as
  // 20.0 finds a row just above.
  const auto wrong = Client().Call("GetPesqPlano", {"000123", "AMO", "20"});
  ASSERT_TRUE(wrong.IsError());
  EXPECT_EQ(wrong.error->code, 2);
}

TEST_F(EvaluationOperations, PesqRespTakesTheFirstAnswerByScoreThenCodeOfTheClass) {
  struct Case {
    const char* inspection;
    const char* scoreClass;
    const char* answer;  // "": no row
  };
  // Each digit of the class is one accepted score, and their order is irrelevant: "01" and "10"
  // both admit scores 0 and 1. For S the lowest score, 0, is shared by 00003 and 00004, and the
  // lower code wins although 00004 was inserted first. The 1.5 answer is not expected for any
  // class here.
  const Case cases[] = {
      {"S", "01", "00003"}, {"S", "10", "00003"}, {"S", "1", "00002"}, {"S", "2", "00001"}, {"S", "012", "00003"},
      {"S", "3", ""},       {"R", "01", ""},      {"R", "2", "00001"}, {"E", "01", ""},     {"X", "2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inspection) + " " + c.scoreClass);
    const auto r = Client().Call("GetPesqResp", {c.inspection, c.scoreClass});
    const auto p = PacketOf(r);
    EXPECT_EQ(FieldNames(p), (Strings{"CDRESPINSPEC", "NMRESPINSPEC"}));
    EXPECT_EQ(Column(p, "CDRESPINSPEC"), std::string(c.answer).empty() ? Strings{} : Strings{c.answer});
    EXPECT_TRUE(r.refs.empty()) << "the class is not written back";
  }
  EXPECT_EQ(PacketOf(Client().Call("GetPesqResp", {"S", "01"})).rows, (std::vector<db::Row>{{"00003", "Aprovado"}}));
  // A class must be made of digits alone: empty text, a letter, an inner space and a sign are each
  // refused, whereas the well-formed "3" above merely matches nothing.
  for (const char* bad : {"", "A", "0 1", "-1"}) {
    const auto r = Client().Call("GetPesqResp", {"S", bad});
    ASSERT_TRUE(r.IsError()) << bad;
    EXPECT_EQ(r.error->code, 2) << bad;
    EXPECT_NE(r.error->message.find("classe de pontuação"), std::string::npos) << r.error->message;
  }
}

}  // namespace
}  // namespace server
