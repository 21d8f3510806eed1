#pragma once
#include <optional>
#include <string>

namespace lib {

// The system's default printer as CUPS knows it (lpstat -d); nothing when CUPS is not installed
// or no default printer is configured.
std::optional<std::string> DefaultPrinter();
// Sends a PDF file to a printer with CUPS's lp, under a job title. Throws db::EDatabaseError with
// what lp said when the job is refused.
void SendToPrinter(const std::string& printer, const std::string& pdfPath, const std::string& title);

}  // namespace lib
