#include "server/ProductionStepOperations.h"

#include <gtest/gtest.h>

#include <functional>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using db::Variant;
using servertest::ErrorOf;

const double kDay = db::EncodeDate(2026, 8, 10);
// A moment is a day number plus a fraction of the day: At(8, 15) is kDay + 0.34375. Stored and
// expected values come from the same sum, so they can be compared for equality.
double At(int hour, int minute = 0) { return kDay + db::EncodeTime(hour, minute); }

// Order 000101 with sub-orders 1 and 2; sub-order 1 has the steps MIST and LAMI, sub-order 2 the step
// MIST. Each test stores the requests it needs with AddRequest.
class ProductionSteps : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO) VALUES ('P1', '3010010001', '4', 'Biscoito');
      INSERT INTO ETAPAPROD (CDETAPAPROD, NMETAPAPROD) VALUES ('MIST', 'Mistura'), ('LAMI', 'Laminação');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO)
        VALUES ('G1', 'QUA', '0301', '2', 'Massa');
      INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES ('0001', '000101', 'P1', 'A');
      INSERT INTO SUBORDPROD (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDPRODUTO, DTCONCQUALI) VALUES
        ('0001', '000101', '1', 'P1', NULL), ('0001', '000101', '2', 'P1', 46000.5);
      INSERT INTO ETAPAORDPROD (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDETAPAPROD, NRSEQETAPA, DTINIETAPA, DTFINETAPA) VALUES
        ('0001', '000101', '1', 'MIST', 1, NULL, NULL), ('0001', '000101', '1', 'LAMI', 2, 46000.25, 46000.75),
        ('0001', '000101', '2', 'MIST', 1, NULL, NULL);
    )");
  }

 public:
  // A request of the order at a step, with inspections given as (start, end, situation).
  struct Inspection {
    // A null start means the inspection has not begun, a null end that it is still running.
    Variant start, end;
    const char* situation;
  };
  // Writes straight to the tables, so a test does not depend on other operations to build its
  // data. In the cases below status 1 and 2 are open, 3 is cancelled, and 4 and 5 are concluded;
  // concluded is the request's own end and is null while it has none.
  void AddRequest(const char* sub, const char* step, const char* status, Variant concluded,
                  const std::vector<Inspection>& inspections = {}) {
    auto db = Test().OpenDatabase();
    // Nine zeros and the counter give a ten-character number, "0000000001" for the first request.
    // That width holds for up to nine requests in one database.
    const std::string nr = "000000000" + std::to_string(++requests_);
    db->Execute(
        "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, DTFINREALAUD, CDPRODUTO,"
        " NRORDPROD, NRSUBORDPROD, CDETAPAPROD) VALUES ('0001', ?, ?, ?, ?, 'P1', '000101', ?, ?)",
        {nr, status, Variant(kDay), concluded, sub, step});
    // Inspections are numbered from "001" again within each request.
    int n = 0;
    for (const auto& i : inspections)
      db->Execute(
          "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, DTINIRINSAUD, DTFINRINSAUD,"
          " IDINSPCONC) VALUES ('0001', ?, ?, 'G1', ?, ?, ?)",
          {nr, "00" + std::to_string(++n), i.start, i.end, i.situation});
  }

  // The column name is joined into the SQL because a name cannot be bound as a parameter; the
  // tests pass constants. Reading [0][0] needs the step to exist, and branch and order can be left
  // out of the condition because SetUp stores just one order.
  Variant StepDate(const char* column, const char* sub, const char* step) {
    return Test().OpenDatabase()->Query(
        std::string("SELECT ") + column + " FROM ETAPAORDPROD WHERE NRSUBORDPROD = ? AND CDETAPAPROD = ?",
        {sub, step})[0][0];
  }
  Variant Quality(const char* sub) {
    return Test().OpenDatabase()->Query("SELECT DTCONCQUALI FROM SUBORDPROD WHERE NRSUBORDPROD = ?", {sub})[0][0];
  }
  void Call(const char* operation, db::VariantList args) {
    const auto r = Client().Call(operation, args);
    EXPECT_FALSE(r.IsError()) << operation << ": " << ErrorOf(r);
  }

  int requests_ = 0;
};

