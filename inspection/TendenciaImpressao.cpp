// The trend's printout: one landscape A4 page with the window's fields, the chart painted by the same
// control through a cairo canvas, and the capability figures; printed or saved through the report pack.
#include "inspection/TfrmTendencia.h"
#include "platform/db/DateTime.h"
#include "platform/lib/CairoCanvas.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/ReportOutput.h"
#include "platform/ui/TDialogService.h"

namespace {

constexpr double kPageWidth = 842, kPageHeight = 595, kMargin = 36;  // points, A4 landscape

class TImpressaoTendencia : public lib::TPdfDocument {
 public:
  explicit TImpressaoTendencia(const TfrmTendencia& form) : form_(form) {}

  std::string Title() const override { return "Tendência do Resultado"; }
  std::string FileName() const override { return "tendencia"; }

  void WritePdf(const std::string& path) const override {
    lib::WriteCanvasPdf(path, Title(), kPageWidth, kPageHeight, kMargin, form_.chtTendencia.Width(),
                        [this](ui::TCanvas& canvas) { Paint(canvas); });
  }

 private:
  // Everything is drawn in the window's pixels, scaled so the chart fills the page's width.
  void Paint(ui::TCanvas& canvas) const {
    const ui::TControlChart& chart = form_.chtTendencia;
    canvas.Font.Color = ui::clBlack;
    canvas.Font.Style = ui::fsBold;
    canvas.TextOut(0, 0, Title());
    canvas.Font.Style = 0;
    const std::string printed = "Emitido em " + db::FormatDateTime("dd/mm/yyyy hh:nn", Lib90500::DtServ("H"));
    canvas.TextOut(chart.Width() - canvas.TextWidth(printed), 0, printed);
    const int line = canvas.TextHeight("Ag") + 4;
    canvas.TextOut(0, line, "Produto: " + form_.edtProduto.Text() + " - " + form_.NomeProduto());
    canvas.TextOut(0, 2 * line,
                   "Inspeção: " + form_.edtInspecao.Text() + " - " + form_.NomeInspecao() + ", últimos " +
                       form_.edtQuantidade.Text() + " resultados");
    const int top = 3 * line + 4;
    canvas.PushFrame({0, top}, ui::Bounds(0, top, chart.Width(), chart.Height()), chart.Name());
    chart.PaintPrinted(canvas);
    canvas.PopFrame();
    int y = top + chart.Height() + 8;
    for (const std::string& text : form_.LinhasCapacidade()) {
      canvas.TextOut(0, y, text);
      y += line;
    }
    if (!form_.Capacidade().motivo.empty()) canvas.TextOut(0, y, form_.Capacidade().motivo);
  }

  const TfrmTendencia& form_;
};

}  // namespace

void TfrmTendencia::btnImprimirClick(ui::TComponent&) {
  if (carta_.valores.empty()) {
    ui::Dialogs().ShowInformation("Não há resultados para imprimir.");
    return;
  }
  lib::PrintReport(TImpressaoTendencia(*this));
}
