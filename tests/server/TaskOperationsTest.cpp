#include "server/TaskOperations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using servertest::RunScript;

using db::Variant;
using servertest::Column;
using servertest::ErrorOf;
using servertest::PacketOf;
using Strings = std::vector<std::string>;
using Table = std::vector<std::vector<Variant>>;

const double kToday = db::EncodeDate(2026, 7, 20);
// At 14:05 both the 9:00 of task 000001 and the noon of the daily task 000006 have already passed
// today, and the expected dates below depend on that.
const double kNow = kToday + db::EncodeTime(14, 5);

// Tasks of origin QUA in branch 0001 (and one of 0002). Columns: number, product, sector, inspection,
// period in days, next due moment, situation, release flag, origin.
//   000001 due this morning, weekly            000002 overdue by almost three weeks, weekly
//   000003 due tomorrow                         000004 inactive, overdue
//   000005 of origin MAN, due                   000006 daily, no inspection, release "N"
// The inspection G1 (level 2) has two active items and an inactive one below it; G2 and the MAN
// inspection lie elsewhere.
class TaskGeneration : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    auto db = SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Sul');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, IDTPPRODUTO) VALUES
        ('P1', '1010010001', '4', 'Farinha', 'M'), ('P2', '3010010001', '4', 'Biscoito', 'A');
      INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0007', 'Qualidade'), ('0008', 'Laboratório');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDSITINSPEC, DSLIMIINSP) VALUES
        ('G1', 'QUA', '0101', '2', 'Físico-química', 'A', NULL),
        ('I1', 'QUA', '0101001', '3', 'Umidade', 'A', NULL),
        ('I2', 'QUA', '0101002', '3', 'Cinzas', 'A', 'máx. 0,8%'),
        ('I3', 'QUA', '0101003', '3', 'Acidez', 'I', NULL),
        ('G2', 'QUA', '0102', '2', 'Sensorial', 'A', NULL),
        ('J1', 'QUA', '0102001', '3', 'Cor', 'A', NULL),
        ('M1', 'MAN', '0101004', '3', 'Lubrificação', 'A', NULL);
    )");
    struct Task {
      const char *branch, *number, *product, *sector, *inspection;
      int period;
      double due;
      const char *situation, *release, *origin;
    };
    const Task tasks[] = {
        {"0001", "000001", "P1", "0008", "G1", 7, kToday + db::EncodeTime(9, 0), "A", "S", "QUA"},
        {"0001", "000002", "P2", "0007", "G2", 7, kToday - 20 + db::EncodeTime(11, 0), "A", "S", "QUA"},
        {"0001", "000003", "P1", "0008", "G1", 30, kToday + 1 + db::EncodeTime(8, 0), "A", "S", "QUA"},
        {"0001", "000004", "P1", "0008", "G1", 7, kToday - 3, "I", "S", "QUA"},
        {"0001", "000005", "P1", "0008", "G1", 7, kToday - 1, "A", "S", "MAN"},
        {"0001", "000006", "P2", "0007", nullptr, 1, kToday - 0.5, "A", "N", "QUA"},
        {"0002", "000001", "P2", "0007", "G1", 7, kToday - 1, "A", "S", "QUA"},
    };
    for (const auto& t : tasks)
      db->Execute(
          "INSERT INTO TAREFAPROG (CDFILIAL, NRTAREFA, IDORIGTAREFA, CDPRODUTO, CDSETOR, CDINSPECAO,"
          " IDTPAUDITADO, DSTAREFA, QTDIASPERIOD, DTULTTAREFA, DTPROXTAREFA, IDSITTAREFA, IDLIBERAUDIT)"
          " VALUES (?, ?, ?, ?, ?, ?, 'M', ?, ?, ?, ?, ?, ?)",
          {t.branch, t.number, t.origin, t.product, t.sector, t.inspection ? Variant(t.inspection) : Variant(),
           "Tarefa " + std::string(t.number) + " com uma descrição longa o bastante para passar de sessenta", t.period,
           Variant(t.due - t.period), Variant(t.due), t.situation, t.release});
  }

  // Generates at the server's moment `now`; the caller's moment sent along, a year off, decides nothing.
  db::DataPacket Generate(double now) {
    Test().SetMoment(now);
    return PacketOf(Client().Call("SetGeraTarefas", {"0001", "QUA", "000000000001", Variant::FromDateTime(now + 365)}));
  }
  // Reads the tables on a connection opened here, so the tests see what was stored and not just
  // what the call answered.
  Table Query(const std::string& sql) { return Test().OpenDatabase()->Query(sql); }
};

