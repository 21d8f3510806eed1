#pragma once
#include <functional>
#include <optional>
#include <string_view>

namespace rules {

// A request's status code: "1" Pendente, "2" Em Andamento, "3" Cancelado, "4" Concluído OK,
// "5" Concluído Não OK.
bool IsStatus(std::string_view status);
// "4" or "5": every save runs the conclusion checks again, and the request is not deleted.
bool IsConcluded(std::string_view status);
// "3": the status stays, and the request's inspections and items are neither added, changed nor deleted.
bool IsCancelled(std::string_view status);

// Why a status is refused; each has a key of the request window's catalogue and its text.
enum class StatusRefusal {
  BackToPending,      // "Sit_nPend"
  CancelledStays,     // "Situ_NAnda"
  PendingInspection,  // "Sit_nconc"
  NotConcludedOk,     // "Sit_ncOK"
  NotConcludedNotOk,  // "Sit_ncNaoOK"
  NewNotPending,      // a new request is saved as "1" (no key)
};
std::string_view MessageKey(StatusRefusal refusal);
// The catalogue's Portuguese text of the refusal.
std::string_view MessageText(StatusRefusal refusal);

// What the request's inspections say, asked only when a conclusion needs it and in this order, since
// each question may cost a call to the server.
struct ConclusionFacts {
  std::function<bool()> anyPending;   // an inspection not concluded
  std::function<bool()> allAccepted;  // at least one inspection, and every one concluded "S"
};

enum class Saving { New, Existing };

// The status rules of a request's save, in the order they are reported: `from` is the stored status
// (blank for a new request), `to` the one the save leaves. Nothing when the status may be saved.
std::optional<StatusRefusal> CheckStatus(Saving saving, std::string_view from, std::string_view to,
                                         const ConclusionFacts& facts);

// The conclusion a request with nothing pending reaches: "4" when every inspection was accepted, else "5".
std::string_view ExpectedConclusion(bool allAccepted);

}  // namespace rules
