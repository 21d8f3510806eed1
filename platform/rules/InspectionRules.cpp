#include "platform/rules/InspectionRules.h"

namespace rules {

void ItemTally::Add(std::string_view acceptance) {
  ++items;
  if (acceptance == "S") ++accepted;
  if (acceptance == "N") ++notAccepted;
  if (acceptance == "P") ++pending;
}

std::optional<std::string> SitConc(const ItemTally& items, int total) {
  if (items.items == 0 || items.pending > 0) return std::nullopt;
  if (items.notAccepted > 0) return "N";
  return items.accepted == total ? "S" : "";
}

bool PastServerClock(double moment, double now) { return moment > now + 5.0 / (24 * 60) + 1e-9; }

bool InRange(std::string_view kind, double value, double lower, double upper) {
  if (kind == "=") return lower <= value && value <= upper;
  if (kind == ">") return value > upper;
  if (kind == "<") return value < upper;
  return false;
}

std::string_view ScoreAcceptance(double score) { return score > 1 ? "N" : "S"; }

std::string_view PlanAcceptance(double nonConforming, double acceptedNumber) {
  return nonConforming <= acceptedNumber ? "S" : "N";
}

}  // namespace rules
