#include "server/SamplingPlans.h"

#include <cmath>
#include <stdexcept>

#include "server/FirstRows.h"

namespace server {

namespace {

// Code letters A to N of general inspection level II with their sample sizes (single sampling, normal).
constexpr int kLetters = 13;
constexpr int kSampleSize[kLetters] = {2, 3, 5, 8, 13, 20, 32, 50, 80, 125, 200, 315, 500};

// Master-table cells per letter: an acceptance number, or an arrow to the first plan below or above.
constexpr int kDown = -1;
constexpr int kUp = -2;
struct AqlColumn {
  const char* code;
  const char* name;
  double aql;
  int cell[kLetters];
};
constexpr AqlColumn kColumns[] = {
    //                                       A      B      C      D      E    F    G      H  J  K  L   M   N
    {"010", "NQA 1,0 - nível geral II - normal", 1.0, {kDown, kDown, kDown, kDown, 0, kUp, kDown, 1, 2, 3, 5, 7, 10}},
    {"025", "NQA 2,5 - nível geral II - normal", 2.5, {kDown, kDown, 0, kUp, kDown, 1, 2, 3, 5, 7, 10, 14, 21}},
    {"040", "NQA 4,0 - nível geral II - normal", 4.0, {kDown, 0, kUp, kDown, 1, 2, 3, 5, 7, 10, 14, 21, kUp}},
};

// Lot-size rows: letters A and B share one row because every column resolves them to the same plan.
struct LotRange {
  double from, to;
  int letter;  // the letter whose plan the row takes
};
constexpr LotRange kRanges[] = {
    {2, 15, 1},    {16, 25, 2},    {26, 50, 3},     {51, 90, 4},       {91, 150, 5},       {151, 280, 6},
    {281, 500, 7}, {501, 1200, 8}, {1201, 3200, 9}, {3201, 10000, 10}, {10001, 35000, 11}, {35001, kOpenLotSize, 12},
};

// Follows the arrows of a column from a letter to the cell that holds an acceptance number.
int ResolvedLetter(const AqlColumn& column, int letter) {
  int l = letter;
  while (column.cell[l] < 0) {
    l += column.cell[l] == kDown ? 1 : -1;
    if (l < 0 || l >= kLetters) throw std::logic_error("sampling master table: arrow leaves the table");
  }
  return l;
}

std::vector<SamplingPlan> BuildPlans() {
  std::vector<SamplingPlan> plans;
  for (const AqlColumn& column : kColumns) {
    SamplingPlan plan{column.code, column.name, column.aql, {}};
    if (ResolvedLetter(column, 0) != ResolvedLetter(column, 1))
      throw std::logic_error("sampling master table: letters A and B differ");
    for (const LotRange& range : kRanges) {
      const int used = ResolvedLetter(column, range.letter);
      plan.rows.push_back({range.from, range.to, kSampleSize[used], column.cell[used]});
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

}  // namespace

const std::vector<SamplingPlan>& StandardSamplingPlans() {
  static const std::vector<SamplingPlan> plans = BuildPlans();
  return plans;
}

const SamplingPlanRow* FindPlanRow(const SamplingPlan& plan, double lotQuantity) {
  const double units = std::ceil(lotQuantity);
  for (const SamplingPlanRow& row : plan.rows)
    if (row.lotFrom <= units && units <= row.lotTo) return &row;
  return nullptr;
}

std::optional<SamplingPlanRow> StoredPlanRow(db::TSqlConnection& db, const std::string& sampleType,
                                             double lotQuantity) {
  if (sampleType.find_first_not_of(' ') == std::string::npos || !(lotQuantity > 0)) return std::nullopt;
  const double units = std::ceil(lotQuantity);
  const auto rows = db.Query(
      "SELECT QTLOTEINIAMO, QTLOTEFINAMO, QTAMOSTRAS, QTNCONFACEIT FROM PLANAMOS"
      " WHERE CDTIPOAMOS = ? AND QTLOTEINIAMO <= ? AND ? <= QTLOTEFINAMO ORDER BY QTLOTEINIAMO" + FirstRows(db),
      {db::Variant(sampleType), db::Variant(units), db::Variant(units)});
  if (rows.empty()) return std::nullopt;
  const auto& r = rows[0];
  return SamplingPlanRow{r[0].AsFloat(), r[1].AsFloat(), static_cast<int>(r[2].AsFloat()),
                         static_cast<int>(r[3].AsFloat())};
}

}  // namespace server
