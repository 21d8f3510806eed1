#include "platform/lib/ReportOutput.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/db/Errors.h"
#include "platform/lib/ReportPrinter.h"
#include "platform/lib/Showavi.h"
#include "platform/ui/BackgroundJobs.h"
#include "platform/ui/TDialogService.h"

namespace lib {

namespace {

constexpr int kAviRelatorio = 2;
constexpr int kAviImpressao = 3;
std::chrono::milliseconds g_printDeadline{30000};

std::string DefaultPdfPath(const std::string& fileName) {
  const char* home = std::getenv("HOME");
  const std::filesystem::path folder = home && *home ? home : std::filesystem::temp_directory_path().string();
  return (folder / (fileName + ".pdf")).string();
}

// Asks for a PDF's place under "Salvar como PDF" and has `write` put it there; false when the
// person cancels or the write fails (shown).
bool SavePdfAs(const std::string& fileName, const std::function<void(const std::string&)>& write) {
  auto path = ui::Dialogs().PromptText("Salvar como PDF", "Arquivo PDF:", DefaultPdfPath(fileName));
  if (!path || path->empty()) return false;
  try {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    write(*path);
  } catch (const db::EDatabaseError& e) {
    ui::Dialogs().ShowError(e.what());
    return false;
  }
  ui::Dialogs().ShowInformation("Relatório salvo em " + *path + ".");
  return true;
}

// The report written for the print system, removed once the job is over.
struct TPrintFile {
  std::filesystem::path path;
  ~TPrintFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace

bool SaveReportPdf(const TPdfDocument& document) {
  return SavePdfAs(document.FileName(), [&document](const std::string& path) { document.WritePdf(path); });
}

void SetPrintDeadline(std::chrono::milliseconds deadline) { g_printDeadline = deadline; }

void PrintReport(const TPdfDocument& document) {
  static int jobNumber = 0;
  auto file = std::make_shared<TPrintFile>();
  file->path =
      std::filesystem::temp_directory_path() /
      ("mxt-" + document.FileName() + "-" + std::to_string(::getpid()) + "-" + std::to_string(++jobNumber) + ".pdf");
  {
    Showavi::TShowAviGuard wait(kAviRelatorio);
    document.WritePdf(file->path.string());
  }
  auto outcome = std::make_shared<TPrintOutcome>();
  Showavi::ActiveShowAvi(kAviImpressao);
  ui::RunInBackground(
      [file, outcome, title = document.Title(), deadline = g_printDeadline] {
        *outcome = PrintOnDefaultPrinter(file->path.string(), title, deadline);
      },
      [file, outcome, fileName = document.FileName()](std::exception_ptr failure) {
        Showavi::DeactiveShowAvi();
        if (outcome->sent && !failure) {
          ui::Dialogs().ShowInformation("Relatório enviado para a impressora " + outcome->printer + ".");
          return;
        }
        const std::string why =
            failure || outcome->failure.empty() ? "Não foi possível imprimir o relatório." : outcome->failure;
        if (ui::Dialogs().Confirm(why + " Deseja salvar o relatório em PDF?", "Imprimir") != ui::mrYes) return;
        SavePdfAs(fileName, [&file](const std::string& path) {
          std::error_code ec;
          std::filesystem::copy_file(file->path, path, std::filesystem::copy_options::overwrite_existing, ec);
          if (ec) throw db::EDatabaseError("Não foi possível gravar o PDF em " + path + ".");
        });
      });
}

}  // namespace lib