TEST_F(ProductionSteps, StepStartsWithTheEarliestInspectionStartOfItsRequests) {
  // The request that counts starts at 8:15, the cancelled one at 6:00 and the one of sub-order 2
  // at 5:00. If either of the others were counted, its earlier time would win and show in the
  // result. An inspection that has already ended still gives its start.
  AddRequest("1", "MIST", "2", Variant(), {{At(9, 30), Variant(), "P"}, {At(8, 15), At(9), "S"}});
  AddRequest("1", "MIST", "3", Variant(), {{At(6), Variant(), "P"}});  // cancelled: left out
  AddRequest("2", "MIST", "2", Variant(), {{At(5), Variant(), "P"}});  // another sub-order
  Call("GetDtIniEtapa", {"0001", "000101", "1", "MIST"});
  EXPECT_EQ(StepDate("DTINIETAPA", "1", "MIST"), Variant(At(8, 15)));
  // Sub-order 2 has an inspection from 5:00, but only the step named in the call is written.
  EXPECT_TRUE(StepDate("DTINIETAPA", "2", "MIST").IsNull());
  // A step whose requests have not started keeps its start.
  AddRequest("1", "LAMI", "1", Variant(), {{Variant(), Variant(), "P"}});
  Call("GetDtIniEtapa", {"0001", "000101", "1", "LAMI"});
  EXPECT_EQ(StepDate("DTINIETAPA", "1", "LAMI"), Variant(46000.25));
}

TEST_F(ProductionSteps, StepEndFollowsTheStatusesOfItsRequests) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Variant>> requests;  // status and conclusion of the LAMI requests
    Variant end;                                            // DTFINETAPA afterwards (it was 46000.75)
  };
  // One open request clears the end even if another was concluded at 10:00. Otherwise the latest
  // conclusion counts, so 10:00 and 11:45 give 11:45. Cancelled requests are left out, and when no
  // other request remains the stored 46000.75 stays.
  const Case cases[] = {
      {"one_still_open", {{"4", Variant(At(10))}, {"2", Variant()}}, Variant()},
      {"all_concluded", {{"4", Variant(At(10))}, {"5", Variant(At(11, 45))}}, Variant(At(11, 45))},
      {"concluded_and_cancelled", {{"3", Variant()}, {"4", Variant(At(10))}}, Variant(At(10))},
      {"only_cancelled", {{"3", Variant()}}, Variant(46000.75)},
      {"no_request", {}, Variant(46000.75)},
  };
  // Both operations must give the same result for every case.
  for (const char* operation : {"GetDtFinEtapa", "GetudDtFinEtapa"})
    for (const auto& c : cases) {
      // Brings LAMI's end back to 46000.75 and drops the requests of the case before; without it
      // "only_cancelled" and "no_request" would find a date already changed.
      SetUp();
      requests_ = 0;
      for (const auto& [status, concluded] : c.requests) AddRequest("1", "LAMI", status, concluded);
      Call(operation, {"0001", "000101", "1", "LAMI"});
      EXPECT_EQ(StepDate("DTFINETAPA", "1", "LAMI"), c.end) << operation << " " << c.name;
      EXPECT_TRUE(StepDate("DTFINETAPA", "1", "MIST").IsNull()) << operation << " " << c.name;
    }
}

