#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/TDialogService.h"

namespace ui {

enum class TDialogKind { Message, PickList, ListSelection, DateTime, Prompt, Report };
std::string DialogKindName(TDialogKind kind);

// One dialog as the scripted service saw it.
struct TDialogRecord {
  TDialogKind kind = TDialogKind::Message;
  TMsgDlgType type = TMsgDlgType::Information;  // messages
  TMsgDlgButtons buttons = mbOK;                // messages
  std::string caption;                          // message caption; list, picker, prompt or report title
  std::string text;    // message text; lists: the column titles joined by '|'; prompt: its question
  std::string answer;  // what the script answered: "mrYes", "row 2", "'A','B'", "cancel", ...
  double initial = 0;  // date-time picker: the moment it opened on
};

// The dialog service of tests: answers from a queue, in the order the dialogs come, and keeps
// everything shown. Messages with only an OK button answer themselves (unless StrictMessages);
// any other dialog without a scripted answer, or with an answer of another kind, throws
// EScriptError, which no event dispatcher swallows.
class TScriptedDialogs : public TDialogService {
 public:
  // Installs itself as the current service; the previous one comes back on destruction.
  TScriptedDialogs();
  ~TScriptedDialogs() override;
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // --- answers for the next asking dialogs, in order
  void AnswerButton(TModalResult button);  // a message that asks; the button must be offered
  void AnswerYes() { AnswerButton(mrYes); }
  void AnswerNo() { AnswerButton(mrNo); }
  void AnswerPick(int row);                             // a pick list: display row from 0, which must exist
  void AnswerSelection(std::vector<std::string> keys);  // a list selection: keys that must exist
  void AnswerDateTime(double moment);
  void AnswerText(std::string text);
  // Whatever dialog comes next: Cancel (else No, else OK) on a message, no choice on the others.
  void AnswerCancel();
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }
  // Throws EScriptError when scripted answers were left unused.
  void CheckAllUsed() const;

  bool StrictMessages = false;
  // Runs when a dialog comes up, before it is answered (to look at the window at that moment).
  std::function<void(const TDialogRecord& dialog)> OnDialog;

  const std::vector<TDialogRecord>& Shown() const { return shown_; }
  // Texts of the messages shown, in order (errors, warnings, informations, confirmations).
  std::vector<std::string> Messages() const;
  std::vector<std::string> Errors() const;
  std::string LastMessage() const;
  int CountOf(TDialogKind kind) const;
  void ClearShown() { shown_.clear(); }

 protected:
  TModalResult DoMessage(const std::string& caption, const std::string& text, TMsgDlgType type,
                         TMsgDlgButtons buttons) override;
  std::optional<int> DoPickRow(const std::string& title, db::TDataSet& ds,
                               const std::vector<TListColumn>& columns) override;
  std::optional<std::vector<std::string>> DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                       const std::string& keyField,
                                                       const std::vector<TListColumn>& columns,
                                                       const std::vector<std::string>& selected) override;
  std::optional<double> DoPickDateTime(const std::string& caption, double initial, const std::string& mode) override;
  std::optional<std::string> DoPromptText(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
  void DoPreviewReport(const TReportDocument& report) override;

 private:
  struct Answer {
    TDialogKind kind = TDialogKind::Message;
    bool cancel = false;
    TModalResult button = mrNone;
    int row = -1;
    std::vector<std::string> keys;
    double moment = 0;
    std::string text;
  };
  TDialogRecord& Record(TDialogKind kind, const std::string& caption, const std::string& text);
  // The next answer, which must be of `kind` or a cancel; `what` describes the dialog for the error.
  Answer Take(TDialogKind kind, const std::string& what);

  std::deque<Answer> answers_;
  std::vector<TDialogRecord> shown_;
  TDialogService* previous_ = nullptr;
};

}  // namespace ui
