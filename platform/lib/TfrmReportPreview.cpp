/*
 * Shows a report run page by page as a picture, with buttons, keys and a zoom list to control it.
 * Navigation and zoom changes all end in ShowPage, which limits the index, renders the page at
 * zoom_ and brings label and buttons in line with it. page_ and zoom_ are the state these handlers
 * share. Printing and saving as PDF are handed the whole run, not the page on display.
 */
#include "platform/lib/TfrmReportPreview.h"

#include <algorithm>

#include "platform/lib/ReportOutput.h"

namespace lib {

namespace {

// The zoom list is filled from this array in the same order, so an item's index is also the index
// of its percentage.
constexpr int kZoomPercents[] = {50, 75, 100, 150, 200};

ui::TSpeedButton& Button(ui::TForm& form, ui::TPanel& panel, const char* name, const char* caption, int left,
                         int width) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetCaption(caption);
  b.Flat = true;
  b.SetBounds(left, 4, width, 25);
  return b;
}

}  // namespace

// The run is kept by reference, not copied, so the caller must keep it alive for as long as the
// form exists.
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
      imgPagina(Make<ui::TImage>("imgPagina", this)),
      run_(run) {
  SetCaption("Visualização - " + run.Title());
  SetBounds(0, 0, 860, 1000);
  panBotoes.SetAlign(ui::TAlign::Top);
  panBotoes.SetHeight(34);
  lblPagina.SetBounds(130, 10, 110, 13);
  cbbZoom.Style = ui::TComboStyle::DropDownList;
  std::vector<std::string> zooms;
  for (int z : kZoomPercents) zooms.push_back(std::to_string(z) + "%");
  cbbZoom.SetItems(std::move(zooms));
  // Index 2 is 100%, which agrees with the initial zoom_ of 1.0. It is selected before OnChange is
  // assigned, so this step cannot trigger a rendering.
  cbbZoom.SetItemIndex(2);
  cbbZoom.SetBounds(244, 6, 80, 21);
  imgPagina.SetBounds(8, 40, 800, 1100);
  // Lets the form receive keys before the focused control does, so paging works while the zoom
  // list has the focus.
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
  // Callers may pass page_ - 1 or page_ + 1 unchecked: with 5 pages, 5 becomes 4 and -1 becomes 0.
  // The inner max keeps the upper bound from falling to -1 for a run without pages, since
  // std::clamp requires a lower bound no greater than the upper one.
  index = std::clamp(index, 0, std::max(0, run_.PageCount() - 1));
  page_ = index;
  imgPagina.SetPicture(run_.RenderPage(index, zoom_));
  // The picture's size changes with the zoom, so the control is resized to it after every
  // rendering.
  imgPagina.SetBounds(8, 40, imgPagina.Picture().Width(), imgPagina.Picture().Height());
  lblPagina.SetCaption("Página " + std::to_string(index + 1) + " de " + std::to_string(run_.PageCount()));
  sbtPrimeira.SetEnabled(index > 0);
  sbtAnterior.SetEnabled(index > 0);
  sbtProxima.SetEnabled(index + 1 < run_.PageCount());
  sbtUltima.SetEnabled(index + 1 < run_.PageCount());
  InvalidateForm();
}

void TfrmReportPreview::cbbZoomChange(ui::TComponent&) {
  const int i = cbbZoom.ItemIndex();
  // The index is -1 when nothing is selected, which must not reach the array.
  if (i < 0) return;
  // Dividing by 100.0 keeps the fraction: 75 gives 0.75, where integer division would give 0.
  zoom_ = kZoomPercents[i] / 100.0;
  ShowPage(page_);
}

void TfrmReportPreview::FormKeyDown(ui::TComponent&, ui::TKey& key, ui::TShiftState) {
  if (key == ui::VK_NEXT) ShowPage(page_ + 1);
  else if (key == ui::VK_PRIOR) ShowPage(page_ - 1);
  else if (key == ui::VK_HOME) ShowPage(0);
  else if (key == ui::VK_END) ShowPage(run_.PageCount() - 1);
  else if (key == ui::VK_ESCAPE) SetModalResult(ui::mrOk);
  else return;
  // Clearing the key marks it as handled, so the focused control does not act on it too. Other
  // keys have already returned above and pass through unchanged.
  key = 0;
}

}  // namespace lib
