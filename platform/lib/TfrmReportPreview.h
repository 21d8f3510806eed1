#pragma once
#include "platform/lib/TReportRun.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TScrollImage.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// The report preview: one rendered page at a time, scrolled inside the window, with page navigation,
// zoom (fixed steps, the page's width, the whole page), print and save as PDF. Only the page shown
// is held as a picture.
class TfrmReportPreview : public ui::TForm {
 public:
  TfrmReportPreview(ui::TComponent* owner, std::string name, const TReportRun& run);

  ui::TPanel& panBotoes;
  ui::TSpeedButton& sbtPrimeira;
  ui::TSpeedButton& sbtAnterior;
  ui::TSpeedButton& sbtProxima;
  ui::TSpeedButton& sbtUltima;
  ui::TLabel& lblPagina;
  ui::TComboBox& cbbZoom;
  ui::TSpeedButton& sbtImprimir;
  ui::TSpeedButton& sbtSalvarPdf;
  ui::TSpeedButton& sbtFechar;
  ui::TScrollImage& imgPagina;

  int PageIndex() const { return page_; }
  double Zoom() const { return zoom_; }
  // Shows a page (clamped to the report's pages) at the current zoom from its top; the buttons follow.
  void ShowPage(int index);

 private:
  void cbbZoomChange(ui::TComponent& sender);
  // Page Down scrolls a view down the page and, at its foot, turns to the next page's top; Page Up
  // the other way, to the foot of the page before. Home and End go to the first and last pages,
  // Ctrl+Home and Ctrl+End to the top and foot of the page shown.
  void FormKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);

  const TReportRun& run_;
  int page_ = -1;
  double zoom_ = 1.0;
};

}  // namespace lib
