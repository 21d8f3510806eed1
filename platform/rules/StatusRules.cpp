#include "platform/rules/StatusRules.h"

namespace rules {

bool IsStatus(std::string_view status) { return status.size() == 1 && status[0] >= '1' && status[0] <= '5'; }
bool IsConcluded(std::string_view status) { return status == "4" || status == "5"; }
bool IsCancelled(std::string_view status) { return status == "3"; }

std::string_view MessageKey(StatusRefusal refusal) {
  switch (refusal) {
    case StatusRefusal::BackToPending: return "Sit_nPend";
    case StatusRefusal::CancelledStays: return "Situ_NAnda";
    case StatusRefusal::PendingInspection: return "Sit_nconc";
    case StatusRefusal::NotConcludedOk: return "Sit_ncOK";
    case StatusRefusal::NotConcludedNotOk: return "Sit_ncNaoOK";
    // The window never lets a new request choose its status, so it has no key for this one.
    case StatusRefusal::NewNotPending: return {};
  }
  return {};
}

std::string_view MessageText(StatusRefusal refusal) {
  switch (refusal) {
    case StatusRefusal::BackToPending: return "Situação não pode voltar para Pendente.";
    case StatusRefusal::CancelledStays: return "Situação está cancelada, não pode ser alterada.";
    case StatusRefusal::PendingInspection:
      return "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas.";
    case StatusRefusal::NotConcludedOk: return "Situação não pode ser Concluído Ok.";
    case StatusRefusal::NotConcludedNotOk: return "Situação não pode ser Concluído Não Ok.";
    case StatusRefusal::NewNotPending: return "Um pedido novo fica Pendente.";
  }
  return {};
}

std::optional<StatusRefusal> CheckStatus(Saving saving, std::string_view from, std::string_view to,
                                         const ConclusionFacts& facts) {
  if (saving == Saving::New) {
    if (to != "1") return StatusRefusal::NewNotPending;
  } else {
    if (from != "1" && to == "1") return StatusRefusal::BackToPending;
    if (IsCancelled(from) && !IsCancelled(to)) return StatusRefusal::CancelledStays;
  }
  if (!IsConcluded(to)) return std::nullopt;
  if (facts.anyPending()) return StatusRefusal::PendingInspection;
  const bool allAccepted = facts.allAccepted();
  if (to == "4" && !allAccepted) return StatusRefusal::NotConcludedOk;
  if (to == "5" && allAccepted) return StatusRefusal::NotConcludedNotOk;
  return std::nullopt;
}

std::string_view ExpectedConclusion(bool allAccepted) { return allAccepted ? "4" : "5"; }

}  // namespace rules
