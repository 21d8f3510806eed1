#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// The acceptance codes of a request inspection's items ("S", "N", "P"; anything else counts as an
// item that is neither), counted as a conclusion reads them.
struct ItemTally {
  int accepted = 0;     // "S"
  int notAccepted = 0;  // "N"
  int pending = 0;      // "P"
  int items = 0;        // every item
  void Add(std::string_view acceptance);
};

// The conclusion situation of a request inspection from its items (`total` is the server's count of
// them): "N" when one is not accepted, "S" when all are accepted, blank otherwise. Nothing when the
// inspection cannot be concluded: it has no items, or one is pending.
std::optional<std::string> SitConc(const ItemTally& items, int total);

// Whether an inspection's moment lies past the server's clock `now` (day counts): a minute typed
// ahead of it, or a desk's clock a little ahead of the server's, is not the future.
bool PastServerClock(double moment, double now);

// Whether a range of an answer holds a measured value: "=" both bounds included, ">" and "<"
// strictly past the upper bound; any other kind holds nothing.
bool InRange(std::string_view kind, double value, double lower, double upper);
// The acceptance an answer's score gives: "N" for a score above 1 ("Errado"), else "S".
std::string_view ScoreAcceptance(double score);
// The acceptance a count of non-conforming samples gives against a plan's accepted number.
std::string_view PlanAcceptance(double nonConforming, double acceptedNumber);

}  // namespace rules