TEST_F(ProductionSteps, QualityConclusionOfASubOrderFollowsItsRequests) {
  struct Case {
    const char* name;
    // A function rather than a list, because some cases need inspections too. It receives the
    // fixture as ProductionSteps&, and a test class derived from the fixture may not reach
    // protected members through that type, so AddRequest has to be public.
    std::function<void(ProductionSteps&)> requests;  // of sub-order 1
    Variant quality;                                 // its DTCONCQUALI afterwards
  };
  // A request counts as concluded by its status, or when it has inspections and all of them have
  // ended. In the third case the status is still 2, but its only inspection ended at 15:20, which
  // is later than the other request's 10:00 and becomes the conclusion. An open request without
  // inspections keeps the sub-order open.
  const Case cases[] = {
      {"all_concluded_by_status",
       [](ProductionSteps& t) {
         t.AddRequest("1", "MIST", "4", Variant(At(10)));
         t.AddRequest("1", "LAMI", "5", Variant(At(14)));
       },
       Variant(At(14))},
      {"one_open_with_an_open_inspection",
       [](ProductionSteps& t) {
         t.AddRequest("1", "MIST", "4", Variant(At(10)));
         t.AddRequest("1", "LAMI", "2", Variant(), {{Variant(At(11)), Variant(), "P"}});
       },
       Variant()},
      {"open_status_but_every_inspection_concluded",
       [](ProductionSteps& t) {
         t.AddRequest("1", "MIST", "4", Variant(At(10)));
         t.AddRequest("1", "LAMI", "2", Variant(), {{Variant(At(11)), Variant(At(15, 20)), "S"}});
       },
       Variant(At(15, 20))},
      {"open_without_inspections", [](ProductionSteps& t) { t.AddRequest("1", "LAMI", "1", Variant()); }, Variant()},
      {"cancelled_left_out",
       [](ProductionSteps& t) {
         t.AddRequest("1", "MIST", "3", Variant());
         t.AddRequest("1", "LAMI", "4", Variant(At(9)));
       },
       Variant(At(9))},
  };
  for (const auto& c : cases) {
    SetUp();
    requests_ = 0;
    c.requests(*this);
    Call("GetVerMDtConc", {"0001", "000101", "1"});
    EXPECT_EQ(Quality("1"), c.quality) << c.name;
    EXPECT_EQ(Quality("2"), Variant(46000.5)) << c.name << ": another sub-order";
  }
  // A blank sub-order brings every sub-order of the order in step; sub-order 2 has no request left.
  Call("GetVerMDtConc", {"0001", "000101", " "});
  // The last case left requests for sub-order 1 alone. Having no request clears DTCONCQUALI,
  // unlike DTFINETAPA, which keeps its date in that situation.
  EXPECT_TRUE(Quality("2").IsNull());
}

TEST_F(ProductionSteps, RequestWithoutOrderChangesNothing) {
  // Gives a call that ignored the missing order something to change: LAMI's start would move from
  // 46000.25 to 7:00, and its end would be cleared.
  AddRequest("1", "LAMI", "2", Variant(), {{Variant(At(7)), Variant(), "P"}});
  // Takes both tables in one result. A UNION needs equal column counts, so the four columns of
  // SUBORDPROD are filled up with four zeros to the eight of ETAPAORDPROD; a column added there
  // needs another zero in both queries.
  const auto before = Test().OpenDatabase()->Query(
      "SELECT * FROM ETAPAORDPROD UNION ALL"
      " SELECT CDFILIAL, NRORDPROD, NRSUBORDPROD, DTCONCQUALI, 0, 0, 0, 0"
      " FROM SUBORDPROD");
  // The order is tried both as a blank and, in the call after the loop, as an empty text.
  for (const char* operation : {"GetDtIniEtapa", "GetDtFinEtapa", "GetudDtFinEtapa"})
    Call(operation, {"0001", " ", "", ""});
  Call("GetVerMDtConc", {"0001", "", ""});
  EXPECT_EQ(Test().OpenDatabase()->Query("SELECT * FROM ETAPAORDPROD UNION ALL"
                                         " SELECT CDFILIAL, NRORDPROD, NRSUBORDPROD, DTCONCQUALI, 0, 0, 0, 0"
                                         " FROM SUBORDPROD"),
            before);
}

}  // namespace
}  // namespace server
