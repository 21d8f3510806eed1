#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/TSqlConnection.h"

namespace server {

// Upper lot bound stored for the open-ended last row of a plan ("35001 and more").
inline constexpr double kOpenLotSize = 999999999;

// One row of a sampling plan: lots from lotFrom to lotTo units (both included) take sampleSize samples and
// accept up to `accepted` non-conforming ones.
struct SamplingPlanRow {
  double lotFrom = 0;
  double lotTo = 0;
  int sampleSize = 0;
  int accepted = 0;
  bool operator==(const SamplingPlanRow&) const = default;
};

// A sample type (CDTIPOAMOS) with its plan rows, lowest lot range first.
struct SamplingPlan {
  std::string code;
  std::string name;
  double aql = 0;
  std::vector<SamplingPlanRow> rows;
};

// Single sampling, normal inspection, general inspection level II, for AQL 1.0, 2.5 and 4.0 (codes "010",
// "025", "040"), with every arrow of the master table resolved to the plan actually used.
const std::vector<SamplingPlan>& StandardSamplingPlans();

// The row whose lot range holds the quantity counted in whole units (a fraction rounds up); nullptr when
// the quantity lies below the first row.
const SamplingPlanRow* FindPlanRow(const SamplingPlan& plan, double lotQuantity);

// The stored plan row (PLANAMOS) of a sample type for a lot quantity, by the same rule as FindPlanRow;
// nothing for a blank type, a type without plan, a quantity of 0 or less, or a quantity outside its rows.
std::optional<SamplingPlanRow> StoredPlanRow(db::TSqlConnection& db, const std::string& sampleType, double lotQuantity);

}  // namespace server
