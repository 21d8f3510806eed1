/*
 * Stands between the program and whichever dialog service is installed. The public methods do the
 * shared work, such as opening the dataset, handling an empty list and noting the modal on the
 * screen, then call a Do method for the dialog itself. List dialogs answer with display rows or
 * key codes, which are checked against the dataset here before they take effect. Dialogs throws
 * until SetDialogService has installed a service.
 */
#include "platform/ui/TDialogService.h"

#include <algorithm>

#include "platform/db/Errors.h"
#include "platform/db/SelectionText.h"
#include "platform/ui/TComponent.h"
#include "platform/ui/TScreen.h"

namespace ui {

namespace {

// The pointer does not own the service: replacing it deletes nothing, so whoever installs one must
// keep it alive while it is in use.
TDialogService* g_service = nullptr;

constexpr const char* kNoRows = "Nenhum registro encontrado.";

}  // namespace

TDialogService& Dialogs() {
  if (!g_service) throw EScriptError("Nenhum serviço de diálogos instalado.");
  return *g_service;
}

// The previous service is returned so that a caller can put it back later; null uninstalls.
TDialogService* SetDialogService(TDialogService* service) {
  TDialogService* old = g_service;
  g_service = service;
  return old;
}

// The first bar divides the title from the message for an empty list: "Clientes|Nada" gives
// "Clientes" and "Nada". Later bars stay in the message, and without a bar the message is empty,
// which makes the list methods use kNoRows.
std::pair<std::string, std::string> TDialogService::SplitCaption(const std::string& caption) {
  size_t bar = caption.find('|');
  if (bar == std::string::npos) return {caption, {}};
  return {caption.substr(0, bar), caption.substr(bar + 1)};
}

std::vector<TListColumn> TDialogService::VisibleColumns(const db::TDataSet& ds) {
  std::vector<TListColumn> cols;
  for (const auto& f : ds.Fields())
    if (f->Visible) cols.push_back({f->FieldName, f->Label(), f->Width()});
  return cols;
}

TModalResult TDialogService::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                        const std::string& caption) {
  Screen().NoteModalShown();
  return DoMessage(caption, text, type, buttons);
}

void TDialogService::ShowError(const std::string& text) { MessageDlg(text, TMsgDlgType::Error, mbOK, "Erro"); }
void TDialogService::ShowWarning(const std::string& text) { MessageDlg(text, TMsgDlgType::Warning, mbOK, "Aviso"); }
void TDialogService::ShowInformation(const std::string& text) {
  MessageDlg(text, TMsgDlgType::Information, mbOK, "Informação");
}

TModalResult TDialogService::Confirm(const std::string& text, const std::string& caption) {
  // Every answer other than yes counts as no, so callers need to test for one value only.
  return MessageDlg(text, TMsgDlgType::Confirmation, mbYes | mbNo, caption) == mrYes ? mrYes : mrNo;
}

bool TDialogService::PickList(db::TDataSource& source, const std::string& caption) {
  db::TDataSet* ds = source.DataSet();
  auto [title, empty] = SplitCaption(caption);
  if (!ds) throw db::EDatabaseError("A lista '" + title + "' não tem conjunto de dados.");
  // A dataset opened here stays open afterwards, whatever the person answers.
  if (!ds->Active()) ds->Open();
  if (ds->IsEmpty()) {
    ShowInformation(empty.empty() ? kNoRows : empty);
    return false;
  }
  Screen().NoteModalShown();
  std::optional<int> row = DoPickRow(title, *ds, VisibleColumns(*ds));
  // A row outside the list is treated like a cancel, and the dataset is left where it was.
  if (!row || *row < 0 || *row >= ds->DisplayRowCount()) return false;
  ds->GoToDisplayRow(*row);
  return true;
}

bool TDialogService::ListSelection(db::TDataSource& source, const std::string& keyField, const std::string& caption,
                                   std::string& selection) {
  db::TDataSet* ds = source.DataSet();
  auto [title, empty] = SplitCaption(caption);
  if (!ds) throw db::EDatabaseError("A lista '" + title + "' não tem conjunto de dados.");
  if (!ds->Active()) ds->Open();
  db::TField& key = ds->FieldByName(keyField);
  if (ds->IsEmpty()) {
    ShowInformation(empty.empty() ? kNoRows : empty);
    return false;
  }
  // A selection saved in another form starts the dialog with nothing checked.
  const std::vector<std::string> current = db::ParseSelection(selection).value_or(std::vector<std::string>{});
  Screen().NoteModalShown();
  auto chosen = DoSelectRows(title, *ds, keyField, VisibleColumns(*ds), current);
  // A cancel leaves the caller's selection untouched, whereas confirming with nothing checked
  // replaces it.
  if (!chosen) return false;
  // The text lists the codes in the order of the list, each once.
  std::vector<std::string> ordered;
  // The rows are walked in list order, so choosing "3" and "1" from rows 1, 2, 3, 3 gives "1" and
  // "3". A chosen code that no row holds is dropped.
  for (int i = 0; i < ds->DisplayRowCount(); ++i) {
    std::string code;
    ds->WithDisplayRow(i, [&] { code = key.AsString(); });
    if (std::find(chosen->begin(), chosen->end(), code) != chosen->end() &&
        std::find(ordered.begin(), ordered.end(), code) == ordered.end())
      ordered.push_back(code);
  }
  selection = db::FormatSelection(ordered);
  return true;
}

std::optional<double> TDialogService::PickDateTime(const std::string& caption, double initial,
                                                   const std::string& mode) {
  Screen().NoteModalShown();
  return DoPickDateTime(caption, initial, mode);
}

std::optional<std::string> TDialogService::PromptText(const std::string& caption, const std::string& prompt,
                                                      const std::string& initial) {
  Screen().NoteModalShown();
  return DoPromptText(caption, prompt, initial);
}

void TDialogService::PreviewReport(const TReportDocument& report) {
  Screen().NoteModalShown();
  DoPreviewReport(report);
}

}  // namespace ui
