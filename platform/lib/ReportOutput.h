#pragma once
#include <chrono>

#include "platform/lib/PdfDocument.h"

namespace lib {

// Asks where to save the report as PDF (a file name under "Salvar como PDF") and writes it there;
// false when the person cancels. A failed write is shown and answers false.
bool SaveReportPdf(const TPdfDocument& document);
// Prints on the print system's default destination without holding the window: the job goes on a
// worker thread under the wait animation and its outcome comes back as an event of its own. When
// nothing could be printed, says why and offers to save the same report as PDF.
void PrintReport(const TPdfDocument& document);
// How long a print waits for the print system before it gives up (30 seconds unless set).
void SetPrintDeadline(std::chrono::milliseconds deadline);

}  // namespace lib
