/*
 * Writes a report to a PDF file the person names, or to a temporary PDF that goes to the default
 * printer. PrintReport turns to SaveReportPdf when there is no printer and the person agrees. Each
 * ends its wait animation before it opens the next dialog. SaveReportPdf shows a database error
 * itself, while PrintReport lets errors from writing or printing pass to its caller.
 */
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

// With HOME at /home/user and the file name vendas this gives /home/user/vendas.pdf; an unset or
// empty HOME falls back to the temporary folder.
std::string DefaultPdfPath(const TPdfDocument& document) {
  const char* home = std::getenv("HOME");
  const std::filesystem::path folder = home && *home ? home : std::filesystem::temp_directory_path().string();
  return (folder / (document.FileName() + ".pdf")).string();
}

}  // namespace

bool SaveReportPdf(const TPdfDocument& document) {
  auto path = ui::Dialogs().PromptText("Salvar como PDF", "Arquivo PDF:", DefaultPdfPath(document));
  if (!path || path->empty()) return false;
  try {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    document.WritePdf(*path);
  } catch (const db::EDatabaseError& e) {
    ui::Dialogs().ShowError(e.what());
    return false;
  }
  ui::Dialogs().ShowInformation("Relatório salvo em " + *path + ".");
  return true;
}

void PrintReport(const TPdfDocument& document) {
  const auto printer = DefaultPrinter();
  if (!printer) {
    if (ui::Dialogs().Confirm("Nenhuma impressora está configurada neste computador (CUPS). "
                              "Deseja salvar o relatório em PDF?",
                              "Imprimir") == ui::mrYes)
      SaveReportPdf(document);
    return;
  }
  // The process id keeps two running programs from writing the same file, as in
  // mxt-vendas-4321.pdf.
  const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                    ("mxt-" + document.FileName() + "-" + std::to_string(::getpid()) + ".pdf");
  {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    document.WritePdf(pdf.string());
  }
  // Deletes the temporary file also when SendToPrinter throws; the error_code form of remove
  // reports a failure without throwing from the destructor.
  struct Remove {
    std::filesystem::path p;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } remove{pdf};
  SendToPrinter(*printer, pdf.string(), document.Title());
  ui::Dialogs().ShowInformation("Relatório enviado para a impressora " + *printer + ".");
}

}  // namespace lib