TEST_F(TaskGeneration, DueTasksOfTheOriginBecomePendingRequestsWithTheirInspection) {
  const auto created = Generate(kNow);
  EXPECT_EQ(servertest::FieldNames(created), (Strings{"CDFILIAL", "NRAUDITORIA", "NRTAREFA"}));
  EXPECT_EQ(Column(created, "NRTAREFA"), (Strings{"000001", "000002", "000006"}));
  EXPECT_EQ(Column(created, "NRAUDITORIA"), (Strings{"0000000001", "0000000002", "0000000003"}));

  // The length is counted in characters, not bytes, since the text has accented letters;
  // Firebird's function for that has another name than SQLite's.
  EXPECT_EQ(Query("SELECT NRAUDITORIA, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT, CDOPEINCAUDI, CDPRODUTO,"
                  " CDSETEXECAUD, IDLIBERAUDIT, NRTAREFA, CDFILIALNF, " +
                  std::string(servertest::OnFirebird() ? "CHAR_LENGTH" : "LENGTH") +
                  "(DSREFEAUDIT) FROM AUDITORIA ORDER BY 1"),
            (Table{{"0000000001", "QUA", "1", "M", kNow, "000000000001", "P1", "0008", "S", "000001", "0001", 60},
                   {"0000000002", "QUA", "1", "M", kNow, "000000000001", "P2", "0007", "S", "000002", "0001", 60},
                   {"0000000003", "QUA", "1", "M", kNow, "000000000001", "P2", "0007", "S", "000006", "0001", 60}}))
      << "every generated request is released, whatever the task's own flag";
  // Task 000006 has no inspection, so its request 0000000003 exists without a row here.
  EXPECT_EQ(
      Query("SELECT NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, IDNOVAAMOSTR, DTINIRINSAUD FROM INSPECAUDIT"
            " ORDER BY 1"),
      (Table{{"0000000001", "001", "G1", "P", "N", Variant()}, {"0000000002", "001", "G2", "P", "N", Variant()}}));
  // The limit text is copied from the inspection to the item; where the inspection has none, the
  // item's stays null.
  EXPECT_EQ(Query("SELECT NRAUDITORIA, CDINSPECAO, IDOPCACEITIN, DSLIMIINSP FROM ITEMINSAUDIT ORDER BY 1, 2"),
            (Table{{"0000000001", "I1", "P", Variant()},
                   {"0000000001", "I2", "P", "máx. 0,8%"},
                   {"0000000002", "J1", "P", Variant()}}));
}

TEST_F(TaskGeneration, OverdueTaskGetsOneRequestForItsLatestMissedDateAndMovesPastToday) {
  Generate(kNow);
  // (task, last due date covered, next due date) in minutes; untouched tasks keep theirs.
  auto m = [](double moment) { return Variant(static_cast<std::int64_t>(std::llround(moment * 1440))); };
  // Task 000002 was due 20 days ago, so its weekly dates are -20, -13, -6 and +1: the request
  // covers -6 and the next is +1. The daily task goes from noon yesterday to noon today, already
  // past, and then to noon tomorrow. Whole minutes are compared because sums of day fractions are
  // not exact.
  EXPECT_EQ(
      Query("SELECT NRTAREFA, CAST(ROUND(DTULTTAREFA * 1440) AS INTEGER), CAST(ROUND(DTPROXTAREFA * 1440) AS INTEGER)"
            " FROM TAREFAPROG WHERE CDFILIAL = '0001' ORDER BY 1"),
      (Table{{"000001", m(kToday + db::EncodeTime(9, 0)), m(kToday + 7 + db::EncodeTime(9, 0))},
             {"000002", m(kToday - 6 + db::EncodeTime(11, 0)), m(kToday + 1 + db::EncodeTime(11, 0))},
             {"000003", m(kToday + 1 + db::EncodeTime(8, 0) - 30), m(kToday + 1 + db::EncodeTime(8, 0))},
             {"000004", m(kToday - 3 - 7), m(kToday - 3)},
             {"000005", m(kToday - 1 - 7), m(kToday - 1)},
             {"000006", m(kToday + 0.5), m(kToday + 1.5)}}));
}

TEST_F(TaskGeneration, RunningAgainCreatesNothingForTheSameDueDates) {
  Generate(kNow);
  const Table requests = Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA");
  const Table tasks = Query("SELECT * FROM TAREFAPROG ORDER BY CDFILIAL, NRTAREFA");
  // 0.2 of a day later is 18:53 of the same day, and the earliest next due date is 8:00 tomorrow,
  // so nothing may be created.
  EXPECT_TRUE(Generate(kNow + 0.2).rows.empty());
  // Whole rows are compared, so a request changed in place would show as well as an added one.
  EXPECT_EQ(Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA"), requests);
  EXPECT_EQ(Query("SELECT * FROM TAREFAPROG ORDER BY CDFILIAL, NRTAREFA"), tasks);
  // The next day: the weekly task that was overdue, the one due tomorrow and the daily one.
  EXPECT_EQ(Column(Generate(kNow + 1), "NRTAREFA"), (Strings{"000002", "000003", "000006"}));
}

TEST_F(TaskGeneration, FailureHalfWayCreatesNothing) {
  // The first due task takes the branch's last number; the second finds none left.
  RunScript(*Test().OpenDatabase(), "INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES ('0001', 9999999998)");
  // Taken after the sequence row is planted: with 9999999998 used, one number of ten digits is
  // left, for task 000001, and task 000002 fails.
  const Table tasks = Query("SELECT * FROM TAREFAPROG ORDER BY CDFILIAL, NRTAREFA");
  Test().SetMoment(kNow);
  const auto r = Client().Call("SetGeraTarefas", {"0001", "QUA", "000000000001", Variant::FromDateTime(kNow)});
  EXPECT_EQ(ErrorOf(r), "Os números de pedido da filial 0001 se esgotaram.");
  // Task 000001 had already been given its number when the next one failed, so a count of 0 shows
  // that the whole run is undone together.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM AUDITORIA")[0][0].AsInt(), 0);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM INSPECAUDIT")[0][0].AsInt(), 0);
  // With their dates unchanged the tasks are still due, so a later run can pick them up.
  EXPECT_EQ(Query("SELECT * FROM TAREFAPROG ORDER BY CDFILIAL, NRTAREFA"), tasks);
}

}  // namespace
}  // namespace server
