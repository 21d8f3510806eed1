#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/db/TDataSource.h"
#include "platform/ui/Events.h"

namespace ui {

class TBitmap;

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
using TMsgDlgButtons = unsigned;

// A column of a pick list or list selection: a visible field of the dataset.
struct TListColumn {
  std::string fieldName;
  std::string title;
  int width = 0;  // characters
};

// A rendered report, page by page, for the preview.
class TReportDocument {
 public:
  virtual ~TReportDocument() = default;
  virtual std::string Title() const = 0;
  virtual int PageCount() const = 0;
  // The page as a picture; index from 0.
  virtual TBitmap RenderPage(int index) const = 0;
};

// Everything a person answers: messages, confirmations, pick lists, list selections, the
// date-time picker, text prompts and the report preview. The host shows real dialogs; tests
// script the answers (TScriptedDialogs). Callers use the public forms; implementations the Do... hooks.
class TDialogService {
 public:
  virtual ~TDialogService() = default;

  // A message box: answers the button pressed (mrOk, mrYes, mrNo, mrCancel, ...).
  TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                          const std::string& caption = {});
  void ShowError(const std::string& text);
  void ShowWarning(const std::string& text);
  void ShowInformation(const std::string& text);
  // Yes/no question: answers mrYes (6) or mrNo (7).
  TModalResult Confirm(const std::string& text, const std::string& caption = "Confirmação");

  // Pick list over the visible fields of the data source's dataset (opened when closed), under a
  // caption "title|empty-list text". An empty list shows the empty-list text as an information and
  // answers false; a pick makes the picked row current and answers true; cancel answers false.
  bool PickList(db::TDataSource& source, const std::string& caption);
  // Choice of several rows identified by `keyField`, under a caption as PickList's. `selection`
  // (see platform/db/SelectionText.h) comes in checked and, when the person confirms, goes out as chosen
  // (answers true); cancel or an empty list leave it unchanged (answers false).
  bool ListSelection(db::TDataSource& source, const std::string& keyField, const std::string& caption,
                     std::string& selection);
  // A moment from the date-time picker; nothing when closed without a choice. `mode` as the caller's.
  std::optional<double> PickDateTime(const std::string& caption, double initial, const std::string& mode = {});
  // A text typed into a prompt; nothing on cancel.
  std::optional<std::string> PromptText(const std::string& caption, const std::string& prompt,
                                        const std::string& initial = {});
  // Shows the pages until the person closes the preview.
  void PreviewReport(const TReportDocument& report);

  // Splits "title|empty-list text"; without a bar the whole caption is the title.
  static std::pair<std::string, std::string> SplitCaption(const std::string& caption);
  // The visible fields of a dataset as list columns.
  static std::vector<TListColumn> VisibleColumns(const db::TDataSet& ds);

 protected:
  virtual TModalResult DoMessage(const std::string& caption, const std::string& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons) = 0;
  // Answers the display row picked, nothing on cancel. The dataset has rows.
  virtual std::optional<int> DoPickRow(const std::string& title, db::TDataSet& ds,
                                       const std::vector<TListColumn>& columns) = 0;
  // Answers the chosen keys, nothing on cancel. The dataset has rows.
  virtual std::optional<std::vector<std::string>> DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                               const std::string& keyField,
                                                               const std::vector<TListColumn>& columns,
                                                               const std::vector<std::string>& selected) = 0;
  virtual std::optional<double> DoPickDateTime(const std::string& caption, double initial, const std::string& mode) = 0;
  virtual std::optional<std::string> DoPromptText(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) = 0;
  virtual void DoPreviewReport(const TReportDocument& report) = 0;
};

// The process-wide service; throws EScriptError when none is installed.
TDialogService& Dialogs();
// Installs a service (null removes it); answers the previous one.
TDialogService* SetDialogService(TDialogService* service);

}  // namespace ui
