#include "platform/lib/ReportPrinter.h"

#include <cups/cups.h>

#include <sys/socket.h>

namespace lib {

namespace {

using Clock = std::chrono::steady_clock;

// The connection's wait gives up once the deadline has passed, and notes that it did.
struct TDeadline {
  Clock::time_point until;
  bool passed = false;
};

int KeepWaiting(http_t*, void* data) {
  auto* deadline = static_cast<TDeadline*>(data);
  deadline->passed = Clock::now() >= deadline->until;
  return deadline->passed ? 0 : 1;
}

std::string NoAnswer() { return "O serviço de impressão (CUPS) não respondeu a tempo."; }

// Why a job was refused, in the person's language; the print system's own text goes nowhere.
std::string Refusal(ipp_status_t status, const std::string& printer) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "A impressora " + printer + " não está aceitando trabalhos.";
    case IPP_STATUS_ERROR_NOT_FOUND:
      return "A impressora " + printer + " não foi encontrada no serviço de impressão (CUPS).";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return "O serviço de impressão (CUPS) não permitiu imprimir na impressora " + printer + ".";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL: return "O serviço de impressão (CUPS) deixou de responder.";
    default: return "A impressora " + printer + " recusou o relatório.";
  }
}

}  // namespace

TPrintOutcome PrintOnDefaultPrinter(const std::string& pdfPath, const std::string& title,
                                    std::chrono::milliseconds deadline) {
  TPrintOutcome outcome;
  TDeadline limit{Clock::now() + deadline};
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(deadline.count()), nullptr);
  if (!http) {
    outcome.failure = "O serviço de impressão (CUPS) não está disponível neste computador.";
    return outcome;
  }
  httpSetTimeout(http, 0.1, KeepWaiting, &limit);
  cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
  if (!dest) {
    const ipp_status_t status = cupsLastError();
    outcome.failure = limit.passed ? NoAnswer()
                      : status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND
                          ? "Nenhuma impressora padrão está configurada neste computador (CUPS)."
                          : "O serviço de impressão (CUPS) não informou a impressora padrão.";
    httpClose(http);
    return outcome;
  }
  outcome.printer = dest->name;
  const int job = cupsPrintFile2(http, dest->name, pdfPath.c_str(), title.c_str(), dest->num_options, dest->options);
  if (job > 0) outcome.sent = true;
  else outcome.failure = limit.passed ? NoAnswer() : Refusal(cupsLastError(), outcome.printer);
  cupsFreeDests(1, dest);
  httpClose(http);
  return outcome;
}

}  // namespace lib
