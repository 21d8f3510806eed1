#include "platform/lib/ReportOutput.h"

#include <cstdlib>
#include <filesystem>

#include "platform/db/Errors.h"
#include "platform/lib/ReportPrinter.h"
#include "platform/lib/Showavi.h"
#include "platform/ui/TDialogService.h"

namespace lib {

namespace {

constexpr int kAviRelatorio = 2;

std::string DefaultPdfPath(const TReportRun& run) {
  const char* home = std::getenv("HOME");
  const std::filesystem::path folder = home && *home ? home : std::filesystem::temp_directory_path().string();
  return (folder / (run.Definition().code + ".pdf")).string();
}

}  // namespace

bool SaveReportPdf(const TReportRun& run) {
  auto path = ui::Dialogs().PromptText("Salvar como PDF", "Arquivo PDF:", DefaultPdfPath(run));
  if (!path || path->empty()) return false;
  try {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    run.WritePdf(*path);
  } catch (const db::EDatabaseError& e) {
    ui::Dialogs().ShowError(e.what());
    return false;
  }
  ui::Dialogs().ShowInformation("Relatório salvo em " + *path + ".");
  return true;
}

void PrintReport(const TReportRun& run) {
  const auto printer = DefaultPrinter();
  if (!printer) {
    if (ui::Dialogs().Confirm("Nenhuma impressora está configurada neste computador (CUPS). "
                              "Deseja salvar o relatório em PDF?",
                              "Imprimir") == ui::mrYes)
      SaveReportPdf(run);
    return;
  }
  const std::filesystem::path pdf =
      std::filesystem::temp_directory_path() / ("mxt-" + run.Definition().code + "-" + std::to_string(::getpid()) + ".pdf");
  {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    run.WritePdf(pdf.string());
  }
  struct Remove {
    std::filesystem::path p;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } remove{pdf};
  SendToPrinter(*printer, pdf.string(), run.Title());
  ui::Dialogs().ShowInformation("Relatório enviado para a impressora " + *printer + ".");
}

}  // namespace lib
