#pragma once
#include <chrono>
#include <string>

namespace lib {

// What became of a job sent to the print system.
struct TPrintOutcome {
  bool sent = false;
  std::string printer;  // the default destination, when the print system named one
  std::string failure;  // why nothing was printed, in Portuguese; empty when sent
};

// Sends a PDF file under a job title to the default destination of the print system (CUPS, as
// the environment and the user's settings name its server), asking libcups itself, never a tool's
// words. Gives up when the print system has not answered within `deadline`. Never throws; safe to
// run off the user-interface thread.
TPrintOutcome PrintOnDefaultPrinter(const std::string& pdfPath, const std::string& title,
                                    std::chrono::milliseconds deadline);

}  // namespace lib
