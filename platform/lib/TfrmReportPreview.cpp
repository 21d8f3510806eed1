#include "platform/lib/TfrmReportPreview.h"

#include <algorithm>

#include "platform/lib/ReportOutput.h"
#include "platform/ui/Painting.h"

namespace lib {

namespace {

constexpr int kZoomPercents[] = {50, 75, 100, 150, 200};
// The entries after the percentages fit the page to the window.
constexpr const char* kLarguraPagina = "Largura da página";
constexpr const char* kPaginaInteira = "Página inteira";
// Room kept around a fitted page, so its edges show.
constexpr int kMargem = 8;

ui::TSpeedButton& Button(ui::TForm& form, ui::TPanel& panel, const char* name, const char* caption, int left,
                         int width) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetCaption(caption);
  b.Flat = true;
  b.SetBounds(left, 4, width, 25);
  return b;
}

}  // namespace

TfrmReportPreview::TfrmReportPreview(ui::TComponent* owner, std::string name, const TReportRun& run)
    : ui::TForm(owner, std::move(name)),
      panBotoes(Make<ui::TPanel>("panBotoes", this)),
      sbtPrimeira(Button(*this, panBotoes, "sbtPrimeira", "|<", 4, 28)),
      sbtAnterior(Button(*this, panBotoes, "sbtAnterior", "<", 34, 28)),
      sbtProxima(Button(*this, panBotoes, "sbtProxima", ">", 64, 28)),
      sbtUltima(Button(*this, panBotoes, "sbtUltima", ">|", 94, 28)),
      lblPagina(Make<ui::TLabel>("lblPagina", &panBotoes)),
      cbbZoom(Make<ui::TComboBox>("cbbZoom", &panBotoes)),
      sbtImprimir(Button(*this, panBotoes, "sbtImprimir", "&Imprimir", 330, 80)),
      sbtSalvarPdf(Button(*this, panBotoes, "sbtSalvarPdf", "Salvar &PDF", 414, 90)),
      sbtFechar(Button(*this, panBotoes, "sbtFechar", "&Fechar", 508, 80)),
      imgPagina(Make<ui::TScrollImage>("imgPagina", this)),
      run_(run) {
  SetCaption("Visualização - " + run.Title());
  SetBounds(0, 0, 860, 1000);
  panBotoes.SetAlign(ui::TAlign::Top);
  panBotoes.SetHeight(34);
  lblPagina.SetBounds(130, 10, 110, 13);
  cbbZoom.Style = ui::TComboStyle::DropDownList;
  std::vector<std::string> zooms;
  for (int z : kZoomPercents) zooms.push_back(std::to_string(z) + "%");
  zooms.push_back(kLarguraPagina);
  zooms.push_back(kPaginaInteira);
  cbbZoom.SetItems(std::move(zooms));
  cbbZoom.SetItemIndex(2);
  cbbZoom.SetBounds(244, 6, 130, 21);
  sbtImprimir.SetLeft(380);
  sbtSalvarPdf.SetLeft(464);
  sbtFechar.SetLeft(558);
  imgPagina.SetAlign(ui::TAlign::Client);
  // The page takes the keyboard, so the arrows scroll it rather than change the zoom.
  SetActiveControl(&imgPagina);
  KeyPreview = true;
  sbtPrimeira.OnClick = [this](ui::TComponent&) { ShowPage(0); };
  sbtAnterior.OnClick = [this](ui::TComponent&) { ShowPage(page_ - 1); };
  sbtProxima.OnClick = [this](ui::TComponent&) { ShowPage(page_ + 1); };
  sbtUltima.OnClick = [this](ui::TComponent&) { ShowPage(run_.PageCount() - 1); };
  cbbZoom.OnChange = [this](ui::TComponent& s) { cbbZoomChange(s); };
  sbtImprimir.OnClick = [this](ui::TComponent&) { PrintReport(run_); };
  sbtSalvarPdf.OnClick = [this](ui::TComponent&) { SaveReportPdf(run_); };
  sbtFechar.OnClick = [this](ui::TComponent&) { SetModalResult(ui::mrOk); };
  OnKeyDown = [this](ui::TComponent& s, ui::TKey& k, ui::TShiftState sh) { FormKeyDown(s, k, sh); };
  ShowPage(0);
}

void TfrmReportPreview::ShowPage(int index) {
  index = std::clamp(index, 0, std::max(0, run_.PageCount() - 1));
  page_ = index;
  imgPagina.SetPicture(run_.RenderPage(index, zoom_));
  imgPagina.ScrollTo(imgPagina.Position().X, 0);
  lblPagina.SetCaption("Página " + std::to_string(index + 1) + " de " + std::to_string(run_.PageCount()));
  sbtPrimeira.SetEnabled(index > 0);
  sbtAnterior.SetEnabled(index > 0);
  sbtProxima.SetEnabled(index + 1 < run_.PageCount());
  sbtUltima.SetEnabled(index + 1 < run_.PageCount());
  InvalidateForm();
}

void TfrmReportPreview::cbbZoomChange(ui::TComponent&) {
  const int i = cbbZoom.ItemIndex();
  if (i < 0) return;
  const int steps = static_cast<int>(std::size(kZoomPercents));
  // A page taller than the window leaves room for the vertical bar beside it.
  const double width = static_cast<double>(imgPagina.Width() - ui::kScrollBar - kMargem) / run_.PageWidth();
  const double whole = std::min(static_cast<double>(imgPagina.Width() - kMargem) / run_.PageWidth(),
                                static_cast<double>(imgPagina.Height() - kMargem) / run_.PageHeight());
  zoom_ = i < steps ? kZoomPercents[i] / 100.0 : i == steps ? width : whole;
  ShowPage(page_);
}

void TfrmReportPreview::FormKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState shift) {
  const int view = imgPagina.ViewHeight();
  // Ctrl+Home and Ctrl+End stay on the page: its top and its foot.
  if ((key == ui::VK_HOME || key == ui::VK_END) && (shift & ui::ssCtrl)) return;
  if (key == ui::VK_NEXT && !imgPagina.AtBottom()) {
    imgPagina.ScrollTo(imgPagina.Position().X, imgPagina.Position().Y + view);
  } else if (key == ui::VK_NEXT) {
    if (page_ + 1 < run_.PageCount()) ShowPage(page_ + 1);
  } else if (key == ui::VK_PRIOR && !imgPagina.AtTop()) {
    imgPagina.ScrollTo(imgPagina.Position().X, imgPagina.Position().Y - view);
  } else if (key == ui::VK_PRIOR) {
    if (page_ > 0) {
      ShowPage(page_ - 1);
      imgPagina.ScrollTo(imgPagina.Position().X, imgPagina.Picture().Height());
    }
  } else if (key == ui::VK_HOME) ShowPage(0);
  else if (key == ui::VK_END) ShowPage(run_.PageCount() - 1);
  else if (key == ui::VK_ESCAPE) SetModalResult(ui::mrOk);
  else return;
  key = 0;
}

}  // namespace lib
