#pragma once
#include "platform/lib/PdfDocument.h"

namespace lib {

// Asks where to save the report as PDF (a file name under "Salvar como PDF") and writes it there;
// false when the person cancels. A failed write is shown and answers false.
bool SaveReportPdf(const TPdfDocument& document);
// Prints on the system's default printer through CUPS; without one, says so and offers the PDF.
void PrintReport(const TPdfDocument& document);

}  // namespace lib
