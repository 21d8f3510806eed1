#include "platform/lib/TfrmDadosGerRel.h"

#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/ui/TDialogService.h"

namespace lib {

namespace {

ui::TSpeedButton& Button(ui::TForm& form, ui::TPanel& panel, const char* name, const char* caption, int left) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetCaption(caption);
  b.Flat = true;
  b.SetBounds(left, 4, 80, 25);
  return b;
}

}  // namespace

TfrmDadosGerRel::TfrmDadosGerRel(ui::TComponent* owner, std::string name)
    : ui::TForm(owner, std::move(name)),
      lblCodTela(Make<ui::TLabel>("lblCodTela", this)),
      grbCriterios(Make<ui::TGroupBox>("grbCriterios", this)),
      lblRelatorio(Make<ui::TLabel>("lblRelatorio", this)),
      cbbReportNames(Make<ui::TComboBox>("cbbReportNames", this)),
      panBotoes(Make<ui::TPanel>("panBotoes", this)),
      sbtPrint(Button(*this, panBotoes, "sbtPrint", "&Imprimir", 4)),
      sbtPreview(Button(*this, panBotoes, "sbtPreview", "&Visualizar", 88)),
      sbtReportEdit(Button(*this, panBotoes, "sbtReportEdit", "&Editar", 172)),
      sbtSalvarComo(Button(*this, panBotoes, "sbtSalvarComo", "&Salvar como", 256)),
      sbtFechar(Button(*this, panBotoes, "sbtFechar", "&Fechar", 340)) {
  lblCodTela.SetBounds(4, 4, 70, 13);
  lblRelatorio.SetCaption("Relatório");
  lblRelatorio.SetBounds(4, 24, 60, 13);
  cbbReportNames.Style = ui::TComboStyle::DropDownList;
  cbbReportNames.SetBounds(70, 20, 300, 21);
  grbCriterios.SetBounds(4, 48, 420, 260);
  // The report is chosen first, then its criteria.
  cbbReportNames.SetTabOrder(grbCriterios.TabOrder());
  panBotoes.SetAlign(ui::TAlign::Bottom);
  panBotoes.SetHeight(34);
  OnCreate = [this](ui::TComponent& s) { FormCreate(s); };
  OnActivate = [this](ui::TComponent& s) { FormActivate(s); };
  OnClose = [this](ui::TComponent& s, ui::TCloseAction& a) { FormClose(s, a); };
  cbbReportNames.OnChange = [this](ui::TComponent& s) { cbbReportNamesChange(s); };
  // Enter previews, never prints on its own; Escape closes.
  sbtPreview.Default = true;
  sbtFechar.Cancel = true;
  sbtPrint.OnClick = [this](ui::TComponent& s) { sbtPrintClick(s); };
  sbtPreview.OnClick = [this](ui::TComponent& s) { sbtPreviewClick(s); };
  sbtReportEdit.OnClick = [this](ui::TComponent& s) { sbtReportEditClick(s); };
  sbtSalvarComo.OnClick = [this](ui::TComponent& s) { sbtSalvarComoClick(s); };
  sbtFechar.OnClick = [this](ui::TComponent&) { Close(); };
}

void TfrmDadosGerRel::FormCreate(ui::TComponent&) {
  LoadReportNames();
  // A load without a code normally ends with nothing chosen, hence the first title is taken here.
  // ReportFamily must already be set when this runs, because the load reads it.
  if (cbbReportNames.ItemIndex() < 0 && !cbbReportNames.Items().empty()) cbbReportNames.SetItemIndex(0);
}

void TfrmDadosGerRel::LoadReportNames(const std::string& chosenCode) {
  std::vector<std::string> titles;
  // Titles and codes are filled in the same loop and must keep the same order: the title at index
  // 2 belongs to reportCodes_[2].
  reportCodes_.clear();
  for (const auto& d : rpddPadrao.Folder().Family(ReportFamily)) {
    titles.push_back(d.title);
    reportCodes_.push_back(d.code);
  }
  cbbReportNames.SetItems(std::move(titles));
  // With codes A, B, C and chosenCode B the result is 1; a code that is no longer in the family
  // leaves -1, which is no choice.
  int chosen = -1;
  for (size_t i = 0; i < reportCodes_.size(); ++i)
    if (reportCodes_[i] == chosenCode) chosen = static_cast<int>(i);
  cbbReportNames.SetItemIndex(chosen);
  // Called directly, so the buttons fit the new choice whether or not setting the index raises
  // OnChange.
  cbbReportNamesChange(*this);
}

std::string TfrmDadosGerRel::ChosenReportCode() const {
  const int i = cbbReportNames.ItemIndex();
  // The index may be -1, so it is compared as a signed number before it is used.
  return i >= 0 && i < static_cast<int>(reportCodes_.size()) ? reportCodes_[i] : std::string();
}

void TfrmDadosGerRel::OnChosen(const std::function<void()>& action) {
  // The code is set before the action, since the actions take no argument and work on rpddPadrao's
  // current report.
  rpddPadrao.ReportCode = ChosenReportCode();
  if (rpddPadrao.ReportCode.empty()) return;
  try {
    action();
  } catch (const EReportNotFound& e) {
    Consiste::MensErro(Consiste::Format(msgPadrao.Msg("Arq_Rel_Err"), {e.Code, e.Folder}), true);
  }
}

void TfrmDadosGerRel::sbtPrintClick(ui::TComponent&) {
  OnChosen([this] { rpddPadrao.Print(); });
}

void TfrmDadosGerRel::sbtPreviewClick(ui::TComponent&) {
  OnChosen([this] { rpddPadrao.Preview(); });
}

void TfrmDadosGerRel::sbtReportEditClick(ui::TComponent&) {
  OnChosen([this] {
    // The same code is passed back, so the edited report stays chosen even if its title now stands
    // elsewhere in the list.
    if (rpddPadrao.Edit()) LoadReportNames(rpddPadrao.ReportCode);
  });
}

void TfrmDadosGerRel::sbtSalvarComoClick(ui::TComponent&) {
  OnChosen([this] {
    const TReportDefinition original = rpddPadrao.Definition();
    auto title = ui::Dialogs().PromptText(msgPadrao.Msg("NovoCaption"), msgPadrao.Msg("NovoPrompt"), original.title);
    // A cancel gives no value, so that is tested before the text is read.
    if (!title || db::Trim(*title).empty()) return;
    LoadReportNames(rpddPadrao.SaveAs(db::Trim(*title)));
  });
}

void TfrmDadosGerRel::FormActivate(ui::TComponent& sender) { cbbReportNamesChange(sender); }

// The dialog is destroyed after closing, so its opener must not use it afterwards.
void TfrmDadosGerRel::FormClose(ui::TComponent&, ui::TCloseAction& action) { action = ui::TCloseAction::Free; }

void TfrmDadosGerRel::cbbReportNamesChange(ui::TComponent&) {
  const bool chosen = cbbReportNames.ItemIndex() >= 0;
  // sbtFechar is left out, so the dialog can be closed with no report chosen.
  for (auto* b : {&sbtPrint, &sbtPreview, &sbtReportEdit, &sbtSalvarComo}) b->SetEnabled(chosen);
}

}  // namespace lib
