/*
 * Builds a demo database with CreateSchema and FillDemoData and checks that its rows agree with
 * each other and with rules worked out again here. The fixture fills one SQLite file before the
 * first test, and tests read it through the shared connection behind Q. Tests that write, or need
 * a different anchor day, take their own in-memory copy from FreshDemo, so the shared rows stay as
 * filled. The small checkers at the top recompute check digits and range matches on their own, so
 * that an error in the fill is not repeated in its test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/TSqlConnection.h"
#include "server/DemoData.h"
#include "server/SamplingPlans.h"
#include "server/Schema.h"

namespace {

using db::TSqlConnection;
using db::Variant;
using Rows = std::vector<std::vector<Variant>>;

// ---- independent checks of registration numbers and bar codes

std::string Pad10(std::int64_t n) {
  // Takes a non-negative number of at most ten digits: 42 becomes 0000000042. With equal lengths,
  // comparing the texts gives the same order as comparing the numbers, which the request number
  // queries rely on.
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), '0') + s;
}

// An empty text counts as not numeric, so a caller that has passed this check may read the first
// or last character.
bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Weights are matched to digits by position, so there must be at least as many weights as digits.
// For 112223330001 the first weight list of ValidCnpj gives the sum 102, remainder 3 and check
// digit 8.
int Mod11(const std::string& digits, const std::vector<int>& weights) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * weights[i];
  const int r = sum % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
  return r < 2 ? 0 : 11 - r;
}

bool ValidCnpj(const std::string& n) {
  if (n.size() != 14 || !AllDigits(n)) return false;
  const int d1 = Mod11(n.substr(0, 12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  // The second check digit also covers the first, so its prefix is one digit longer. For
  // 1122233300018 the sum is 120, the remainder 10 and the digit 1, which ends the valid number
  // 11222333000181.
  const int d2 = Mod11(n.substr(0, 13), {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  return n[12] - '0' == d1 && n[13] - '0' == d2;
}

bool ValidCpf(const std::string& n) {
  // A number of eleven equal digits is refused here because the arithmetic alone would accept it:
  // for 11111111111 the sums are 54 and 65, both leave remainder 10, and both check digits come
  // out as 1.
  if (n.size() != 11 || !AllDigits(n) || n.find_first_not_of(n[0]) == std::string::npos) return false;
  const int d1 = Mod11(n.substr(0, 9), {10, 9, 8, 7, 6, 5, 4, 3, 2});
  const int d2 = Mod11(n.substr(0, 10), {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
  return n[9] - '0' == d1 && n[10] - '0' == d2;
}

bool ValidGtin(const std::string& n) {
  if (!AllDigits(n)) return false;
  int sum = 0;
  // Weights alternate 3 and 1 counted from the right, starting with 3 beside the check digit, so
  // one loop serves both 13 and 14 digits.
  for (size_t i = 0; i + 1 < n.size(); ++i) sum += (n[i] - '0') * (((n.size() - 1 - i) % 2 == 1) ? 3 : 1);
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten. For 4006381333931 the
  // sum is 89, so the check digit is 1.
  return (10 - sum % 10) % 10 == n.back() - '0';
}

// The answer a measured value takes: the first, in delivered order, whose range holds it.
bool RangeHolds(const std::string& kind, double lower, double upper, double v) {
  // Both bounds belong to an "=" range. The ">" and "<" kinds look only at the upper bound and
  // leave the bound itself out, and a kind not listed holds no value.
  if (kind == "=") return lower <= v && v <= upper;
  if (kind == ">") return v > upper;
  if (kind == "<") return v < upper;
  return false;
}

// One demo plant, written once into a file, read by every test.
class DemoDataTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The schema has to exist before the fill, since
  // FillDemoData throws on a database without tables.
  static void SetUpTestSuite() {
    // mkdtemp writes the unique name over the six X characters in place, so the pattern must be a
    // writable string and its final text is read only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The raw static pointer takes over ownership here, and TearDownTestSuite deletes it.
    conn_ = TSqlConnection::OpenSqlite((std::filesystem::path(folder_) / "demo.db").string()).release();
    server::CreateSchema(*conn_);
    server::FillDemoData(*conn_);
  }
  static void TearDownTestSuite() {
    // The connection goes first so that the database file is no longer in use when its folder is
    // removed.
    delete conn_;
    conn_ = nullptr;
    // With an error code the removal reports a failure instead of throwing, so a leftover
    // temporary folder does not fail the suite.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Gives a test a private database in memory that it may change freely and that disappears with
  // the returned connection.
  static std::unique_ptr<TSqlConnection> FreshDemo(double anchor = server::kDemoAnchorDay) {
    auto conn = TSqlConnection::OpenSqlite(":memory:");
    server::CreateSchema(*conn);
    server::FillDemoData(*conn, anchor);
    return conn;
  }
  // Runs on the shared file. The values in params fill the question marks of the query in order.
  static Rows Q(const std::string& sql, const std::vector<Variant>& params = {}) { return conn_->Query(sql, params); }
  static std::vector<std::string> Tables(TSqlConnection& conn) {
    std::vector<std::string> names;
    for (const auto& r : conn.Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
      names.push_back(r[0].AsString());
    return names;
  }

  static inline std::string folder_;
  // Shared by the tests of the suite and valid only between SetUpTestSuite and TearDownTestSuite.
  static inline TSqlConnection* conn_ = nullptr;
};

TEST_F(DemoDataTest, TwoFillsWriteTheSameRows) {
  // The second fill goes to memory while the first is on disk, so the comparison also shows that
  // the rows do not depend on where they are stored.
  auto again = FreshDemo();
  for (const std::string& table : Tables(*conn_)) {
    SCOPED_TRACE(table);
    const Rows rows = Q("SELECT * FROM " + table);
    // The schema's version, the trail of the calls and the engine's own table start out empty.
    if (table != "VERSAOESQUEMA" && table != "HISTORICO" && table.rfind("sqlite_", 0) != 0) {
      EXPECT_FALSE(rows.empty());
    }
    // Rows are compared in the order the engine returns them, without sorting, so a fill that
    // inserts in another order can fail here too. Tables excused from the check above are still
    // compared.
    EXPECT_EQ(again->Query("SELECT * FROM " + table), rows);
  }
}

TEST_F(DemoDataTest, AnotherAnchorMovesEveryMomentAndKeepsEveryCode) {
  // Moments are stored as day numbers, so an anchor seven days later has to move each of them by
  // 7.0 while request and lot numbers stay the same.
  auto later = FreshDemo(server::kDemoAnchorDay + 7);
  const std::string sql =
      "SELECT NRAUDITORIA, DTINCLAUDIT, DTFINREALAUD, NRLOTEESTQ FROM AUDITORIA ORDER BY CDFILIAL, NRAUDITORIA";
  const Rows a = Q(sql), b = later->Query(sql);
  // The loop reads both results by the same index, so unequal sizes must stop the test first.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i][0], b[i][0]);
    EXPECT_EQ(a[i][3], b[i][3]);
    // The tolerance of 1e-6 day, about 0.09 seconds, absorbs floating-point rounding.
    EXPECT_NEAR(b[i][1].AsFloat() - a[i][1].AsFloat(), 7.0, 1e-6);
    // Requests that are not concluded have no real end, so there is no moment to compare.
    if (!a[i][2].IsNull()) {
      EXPECT_NEAR(b[i][2].AsFloat() - a[i][2].AsFloat(), 7.0, 1e-6);
    }
  }
}

TEST_F(DemoDataTest, FillsOnlyAnEmptySchemaAndOtherwiseWritesNothing) {
  auto conn = FreshDemo();
  const Rows before = conn->Query("SELECT COUNT(*) FROM AUDITORIA UNION ALL SELECT COUNT(*) FROM PRODUTO");
  // A second fill must throw and leave the row counts as they were. The counts of requests and
  // products stand for the whole database here.
  EXPECT_THROW(server::FillDemoData(*conn), db::EDatabaseError);
  EXPECT_EQ(conn->Query("SELECT COUNT(*) FROM AUDITORIA UNION ALL SELECT COUNT(*) FROM PRODUTO"), before);
  // Beginning a transaction would fail if the refused fill had left its own open.
  conn->Begin();  // no transaction was left open
  conn->Rollback();

  // A database without the schema is refused as well, not just one that already holds rows.
  auto bare = TSqlConnection::OpenSqlite(":memory:");
  EXPECT_THROW(server::FillDemoData(*bare), db::EDatabaseError);
}

TEST_F(DemoDataTest, RegistrationNumbersCarryValidCheckDigits) {
  // The checkers are tried on known good and bad numbers first. ASSERT stops the test there,
  // because a broken checker would make the results for the demo rows meaningless.
  ASSERT_TRUE(ValidCnpj("11222333000181"));
  ASSERT_FALSE(ValidCnpj("11222333000182"));
  ASSERT_TRUE(ValidCpf("52998224725"));
  ASSERT_FALSE(ValidCpf("52998224724"));
  ASSERT_FALSE(ValidCpf("11111111111"));

  std::set<std::string> kinds;
  for (const auto& r : Q("SELECT IDTPIJURFORN, NRINSJURFORN, NMRAZSOCFORN FROM FORNECEDOR")) {
    const std::string kind = r[0].AsString(), number = r[1].AsString();
    kinds.insert(kind);
    // Kind J must carry a 14-digit number and kind F an 11-digit one. Any other kind fails in the
    // else branch, whatever its number.
    if (kind == "J") EXPECT_TRUE(ValidCnpj(number)) << r[2].AsString() << " " << number;
    else EXPECT_TRUE(kind == "F" && ValidCpf(number)) << r[2].AsString() << " " << number;
  }
  // Both kinds must occur, otherwise one of the two checks would never have run.
  EXPECT_EQ(kinds, (std::set<std::string>{"F", "J"}));
  for (const auto& r : Q("SELECT NRINSJURFILI FROM FILIAL")) EXPECT_TRUE(ValidCnpj(r[0].AsString())) << r[0].AsString();
}

TEST_F(DemoDataTest, ProductCodesFollowTheTreeAndCarryValidBarCodes) {
  ASSERT_TRUE(ValidGtin("4006381333931"));
  ASSERT_FALSE(ValidGtin("4006381333932"));
  ASSERT_TRUE(ValidGtin("10012345678902"));

  // The length of a tree code decides its level. The leaf 3010020002 lies under 301002, which lies
  // under 301, which lies under 3.
  const std::map<size_t, std::string> levelOfLength = {{1, "1"}, {3, "2"}, {6, "3"}, {10, "4"}};
  std::set<std::string> codes;
  // The codes are collected in a pass of their own so that a parent is found wherever its row
  // comes in the result.
  for (const auto& r : Q("SELECT CDARVPROD FROM PRODUTO")) codes.insert(r[0].AsString());
  int leaves = 0;
  for (const auto& r : Q("SELECT CDARVPROD, CDNVPROD, SGUNIDADE, CDEANPROD, CDDUNPROD, NMPRODUTO FROM PRODUTO")) {
    const std::string tree = r[0].AsString();
    SCOPED_TRACE(tree);
    ASSERT_TRUE(AllDigits(tree));
    // ASSERT, because at() below throws for a length that is not in the map.
    ASSERT_EQ(levelOfLength.count(tree.size()), 1u);
    EXPECT_EQ(r[1].AsString(), levelOfLength.at(tree.size()));
    if (tree.size() > 1) {
      // Cuts the code back to the length one level up: 3 digits to 1, 6 to 3 and 10 to 6.
      const size_t parent = tree.size() == 3 ? 1 : tree.size() == 6 ? 3 : 6;
      EXPECT_EQ(codes.count(tree.substr(0, parent)), 1u) << "parent missing";
    }
    if (tree.size() == 10) {
      ++leaves;
      const std::string ean = r[3].AsString(), dun = r[4].AsString();
      EXPECT_FALSE(Q("SELECT 1 FROM UNIDADE WHERE SGUNIDADE = ?", {r[2]}).empty());
      EXPECT_EQ(ean.size(), 13u);
      EXPECT_TRUE(ValidGtin(ean)) << ean;
      EXPECT_EQ(dun.size(), 14u);
      EXPECT_TRUE(ValidGtin(dun)) << dun;
      // Only the twelve digits before the EAN check digit are shared, because the extra leading
      // digit changes the sum. With 001234567890 the 13-digit code ends in 5, while the 14-digit
      // code with a leading 1 adds 3 to the sum and ends in 2.
      EXPECT_EQ(dun.substr(1, 12), ean.substr(0, 12));
    } else {
      // Groups above the leaf level carry neither a unit nor bar codes.
      EXPECT_TRUE(r[2].IsNull() && r[3].IsNull() && r[4].IsNull());
    }
  }
  // Without a minimum of leaves, the bar code checks could pass on a tree that has none.
  EXPECT_GE(leaves, 20);
}

TEST_F(DemoDataTest, InspectionTreeOfOriginQuaHasThreeLevelsAndEveryAnswerKind) {
  // Inspection codes have two, four or seven digits: 0101001 is an item under 0101, which lies
  // under 01.
  const std::map<size_t, std::string> levelOfLength = {{2, "1"}, {4, "2"}, {7, "3"}};
  std::set<std::string> codes, types;
  for (const auto& r : Q("SELECT CDARVINSPEC FROM INSPECAO WHERE IDORIGINSPEC = 'QUA'")) codes.insert(r[0].AsString());
  int inactive = 0;
  for (const auto& r :
       Q("SELECT CDARVINSPEC, CDNVINSPECAO, IDTPRESPINSP, IDSITINSPEC FROM INSPECAO WHERE IDORIGINSPEC = 'QUA'")) {
    const std::string tree = r[0].AsString();
    SCOPED_TRACE(tree);
    ASSERT_EQ(levelOfLength.count(tree.size()), 1u);
    EXPECT_EQ(r[1].AsString(), levelOfLength.at(tree.size()));
    if (tree.size() > 2) {
      EXPECT_EQ(codes.count(tree.substr(0, tree.size() == 4 ? 2 : 4)), 1u) << "parent missing";
    }
    // Only items on the third level say how they are answered, so the two levels above must leave
    // the type null.
    if (tree.size() == 7) types.insert(r[2].AsString());
    else EXPECT_TRUE(r[2].IsNull());
    // The comparison counts as 1 or 0, so this adds up the inactive rows.
    inactive += r[3].AsString() == "I";
  }
  EXPECT_EQ(types, (std::set<std::string>{"NADA", "TEXT", "VALR"}));
  EXPECT_GE(inactive, 3);
  EXPECT_FALSE(Q("SELECT 1 FROM INSPECAO WHERE IDORIGINSPEC <> 'QUA'").empty())
      << "the origin filter has something to leave out";

  std::set<std::string> kinds;
  std::set<double> scores;
  for (const auto& r : Q("SELECT IDFAIXRESINS, VRPONTRESINS FROM RESPOSINSPEC")) {
    // Answers without a range kind are left out of the kinds, but their scores still count.
    if (!r[0].IsNull()) kinds.insert(r[0].AsString());
    scores.insert(r[1].AsFloat());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"<", "=", ">"}));
  // Comparing doubles exactly works here because 0, 1, 1.5 and 2 have exact binary forms. The set
  // also limits the scores for which the evaluation rules have to agree later on.
  EXPECT_EQ(scores, (std::set<double>{0, 1, 1.5, 2}));
  // Every measured-value item can be judged: all its answers have a range.
  EXPECT_TRUE(Q("SELECT I.CDARVINSPEC FROM INSPECAO I JOIN RESPOSINSPEC R ON R.CDINSPECAO = I.CDINSPECAO "
                "WHERE I.IDTPRESPINSP = 'VALR' AND (R.IDFAIXRESINS IS NULL OR R.VRFINFAIXRES IS NULL)")
                  .empty());
  // Items of type NADA must exist both with and without a sample type, because the two are
  // evaluated differently.
  EXPECT_FALSE(Q("SELECT 1 FROM INSPECAO WHERE IDTPRESPINSP = 'NADA' AND CDTIPOAMOS IS NOT NULL").empty());
  EXPECT_FALSE(Q("SELECT 1 FROM INSPECAO WHERE IDTPRESPINSP = 'NADA' AND CDTIPOAMOS IS NULL").empty());
}

// What a person needs to try every path of the evaluation on an open request.
TEST_F(DemoDataTest, OpenRequestsReachEveryPathOfTheItemEvaluation) {
  const auto any = [](const std::string& sql) { return !Q(sql).empty(); };
  // Active measured-value inspections: overlapping ranges, a value no range holds, no answers at all.
  EXPECT_TRUE(
      any("SELECT 1 FROM RESPOSINSPEC A JOIN RESPOSINSPEC B ON B.CDINSPECAO = A.CDINSPECAO "
          "AND B.CDRESPINSPEC > A.CDRESPINSPEC JOIN INSPECAO I ON I.CDINSPECAO = A.CDINSPECAO "
          "WHERE I.IDTPRESPINSP = 'VALR' AND I.IDSITINSPEC = 'A' AND A.IDFAIXRESINS = '=' AND B.IDFAIXRESINS = '=' "
          "AND B.VRINIFAIXRES < A.VRFINFAIXRES AND A.VRINIFAIXRES < B.VRFINFAIXRES"));
  const Rows gap = Q("SELECT I.CDINSPECAO FROM INSPECAO I WHERE I.CDARVINSPEC = '0106001' AND I.IDORIGINSPEC = 'QUA'");
  // The code must name exactly one inspection, because its key is read from the first row below.
  ASSERT_EQ(gap.size(), 1u);
  for (const auto& a :
       Q("SELECT IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES FROM RESPOSINSPEC WHERE CDINSPECAO = ?", {gap[0][0]}))
    EXPECT_FALSE(RangeHolds(a[0].AsString(), a[1].AsFloat(), a[2].AsFloat(), 7.5)) << "7.5 falls between the ranges";
  EXPECT_TRUE(
      any("SELECT 1 FROM INSPECAO I WHERE I.IDTPRESPINSP = 'VALR' AND I.IDSITINSPEC = 'A' "
          "AND NOT EXISTS (SELECT 1 FROM RESPOSINSPEC R WHERE R.CDINSPECAO = I.CDINSPECAO)"));
  for (const char* type : {"VALR", "TEXT"})
    EXPECT_TRUE(any(std::string("SELECT 1 FROM RESPOSINSPEC R JOIN INSPECAO I ON I.CDINSPECAO = R.CDINSPECAO "
                                "WHERE R.VRPONTRESINS = 1.5 AND I.IDTPRESPINSP = '") +
                    type + "'"))
        << type << " answer scored 1.5";
  // Sampled items: a plan of 8 samples accepting 1, and a sample type without any plan.
  EXPECT_TRUE(
      any("SELECT 1 FROM INSPECAO I JOIN PLANAMOS P ON P.CDTIPOAMOS = I.CDTIPOAMOS "
          "WHERE I.IDTPRESPINSP = 'NADA' AND P.QTAMOSTRAS = 8 AND P.QTNCONFACEIT = 1"));
  // NOT EXISTS finds a sample type that items refer to but for which no plan row is stored.
  EXPECT_TRUE(
      any("SELECT 1 FROM INSPECAO I WHERE I.IDTPRESPINSP = 'NADA' AND I.CDTIPOAMOS IS NOT NULL "
          "AND NOT EXISTS (SELECT 1 FROM PLANAMOS P WHERE P.CDTIPOAMOS = I.CDTIPOAMOS)"));

  // Open requests holding that inspection: on a lot its plan covers, on a lot too small for it, without a lot.
  std::set<std::string> lots;
  // COALESCE turns a missing lot row into -1, which sorts as "no lot". A quantity of 8 or more can
  // supply the eight samples of the plan, and anything from 0 to below 8 is a small lot.
  for (const auto& r :
       Q("SELECT COALESCE(L.QTPRODLOTE, -1) FROM AUDITORIA A JOIN INSPECAUDIT IA ON IA.CDFILIAL = A.CDFILIAL "
         "AND IA.NRAUDITORIA = A.NRAUDITORIA JOIN INSPECAO I ON I.CDINSPECAO = IA.CDINSPECAO "
         "LEFT JOIN LOTEESTQ L ON L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ "
         "AND L.CDPRODUTO = A.CDPRODUTO WHERE I.CDARVINSPEC = '0106' AND A.IDSTATUSAUDI IN ('1', '2')"))
    lots.insert(r[0].AsFloat() < 0 ? "no lot" : r[0].AsFloat() >= 8 ? "planned lot" : "small lot");
  EXPECT_EQ(lots, (std::set<std::string>{"no lot", "planned lot", "small lot"}));
  // Open requests with inspections, with and without a lot and a production order.
  std::set<std::string> kinds;
  // SQLite returns IS NULL as 1 or 0, and the two flags together name one of four combinations.
  // All four have to appear among open requests that have inspections.
  for (const auto& r : Q("SELECT DISTINCT A.NRLOTEESTQ IS NULL, A.NRORDPROD IS NULL FROM AUDITORIA A "
                         "WHERE A.IDSTATUSAUDI IN ('1', '2') AND EXISTS (SELECT 1 FROM INSPECAUDIT IA "
                         "WHERE IA.CDFILIAL = A.CDFILIAL AND IA.NRAUDITORIA = A.NRAUDITORIA)"))
    kinds.insert(std::string(r[0].AsInt() ? "no lot" : "lot") + (r[1].AsInt() ? ", no order" : ", order"));
  EXPECT_EQ(kinds, (std::set<std::string>{"lot, no order", "lot, order", "no lot, no order", "no lot, order"}));
}

TEST_F(DemoDataTest, SamplingPlansFollowIso2859LevelTwoNormalSingle) {
  using R = server::SamplingPlanRow;
  // Stands for the missing upper limit in the last row of each plan.
  const double open = server::kOpenLotSize;
  // Lot from, lot to, sample size, accepted number; the rows of the master table, arrows resolved.
  const std::map<std::string, std::vector<R>> expected = {
      {"010",
       {{2, 15, 13, 0},
        {16, 25, 13, 0},
        {26, 50, 13, 0},
        {51, 90, 13, 0},
        {91, 150, 13, 0},
        {151, 280, 50, 1},
        {281, 500, 50, 1},
        {501, 1200, 80, 2},
        {1201, 3200, 125, 3},
        {3201, 10000, 200, 5},
        {10001, 35000, 315, 7},
        {35001, open, 500, 10}}},
      {"025",
       {{2, 15, 5, 0},
        {16, 25, 5, 0},
        {26, 50, 5, 0},
        {51, 90, 20, 1},
        {91, 150, 20, 1},
        {151, 280, 32, 2},
        {281, 500, 50, 3},
        {501, 1200, 80, 5},
        {1201, 3200, 125, 7},
        {3201, 10000, 200, 10},
        {10001, 35000, 315, 14},
        {35001, open, 500, 21}}},
      {"040",
       {{2, 15, 3, 0},
        {16, 25, 3, 0},
        {26, 50, 13, 1},
        {51, 90, 13, 1},
        {91, 150, 20, 2},
        {151, 280, 32, 3},
        {281, 500, 50, 5},
        {501, 1200, 80, 7},
        {1201, 3200, 125, 10},
        {3201, 10000, 200, 14},
        {10001, 35000, 315, 21},
        {35001, open, 315, 21}}},
  };
  // The plan in the code and the rows stored in PLANAMOS are each compared with the table typed
  // above, so an error common to both is still noticed.
  const auto& plans = server::StandardSamplingPlans();
  ASSERT_EQ(plans.size(), 3u);
  for (const auto& plan : plans) {
    SCOPED_TRACE(plan.code);
    // A plan whose code is not in the table stops the test here, before at() would throw.
    ASSERT_EQ(expected.count(plan.code), 1u);
    EXPECT_EQ(plan.rows, expected.at(plan.code));
    // Rows are read back in order of the lower lot bound, the order of the table above, because
    // the vectors are compared position by position.
    std::vector<R> stored;
    for (const auto& r : Q("SELECT QTLOTEINIAMO, QTLOTEFINAMO, QTAMOSTRAS, QTNCONFACEIT FROM PLANAMOS "
                           "WHERE CDTIPOAMOS = ? ORDER BY QTLOTEINIAMO",
                           {plan.code}))
      stored.push_back(
          {r[0].AsFloat(), r[1].AsFloat(), static_cast<int>(r[2].AsInt()), static_cast<int>(r[3].AsInt())});
    EXPECT_EQ(stored, expected.at(plan.code));
    // The sample type stores a tenth of its numeric code: 025 must hold 2.5.
    EXPECT_NEAR(Q("SELECT VRNQAAMOS FROM TIPOAMOSTRA WHERE CDTIPOAMOS = ?", {plan.code})[0][0].AsFloat(),
                std::stod(plan.code) / 10, 1e-9);
  }

  // Lot quantity, the first bound of the row it falls in (0: none).
  const std::pair<double, double> lookups[] = {{1, 0},   {2, 2},         {15, 2},        {15.2, 16},
                                               {16, 16}, {35000, 10001}, {35001, 35001}, {1e8, 35001}};
  // A quantity between two whole bounds belongs to the next row: 15.2 is above 15 and so falls
  // into the row from 16. Quantity 1 lies below the first row and finds none.
  for (const auto& [quantity, from] : lookups) {
    SCOPED_TRACE(quantity);
    // The three expected tables share the same lot bounds, so any of the plans would give these
    // results.
    const R* row = server::FindPlanRow(plans[1], quantity);
    if (from == 0) EXPECT_EQ(row, nullptr);
    else ASSERT_TRUE(row != nullptr && row->lotFrom == from);
  }
}

TEST_F(DemoDataTest, RequestsCoverEveryStatusAndAgreeWithTheirInspections) {
  std::set<std::string> statuses;
  bool openWithStartedInspection = false, withOrder = false, withSubLot = false;
  // Lot and product are counted in subqueries instead of joined, so a request whose lot or product
  // is missing still gives a row and shows up as a count of 0.
  const Rows requests =
      Q("SELECT A.CDFILIAL, A.NRAUDITORIA, A.IDSTATUSAUDI, A.DTINCLAUDIT, A.DTFINPREVAUD, A.DTFINREALAUD, A.QTHRAUDIT, "
        "       A.NRORDPROD, A.NRSUBLOTE, A.IDORIGAUDIT, A.DSREFEAUDIT, "
        "       (SELECT COUNT(*) FROM LOTEESTQ L WHERE L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ "
        "          AND L.CDPRODUTO = A.CDPRODUTO), A.NRLOTEESTQ, "
        "       (SELECT COUNT(*) FROM PRODUTO P WHERE P.CDPRODUTO = A.CDPRODUTO) "
        "FROM AUDITORIA A ORDER BY A.CDFILIAL, A.NRAUDITORIA");
  ASSERT_GE(requests.size(), 30u);
  for (const auto& r : requests) {
    const std::string branch = r[0].AsString(), number = r[1].AsString(), status = r[2].AsString();
    SCOPED_TRACE(branch + "/" + number);
    // Statuses are gathered from branch 0001 alone, so that one branch has to show all five of
    // them.
    if (branch == "0001") statuses.insert(status);
    EXPECT_TRUE(number.size() == 10 && AllDigits(number));
    EXPECT_EQ(r[9].AsString(), "QUA");
    EXPECT_FALSE(r[10].AsString().empty());
    EXPECT_EQ(r[13].AsInt(), 1) << "product must exist";
    if (!r[12].IsNull()) {
      // The lot is looked up together with the product, because one lot number may hold several
      // products.
      EXPECT_EQ(r[11].AsInt(), 1) << "lot must hold the product";
    }
    const double included = r[3].AsFloat();
    EXPECT_LT(included, server::kDemoAnchorDay);
    if (!r[4].IsNull()) {
      EXPECT_GT(r[4].AsFloat(), included);
    }
    withOrder = withOrder || !r[7].IsNull();
    // A sub-lot of a single blank counts as none, just like null.
    withSubLot = withSubLot || (!r[8].IsNull() && r[8].AsString() != " ");

    const Rows inspections =
        Q("SELECT IDINSPCONC, DTINIRINSAUD, DTFINRINSAUD, CDOPECONCINS, QTHRINSAUD FROM INSPECAUDIT "
          "WHERE CDFILIAL = ? AND NRAUDITORIA = ? ORDER BY NRINSPECAUDI",
          {branch, number});
    // The starting values lie outside the dates in use, so the first concluded inspection replaces
    // both of them.
    double first = 1e9, last = 0;
    int notOk = 0, pending = 0;
    for (const auto& i : inspections) {
      const std::string conclusion = i[0].AsString();
      if (!i[1].IsNull()) {
        EXPECT_GE(i[1].AsFloat(), included);
      }
      if (conclusion == "P") {
        ++pending;
        // A pending inspection may have been started, but it has neither an end nor an operator
        // who concluded it.
        EXPECT_TRUE(i[2].IsNull() && i[3].IsNull());
        openWithStartedInspection = openWithStartedInspection || (status == "2" && !i[1].IsNull());
      } else {
        // The dates are used in arithmetic below, so a concluded inspection without both of them
        // stops the test.
        ASSERT_FALSE(i[1].IsNull() || i[2].IsNull());
        EXPECT_GE(i[2].AsFloat(), i[1].AsFloat());
        // The difference of two day numbers times 24 gives hours: 100.25 to 100.5 is 6 hours. The
        // stored value may be off by one minute.
        EXPECT_NEAR(i[4].AsFloat(), (i[2].AsFloat() - i[1].AsFloat()) * 24, 1.0 / 60);
        EXPECT_FALSE(Q("SELECT 1 FROM OPERDIREITO WHERE CDOPERADOR = ? AND CDDIREITO = 'CINS'", {i[3]}).empty())
            << "concluded by an operator with the right";
        first = std::min(first, i[1].AsFloat());
        last = std::max(last, i[2].AsFloat());
        notOk += conclusion == "N";
      }
    }
    // Status 4 or 5 means that nothing is pending. A single inspection concluded as N is enough to
    // require status 5, and without one the status must be 4.
    if (status == "4" || status == "5") {
      ASSERT_FALSE(inspections.empty());
      EXPECT_EQ(pending, 0);
      EXPECT_EQ(notOk > 0, status == "5");
      EXPECT_NEAR(r[5].AsFloat(), last, 1e-9);
      // The request lasts from its earliest start to its latest end, pauses included. Inspections
      // from 8:00 to 9:00 and from 10:00 to 11:30 give 3.5 hours, not 2.5.
      EXPECT_NEAR(r[6].AsFloat(), (last - first) * 24, 1.0 / 60);
    } else {
      // In every other status the request must not have a real end yet.
      EXPECT_TRUE(r[5].IsNull());
    }
  }
  EXPECT_EQ(statuses, (std::set<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(openWithStartedInspection);
  EXPECT_TRUE(withOrder);
  EXPECT_TRUE(withSubLot);
  // The largest request number is taken as text, which is correct because the numbers are padded
  // to ten digits. The branch counter must equal it, or the next request would repeat or skip a
  // number.
  for (const auto& r : Q("SELECT S.CDFILIAL, S.NRULTAUDIT, MAX(A.NRAUDITORIA) FROM SEQAUDITORIA S "
                         "JOIN AUDITORIA A ON A.CDFILIAL = S.CDFILIAL GROUP BY S.CDFILIAL"))
    EXPECT_EQ(r[1].AsInt(), std::stoll(r[2].AsString())) << r[0].AsString();
}

TEST_F(DemoDataTest, ItemsAgreeWithTheEvaluationRules) {
  // Each row joins an item with its own inspection (I) and with the one its request holds (PI).
  // The quantity is that of the sub-lot if the request names one that exists, otherwise that of
  // the lot, and null without a lot.
  const Rows items = Q(R"(
    SELECT IA.CDFILIAL, IA.NRAUDITORIA, IA.NRINSPECAUDI, I.CDARVINSPEC, PI.CDARVINSPEC, I.IDTPRESPINSP,
           I.CDTIPOAMOS, IT.IDOPCACEITIN, IT.CDRESPINSPEC, IT.VRRESPINSAUD, IT.DSOBSINSAUDI, I.CDINSPECAO,
           A.NRLOTEESTQ, COALESCE(SL.QTPRODLOTE, L.QTPRODLOTE), IA.IDINSPCONC, I.IDSITINSPEC, I.IDORIGINSPEC
    FROM ITEMINSAUDIT IT
    JOIN INSPECAUDIT IA ON IA.CDFILIAL = IT.CDFILIAL AND IA.NRAUDITORIA = IT.NRAUDITORIA
                       AND IA.NRINSPECAUDI = IT.NRINSPECAUDI
    JOIN INSPECAO PI ON PI.CDINSPECAO = IA.CDINSPECAO
    JOIN INSPECAO I ON I.CDINSPECAO = IT.CDINSPECAO
    JOIN AUDITORIA A ON A.CDFILIAL = IT.CDFILIAL AND A.NRAUDITORIA = IT.NRAUDITORIA
    LEFT JOIN LOTEESTQ L ON L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ AND L.CDPRODUTO = A.CDPRODUTO
    LEFT JOIN SUBLOTE SL ON SL.CDFILIAL = L.CDFILIAL AND SL.NRLOTEESTQ = L.NRLOTEESTQ
                        AND SL.CDPRODUTO = L.CDPRODUTO AND SL.NRSUBLOTE = A.NRSUBLOTE)");
  ASSERT_GE(items.size(), 50u);
  std::set<std::string> judged;
  std::map<std::string, std::set<std::string>> acceptanceOf;  // request inspection -> acceptances of its items
  for (const auto& r : items) {
    const std::string key = r[0].AsString() + "/" + r[1].AsString() + "/" + r[2].AsString();
    const std::string type = r[5].AsString(), acceptance = r[7].AsString();
    SCOPED_TRACE(key + " " + r[3].AsString());
    EXPECT_EQ(r[3].AsString().size(), 7u);
    EXPECT_EQ(r[3].AsString().substr(0, 4), r[4].AsString()) << "item lies under its request inspection";
    // Joins the situation and the origin: items must be active (A) and of origin QUA.
    EXPECT_EQ(r[15].AsString() + r[16].AsString(), "AQUA");
    acceptanceOf[key].insert(acceptance);
    // A pending item has no answer, value or note yet, so the rules below do not apply to it.
    if (acceptance == "P") {
      EXPECT_TRUE(r[8].IsNull() && r[9].IsNull() && r[10].IsNull());
      continue;
    }
    judged.insert(type + acceptance);
    if (type == "VALR") {
      const Rows answers =
          Q("SELECT CDRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES, VRPONTRESINS "
            "FROM RESPOSINSPEC WHERE CDINSPECAO = ? ORDER BY CDRESPINSPEC",
            {r[11]});
      // Stays null until an answer matches. It then points into answers, which lives until the end
      // of this block.
      const std::vector<Variant>* match = nullptr;
      for (const auto& a : answers)
        if (RangeHolds(a[1].AsString(), a[2].AsFloat(), a[3].AsFloat(), r[9].AsFloat())) {
          match = &a;
          break;
        }
      // Stops before the pointer is used if the measured value lies in none of the ranges.
      ASSERT_NE(match, nullptr) << "value " << r[9].AsFloat() << " matches no answer";
      EXPECT_EQ((*match)[0], r[8]);
      // The score is rounded before it is judged, so 1.5 becomes 2 and gives N, while 1 gives S.
      EXPECT_EQ(acceptance, std::lround((*match)[4].AsFloat()) >= 2 ? "N" : "S");
    } else if (type == "TEXT") {
      const Rows answer =
          Q("SELECT VRPONTRESINS FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND CDRESPINSPEC = ?", {r[11], r[8]});
      ASSERT_EQ(answer.size(), 1u);
      // Text answers are judged without rounding: anything above 1 gives N. A score of 1.4 would
      // give N here but S for a measured value; with the scores 0, 1, 1.5 and 2 both rules agree.
      EXPECT_EQ(acceptance, answer[0][0].AsFloat() > 1 ? "N" : "S");
    } else if (!r[6].IsNull() && !r[12].IsNull()) {
      // Reached by an item with a sample type whose request has a lot. The same quantity fills
      // both question marks to find the plan row whose bounds enclose it.
      const Rows plan =
          Q("SELECT QTAMOSTRAS, QTNCONFACEIT FROM PLANAMOS WHERE CDTIPOAMOS = ? "
            "AND QTLOTEINIAMO <= ? AND ? <= QTLOTEFINAMO",
            {r[6], r[13], r[13]});
      // No row would mean that the plan does not cover the lot, and two that its ranges overlap.
      ASSERT_EQ(plan.size(), 1u);
      const double count = r[9].AsFloat();
      EXPECT_LE(count, plan[0][0].AsFloat());
      // The stored value is compared with the accepted number: under a plan of 8 samples accepting
      // 1, a value of 1 still gives S and 2 gives N.
      EXPECT_EQ(acceptance, count > plan[0][1].AsFloat() ? "N" : "S");
      const Rows answer =
          Q("SELECT VRPONTRESINS FROM RESPOSINSPEC WHERE CDINSPECAO = ? AND CDRESPINSPEC = ?", {r[11], r[8]});
      ASSERT_EQ(answer.size(), 1u);
      // The item also names an answer, and its score must fall on the same side as the result: 2
      // or more exactly when the item is N.
      EXPECT_EQ(answer[0][0].AsFloat() >= 2, acceptance == "N") << "answer of the score class";
      // Recorded in addition to the NADA entry made above, so that results reached through a plan
      // can be told apart.
      judged.insert("PLANO" + acceptance);
    } else {
      // Without a plan to apply, an item can only be accepted, and its note must say what was
      // found.
      EXPECT_EQ(acceptance, "S");
      EXPECT_FALSE(r[10].AsString().empty()) << "informed item needs its text";
    }
  }
  // Each outcome must have occurred at least once, so that no branch above passes just because it
  // was never entered.
  for (const char* seen : {"VALRS", "VALRN", "TEXTS", "TEXTN", "NADAS", "PLANOS", "PLANON"})
    EXPECT_EQ(judged.count(seen), 1u) << seen;

  for (const auto& r : Q("SELECT CDFILIAL, NRAUDITORIA, NRINSPECAUDI, IDINSPCONC FROM INSPECAUDIT")) {
    const std::string key = r[0].AsString() + "/" + r[1].AsString() + "/" + r[2].AsString();
    // Looking up a key without items creates an empty set, which the next line reports.
    const auto& seen = acceptanceOf[key];
    ASSERT_FALSE(seen.empty()) << key << " has no items";
    if (r[3].AsString() == "S") {
      // S requires that every item is S, so one pending or refused item rules it out.
      EXPECT_EQ(seen, (std::set<std::string>{"S"})) << key;
    }
    if (r[3].AsString() == "N") {
      // N requires at least one refused item and none pending, so an inspection is not concluded
      // halfway.
      EXPECT_TRUE(seen.count("N") && !seen.count("P")) << key;
    }
  }
  // Every request inspection holds each active item of its inspection once.
  EXPECT_TRUE(Q(R"(SELECT 1 FROM INSPECAUDIT IA JOIN INSPECAO PI ON PI.CDINSPECAO = IA.CDINSPECAO
                   JOIN INSPECAO I ON I.IDORIGINSPEC = 'QUA' AND I.CDNVINSPECAO = '3' AND I.IDSITINSPEC = 'A'
                                  AND SUBSTR(I.CDARVINSPEC, 1, 4) = PI.CDARVINSPEC
                   WHERE NOT EXISTS (SELECT 1 FROM ITEMINSAUDIT IT WHERE IT.CDFILIAL = IA.CDFILIAL
                     AND IT.NRAUDITORIA = IA.NRAUDITORIA AND IT.NRINSPECAUDI = IA.NRINSPECAUDI
                     AND IT.CDINSPECAO = I.CDINSPECAO))")
                  .empty());
}

TEST_F(DemoDataTest, EveryLookupQueryFindsRows) {
  // Answers are stored under the inspection's key, not its tree code, so the key is looked up here
  // rather than written into the test.
  const std::string inspection =
      Q("SELECT CDINSPECAO FROM INSPECAO WHERE CDARVINSPEC = '0101001' AND IDORIGINSPEC = 'QUA'")[0][0].AsString();
  const std::string supplier = Q("SELECT NRINSJURFORN FROM FORNECEDOR ORDER BY CDFORNECED")[0][0].AsString();
  // Each row: the query, its default text as stored (slash-separated lines joined), the named parameters.
  struct Case {
    const char* name;
    const char* sql;
    std::vector<std::pair<const char*, Variant>> params;
  };
  // Queries of the form CODE = NVLSTR(PARAM, CODE) have an optional filter: a null parameter
  // compares the column with itself and lets every code through, while a value narrows the result
  // to that code.
  const Case cases[] = {
      {"qryResposta",
       "SELECT\n CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,\n VRFINFAIXRES, VRPONTRESINS\n FROM\n "
       "RESPOSINSPEC\n"
       " WHERE\n (CDINSPECAO   =  :P_CDINSPECAO)\n ORDER BY\n CDRESPINSPEC",
       {{":P_CDINSPECAO", Variant(inspection)}}},
      {"qryVdResposta",
       "SELECT\n CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,\n VRFINFAIXRES, VRPONTRESINS\n FROM\n "
       "RESPOSINSPEC\n"
       " WHERE\n (CDINSPECAO   = :P_CDINSPECAO  ) AND\n (CDRESPINSPEC = :P_CDRESPINSPEC)",
       {{":P_CDINSPECAO", Variant(inspection)}, {":P_CDRESPINSPEC", Variant("00001")}}},
      {"qryVdInspecao",
       "SELECT\n CDARVINSPEC, NMINSPECAO, CDINSPECAO,\n INSPECAO.IDTPRESPINSP\n FROM\n INSPECAO\n WHERE\n"
       " (IDORIGINSPEC = 'QUA')           AND\n (CDNVINSPECAO = :P_CDNVINSPECAO) AND\n"
       " (CDARVINSPEC  = :P_CDARVINSPEC)  AND\n (IDSITINSPEC  = 'A')",
       {{":P_CDNVINSPECAO", Variant("2")}, {":P_CDARVINSPEC", Variant("0101")}}},
      {"qryVdOperador",
       "SELECT\n CDOPERADOR, NMOPERADOR\n FROM\n OPERADOR\n WHERE\n (CDOPERADOR = :P_CDOPERADOR)",
       {{":P_CDOPERADOR", Variant("000000000001")}}},
      {"qryVdSetor",
       "SELECT\n CDSETOR, NMSETOR\n FROM\n SETOR\n WHERE\n (CDSETOR = :P_CDSETOR)",
       {{":P_CDSETOR", Variant("0007")}}},
      {"qryInspecao",
       "SELECT\n CDARVINSPEC, NMINSPECAO, CDINSPECAO\n FROM\n INSPECAO,\n PARAM(:P_CDARVINSPEC)ARVINSPEC\n WHERE\n"
       " (IDORIGINSPEC = 'QUA')                            AND\n (CDNVINSPECAO = :P_CDNVINSPECAO)                  "
       "AND\n"
       " (CDARVINSPEC  = NVLSTR(ARVINSPEC.PARAM, CDARVINSPEC)) AND\n (IDSITINSPEC  = 'A')\n ORDER BY\n CDINSPECAO",
       {{":P_CDARVINSPEC", Variant()}, {":P_CDNVINSPECAO", Variant("2")}}},
      {"qryOperador",
       "SELECT\n CDOPERADOR, NMOPERADOR\n FROM\n OPERADOR,\n PARAM(:P_CDOPERADOR)CDOPERA\n WHERE\n"
       " (CDOPERADOR = NVLSTR(CDOPERA.PARAM, CDOPERADOR))\n ORDER BY\n CDOPERADOR",
       {{":P_CDOPERADOR", Variant()}}},
      {"qrySetor",
       "SELECT\n CDSETOR, NMSETOR\n FROM\n SETOR,\n PARAM(:P_CDSETOR)CDSETOR\n WHERE\n"
       " (CDSETOR = NVLSTR(CDSETOR.PARAM, CDSETOR))\n ORDER BY\n CDSETOR",
       {{":P_CDSETOR", Variant()}}},
      {"qryInspUltNv",
       "SELECT\n CDINSPECAO, NMINSPECAO, CDARVINSPEC, IDTPRESPINSP\n FROM\n INSPECAO\n WHERE\n"
       " (CDNVINSPECAO = :P_CDNVINSPECAO)         AND\n (CDARVINSPEC LIKE :P_CDARVINSPEC || '%') AND\n"
       " (IDORIGINSPEC = 'QUA')                   AND\n (IDSITINSPEC  = 'A')\n ORDER BY\n CDARVINSPEC",
       {{":P_CDNVINSPECAO", Variant("3")}, {":P_CDARVINSPEC", Variant("0101")}}},
      {"qryFornecedor",
       "SELECT\n CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMFANTFORN,\n NMRAZSOCFORN\n FROM\n FORNECEDOR\n ORDER BY\n "
       "CDFORNECED",
       {}},
      {"qryVdFornecedor",
       "SELECT\n NRINSJURFORN, NMRAZSOCFORN\n FROM\n FORNECEDOR\n WHERE\n (NRINSJURFORN = :P_NRINSJURFORN)",
       {{":P_NRINSJURFORN", Variant(supplier)}}},
      {"qryEquipProd",
       "SELECT\n CDEQUIPPRO ,\n SGEQUIPPRO,\n NMEQUIPPRO\n FROM\n EQUIPAPROD\n ORDER BY\n CDEQUIPPRO",
       {}},
      {"qryVdEquipProd",
       "SELECT\n CDEQUIPPRO ,\n NMEQUIPPRO\n FROM\n EQUIPAPROD\n WHERE\n CDEQUIPPRO = :P_CDEQUIPPRO",
       {{":P_CDEQUIPPRO", Variant("0000000001")}}},
      {"qryProduto_filter",
       "SELECT\n CDARVPROD,\n NMPRODUTO\n FROM\n PRODUTO,\n PARAM(:P_CDARVPROD)ARVPROD\n WHERE\n"
       " CDARVPROD = NVLSTR(ARVPROD.PARAM, CDARVPROD)\n ORDER BY\n CDARVPROD",
       {{":P_CDARVPROD", Variant("1010010001")}}},
  };
  // Results are kept under the query name for the closer checks after the loop.
  std::map<std::string, Rows> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto st = conn_->Prepare(c.sql);
    // Parameters are bound by name and all of them before the first Step, which starts running the
    // query.
    for (const auto& [name, value] : c.params) st.Bind(name, value);
    Rows rows;
    while (st.Step()) {
      std::vector<Variant> row;
      // The columns are copied out of the statement, because Step moves it on to the next row.
      for (int i = 0; i < st.ColumnCount(); ++i) row.push_back(st.Column(i));
      rows.push_back(std::move(row));
    }
    EXPECT_FALSE(rows.empty());
    results[c.name] = rows;
  }
  std::vector<std::string> items;
  // Column 2 of this query is the tree code, and the expected list also fixes the order set by
  // ORDER BY.
  for (const auto& r : results["qryInspUltNv"]) items.push_back(r[2].AsString());
  EXPECT_EQ(items, (std::vector<std::string>{"0101001", "0101002", "0101003", "0101004"})) << "active items under 0101";
  // With a null parameter the optional filter must return the whole table, so the sizes are
  // compared. The same holds for the operators below.
  EXPECT_EQ(results["qrySetor"].size(), static_cast<size_t>(Q("SELECT COUNT(*) FROM SETOR")[0][0].AsInt()));
  EXPECT_EQ(results["qryOperador"].size(), static_cast<size_t>(Q("SELECT COUNT(*) FROM OPERADOR")[0][0].AsInt()));
  // Four digits mark the second level, the one that requests hold.
  for (const auto& r : results["qryInspecao"]) EXPECT_EQ(r[0].AsString().size(), 4u) << "request inspections only";
  EXPECT_EQ(results["qryProduto_filter"].size(), 1u);
}

TEST_F(DemoDataTest, OperatorsWithAndWithoutTheInspectionRight) {
  // EXISTS yields 1 or 0 per operator, so an operator without any right still gives a row.
  const Rows rows =
      Q("SELECT O.CDOPERADOR, O.IDSITOPER, EXISTS (SELECT 1 FROM OPERDIREITO D WHERE D.CDOPERADOR = O.CDOPERADOR "
        "AND D.CDDIREITO = 'CINS') FROM OPERADOR O");
  std::set<std::string> seen;
  for (const auto& r : rows) {
    EXPECT_EQ(r[0].AsString().size(), 12u) << "codes as the operator field pads them";
    // Builds keys such as A+CINS from the situation and the right, so each combination can be
    // looked for by name.
    seen.insert(r[1].AsString() + (r[2].AsInt() ? "+CINS" : "-CINS"));
  }
  EXPECT_EQ(seen.count("A+CINS"), 1u);
  EXPECT_EQ(seen.count("A-CINS"), 1u);
  EXPECT_EQ(seen.count("I-CINS"), 1u);
  // Each branch needs an operator who may conclude inspections, or its requests could not be
  // finished there.
  for (const auto& branch : Q("SELECT CDFILIAL FROM FILIAL"))
    EXPECT_FALSE(Q("SELECT 1 FROM OPERADOR O JOIN OPERDIREITO D ON D.CDOPERADOR = O.CDOPERADOR "
                   "WHERE O.CDFILIAL = ? AND D.CDDIREITO = 'CINS'",
                   {branch[0]})
                     .empty())
        << branch[0].AsString();
}

TEST_F(DemoDataTest, ConcludedRequestsMovedTheirLotsAndOpenOnesHoldThem) {
  // Selects the requests for which a transfer is expected: status 4, no production order, a lot,
  // and a product with both warehouses set.
  const Rows transfers = Q(R"(
    SELECT A.CDFILIAL, A.NRAUDITORIA, P.CDALMOXMP, P.CDALMOXPRD, A.NRLOTEESTQ, A.NRSUBLOTE, A.CDPRODUTO
    FROM AUDITORIA A JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO
    WHERE A.IDSTATUSAUDI = '4' AND A.NRORDPROD IS NULL AND A.NRLOTEESTQ IS NOT NULL
      AND P.CDALMOXMP IS NOT NULL AND P.CDALMOXPRD IS NOT NULL)");
  ASSERT_GE(transfers.size(), 5u);
  for (const auto& t : transfers) {
    SCOPED_TRACE(t[1].AsString());
    const Rows moves =
        Q("SELECT CDALMOXORIG, CDALMOXDEST, QTMOVESTQ, DSREFMOVESTQ FROM MOVESTOQUE "
          "WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
          {t[0], t[1]});
    // Exactly one movement per request: none would mean that the lot never moved, two that it
    // moved twice. The rows read below depend on it.
    ASSERT_EQ(moves.size(), 1u);
    // The movement must lead from the product's CDALMOXMP to its CDALMOXPRD.
    EXPECT_EQ(moves[0][0], t[2]);
    EXPECT_EQ(moves[0][1], t[3]);
    EXPECT_EQ(moves[0][3].AsString(), "Lanc.Ref. Conclusão de inspeção. Nr Pedido: " + t[1].AsString());
    // The stock at the destination equals the quantity moved, so nothing else may have been added
    // to or taken from that lot there. The sub-lot is compared with =, which never matches null,
    // so request and stock must both hold the same value.
    EXPECT_EQ(Q("SELECT QTESTOQUE FROM ESTOQUE WHERE CDFILIAL = ? AND CDALMOXARIF = ? AND CDPRODUTO = ? AND "
                "NRLOTEESTQ = ? AND NRSUBLOTE = ?",
                {t[0], t[3], t[6], t[4], t[5]})[0][0]
                  .AsFloat(),
              moves[0][2].AsFloat());
  }
  // A rejected request leaves its lot rejected; an open one keeps it in inspection.
  EXPECT_FALSE(Q("SELECT 1 FROM AUDITORIA A JOIN LOTEESTQ L ON L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ "
                 "AND L.CDPRODUTO = A.CDPRODUTO WHERE A.IDSTATUSAUDI = '5' AND L.IDSITLOTE = 'R'")
                   .empty());
  EXPECT_FALSE(Q("SELECT 1 FROM AUDITORIA A JOIN LOTEESTQ L ON L.CDFILIAL = A.CDFILIAL AND L.NRLOTEESTQ = A.NRLOTEESTQ "
                 "AND L.CDPRODUTO = A.CDPRODUTO WHERE A.IDSTATUSAUDI IN ('1', '2') AND L.IDSITLOTE = 'I'")
                   .empty());
  // Cases the server's transfer must refuse: a product without warehouses, a lot without stock.
  EXPECT_FALSE(Q("SELECT 1 FROM AUDITORIA A JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO "
                 "WHERE A.IDSTATUSAUDI IN ('1', '2') AND A.NRLOTEESTQ IS NOT NULL AND P.CDALMOXMP IS NULL")
                   .empty());
  EXPECT_FALSE(Q("SELECT 1 FROM AUDITORIA A WHERE A.IDSTATUSAUDI = '1' AND A.NRLOTEESTQ IS NOT NULL AND NOT EXISTS "
                 "(SELECT 1 FROM ESTOQUE E WHERE E.CDFILIAL = A.CDFILIAL AND E.NRLOTEESTQ = A.NRLOTEESTQ)")
                   .empty());
  EXPECT_FALSE(Q("SELECT 1 FROM LOTEESTQ WHERE DTVALILOTE < ?", {server::kDemoAnchorDay}).empty()) << "an expired lot";
  // This is why lots are joined by product as well as by number: the number alone can match more
  // than one row.
  EXPECT_FALSE(
      Q("SELECT NRLOTEESTQ FROM LOTEESTQ WHERE CDFILIAL = '0001' GROUP BY NRLOTEESTQ HAVING COUNT(*) > 1").empty())
      << "a lot holding two products";
}

TEST_F(DemoDataTest, ProductionOrdersHaveStepsAndTasksSomeDue) {
  EXPECT_FALSE(Q("SELECT 1 FROM ORDPROD WHERE IDSITORDPROD = 'A'").empty());
  // An order step is identified by branch, order, sub-order and step code together, and each
  // request with an order must match exactly one.
  for (const auto& r :
       Q("SELECT A.NRAUDITORIA, (SELECT COUNT(*) FROM ETAPAORDPROD E WHERE E.CDFILIAL = A.CDFILIAL "
         "AND E.NRORDPROD = A.NRORDPROD AND E.NRSUBORDPROD = A.NRSUBORDPROD AND E.CDETAPAPROD = A.CDETAPAPROD) "
         "FROM AUDITORIA A WHERE A.NRORDPROD IS NOT NULL"))
    EXPECT_EQ(r[1].AsInt(), 1) << r[0].AsString() << ": its order step exists";
  for (const auto& r : Q("SELECT DTINIETAPA, DTFINETAPA FROM ETAPAORDPROD WHERE DTFINETAPA IS NOT NULL"))
    EXPECT_GE(r[1].AsFloat(), r[0].AsFloat());
  // A finished step must also have a start, which the comparison above takes for granted.
  EXPECT_TRUE(Q("SELECT 1 FROM ETAPAORDPROD WHERE DTFINETAPA IS NOT NULL AND DTINIETAPA IS NULL").empty());
  EXPECT_FALSE(Q("SELECT 1 FROM SUBORDPROD WHERE DTCONCQUALI IS NOT NULL").empty());

  std::set<std::string> kinds;
  for (const auto& r :
       Q("SELECT IDSITTAREFA, DTPROXTAREFA, DTULTTAREFA, QTDIASPERIOD, IDLIBERAUDIT, IDORIGTAREFA FROM TAREFAPROG")) {
    // The next date is the last date plus the period in days: last done on day 100 with a period
    // of 30 gives day 130.
    EXPECT_NEAR(r[1].AsFloat(), r[2].AsFloat() + r[3].AsFloat(), 1e-9);
    EXPECT_EQ(r[5].AsString(), "QUA");
    // A task whose next date falls on the anchor day itself already counts as due.
    kinds.insert(r[0].AsString() + (r[1].AsFloat() <= server::kDemoAnchorDay ? "due" : "later"));
    kinds.insert("release" + r[4].AsString());
  }
  for (const char* k : {"Adue", "Alater", "Idue", "releaseS", "releaseN"}) EXPECT_EQ(kinds.count(k), 1u) << k;
}

TEST_F(DemoDataTest, BulkRequestsContinueTheBranchNumbering) {
  // Uses its own copy because the bulk fill adds rows and moves the branch counter.
  auto conn = FreshDemo();
  const auto countOf = [&](const char* branch) {
    return conn->Query("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = ?", {branch})[0][0].AsInt();
  };
  const std::int64_t before = countOf("0001");
  const std::int64_t last = conn->Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = '0001'")[0][0].AsInt();
  const std::int64_t other = countOf("0002");

  server::FillBulkRequests(*conn, "0001", 3000);
  EXPECT_EQ(countOf("0001"), before + 3000);
  EXPECT_EQ(countOf("0002"), other);
  // Numbers are stored as padded text, so the bound is padded as well and the comparison picks
  // just the new requests.
  const auto range = conn->Query(
      "SELECT MIN(NRAUDITORIA), MAX(NRAUDITORIA), COUNT(DISTINCT NRAUDITORIA) FROM AUDITORIA "
      "WHERE CDFILIAL = '0001' AND NRAUDITORIA > ?",
      {Pad10(last)});
  // The lowest number, the highest number and 3000 distinct values together prove that the new
  // numbers have neither gaps nor repeats.
  EXPECT_EQ(std::stoll(range[0][0].AsString()), last + 1);
  EXPECT_EQ(std::stoll(range[0][1].AsString()), last + 3000);
  EXPECT_EQ(range[0][2].AsInt(), 3000);
  EXPECT_EQ(conn->Query("SELECT NRULTAUDIT FROM SEQAUDITORIA WHERE CDFILIAL = '0001'")[0][0].AsInt(), last + 3000);
  // Looks for bulk requests, or any others, that point to a product or lot that does not exist. A
  // request without a lot is allowed.
  EXPECT_TRUE(
      conn->Query(
              "SELECT 1 FROM AUDITORIA A WHERE NOT EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CDPRODUTO = A.CDPRODUTO) "
              "OR (A.NRLOTEESTQ IS NOT NULL AND NOT EXISTS (SELECT 1 FROM LOTEESTQ L WHERE L.CDFILIAL = A.CDFILIAL "
              "AND L.NRLOTEESTQ = A.NRLOTEESTQ AND L.CDPRODUTO = A.CDPRODUTO))")
          .empty());

  // An unknown branch must be refused without leaving a single request behind.
  EXPECT_THROW(server::FillBulkRequests(*conn, "9999", 10), db::EDatabaseError);
  EXPECT_EQ(conn->Query("SELECT COUNT(*) FROM AUDITORIA WHERE CDFILIAL = '9999'")[0][0].AsInt(), 0);

  server::FillBulkRequests(*conn, "0001", 5);
  // The second batch starts where the first ended, giving 3000 + 5 after the old last number. The
  // refused call in between has not used up any numbers.
  EXPECT_EQ(conn->Query("SELECT MAX(NRAUDITORIA) FROM AUDITORIA WHERE CDFILIAL = '0001'")[0][0].AsString(),
            Pad10(last + 3005));
}

// The trend demo: sixty thickness results of one biscuit, steady and then drifting up, some past the
// accepted 6,5 mm on requests concluded as not accepted.
TEST_F(DemoDataTest, OneProductHasSixtyDriftingThicknessResults) {
  // Sorting by the inclusion date turns the results into a time series, which the averages below
  // depend on.
  const Rows rows = Q(R"(SELECT I.VRRESPINSAUD, I.IDOPCACEITIN, A.IDSTATUSAUDI FROM ITEMINSAUDIT I
    JOIN AUDITORIA A ON A.CDFILIAL = I.CDFILIAL AND A.NRAUDITORIA = I.NRAUDITORIA
    JOIN PRODUTO P ON P.CDPRODUTO = A.CDPRODUTO JOIN INSPECAO N ON N.CDINSPECAO = I.CDINSPECAO
    WHERE A.CDFILIAL = '0001' AND P.CDARVPROD = '3010020002' AND N.CDARVINSPEC = '0202003' ORDER BY A.DTINCLAUDIT)");
  // The divisors 30 and 10 below are correct only for exactly sixty rows.
  ASSERT_EQ(rows.size(), 60u);
  double early = 0, late = 0;
  int past = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double v = rows[i][0].AsFloat();
    // Adds up the mean of the first thirty results and, on the next line, of the last ten. The
    // twenty in between belong to neither, which keeps the two ends of the drift apart.
    if (i < 30) early += v / 30;
    if (i >= 50) late += v / 10;
    // A result of exactly 6.5 is still accepted. Anything above it needs a refused item on a
    // request of status 5.
    if (v > 6.5) {
      ++past;
      EXPECT_EQ(rows[i][1].AsString(), "N");
      EXPECT_EQ(rows[i][2].AsString(), "5");
    }
  }
  EXPECT_GT(late - early, 0.3);
  // Ensures that the checks inside the loop have run at least once.
  EXPECT_GT(past, 0);
}

}  // namespace
