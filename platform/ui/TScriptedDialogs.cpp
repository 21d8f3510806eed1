/*
 * Stands in for the user when the program opens a dialog, replying from a queue filled beforehand.
 * Each dialog is first recorded, then shown to OnDialog, then matched with the front answer, and
 * the reply is written back into its record. A reply must fit the dialog as well as its kind: the
 * button has to be offered, and the row or keys have to exist. OK-only messages (outside strict
 * mode) and report previews take nothing from the queue.
 */
#include "platform/ui/TScriptedDialogs.h"

#include <algorithm>

#include "platform/db/SelectionText.h"
#include "platform/ui/TComponent.h"

namespace ui {

namespace {

std::string ButtonName(TModalResult r) {
  switch (r) {
    case mrOk: return "mrOk";
    case mrCancel: return "mrCancel";
    case mrAbort: return "mrAbort";
    case mrRetry: return "mrRetry";
    case mrIgnore: return "mrIgnore";
    case mrYes: return "mrYes";
    case mrNo: return "mrNo";
    default: return "mr" + std::to_string(r);
  }
}

// The 0 for an unlisted result shares no bit with any button set, so DoMessage rejects such an
// answer as not offered.
TMsgDlgButtons ButtonBit(TModalResult r) {
  switch (r) {
    case mrOk: return mbOK;
    case mrCancel: return mbCancel;
    case mrAbort: return mbAbort;
    case mrRetry: return mbRetry;
    case mrIgnore: return mbIgnore;
    case mrYes: return mbYes;
    case mrNo: return mbNo;
    default: return 0;
  }
}

// The separator depends on the text so far, not on the position: titles "A" and "B" give "A|B",
// while an empty first title adds no leading bar.
std::string Join(const std::vector<TListColumn>& cols) {
  std::string out;
  for (const auto& c : cols) out += (out.empty() ? "" : "|") + c.title;
  return out;
}

}  // namespace

std::string DialogKindName(TDialogKind kind) {
  switch (kind) {
    case TDialogKind::Message: return "mensagem";
    case TDialogKind::PickList: return "lista de pesquisa";
    case TDialogKind::ListSelection: return "seleção em lista";
    case TDialogKind::DateTime: return "seletor de data e hora";
    case TDialogKind::Prompt: return "pergunta de texto";
    case TDialogKind::Report: return "visualização de relatório";
  }
  return "?";
}

TScriptedDialogs::TScriptedDialogs() { previous_ = SetDialogService(this); }

// Restores whatever was current at construction, so nested instances must be destroyed in reverse
// order of creation.
TScriptedDialogs::~TScriptedDialogs() { SetDialogService(previous_); }

void TScriptedDialogs::AnswerButton(TModalResult button) {
  Answer a;
  a.kind = TDialogKind::Message;
  a.button = button;
  answers_.push_back(a);
}

void TScriptedDialogs::AnswerPick(int row) {
  Answer a;
  a.kind = TDialogKind::PickList;
  a.row = row;
  answers_.push_back(a);
}

void TScriptedDialogs::AnswerSelection(std::vector<std::string> keys) {
  Answer a;
  a.kind = TDialogKind::ListSelection;
  a.keys = std::move(keys);
  answers_.push_back(a);
}

void TScriptedDialogs::AnswerDateTime(double moment) {
  Answer a;
  a.kind = TDialogKind::DateTime;
  a.moment = moment;
  answers_.push_back(a);
}

void TScriptedDialogs::AnswerText(std::string text) {
  Answer a;
  a.kind = TDialogKind::Prompt;
  a.text = std::move(text);
  answers_.push_back(a);
}

// The kind keeps its default, Message, but Take ignores it when cancel is set, so this answer fits
// any dialog that asks.
void TScriptedDialogs::AnswerCancel() {
  Answer a;
  a.cancel = true;
  answers_.push_back(a);
}

void TScriptedDialogs::CheckAllUsed() const {
  if (answers_.empty()) return;
  const Answer& a = answers_.front();
  throw EScriptError(std::to_string(answers_.size()) + " resposta(s) de diálogo não usada(s); a primeira para " +
                     (a.cancel ? std::string("qualquer diálogo (cancelar)") : DialogKindName(a.kind)) + ".");
}

// The returned reference lasts only until shown_ grows. Callers that go on to Take keep an index
// instead, because OnDialog may open another dialog and make the vector reallocate.
TDialogRecord& TScriptedDialogs::Record(TDialogKind kind, const std::string& caption, const std::string& text) {
  TDialogRecord r;
  r.kind = kind;
  r.caption = caption;
  r.text = text;
  shown_.push_back(std::move(r));
  return shown_.back();
}

TScriptedDialogs::Answer TScriptedDialogs::Take(TDialogKind kind, const std::string& what) {
  // Runs before the queue is checked, so the callback can still queue the answer for this very
  // dialog. It relies on the caller having just recorded the dialog as the last entry.
  if (OnDialog) OnDialog(shown_.back());
  if (answers_.empty()) throw EScriptError("Diálogo não previsto: " + DialogKindName(kind) + " " + what + ".");
  // The answer is used up even when it does not fit, so one mistake is reported once.
  Answer a = answers_.front();
  answers_.pop_front();
  if (!a.cancel && a.kind != kind)
    throw EScriptError("Esperava-se " + DialogKindName(a.kind) + ", mas veio " + DialogKindName(kind) + " " + what +
                       ".");
  return a;
}

TModalResult TScriptedDialogs::DoMessage(const std::string& caption, const std::string& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons) {
  TDialogRecord& rec = Record(TDialogKind::Message, caption, text);
  rec.type = type;
  rec.buttons = buttons;
  size_t index = shown_.size() - 1;
  // Leaves the queue untouched: with a Yes queued, an OK-only message returns mrOk and the Yes
  // waits for the next dialog that asks. OnDialog is called here because this path bypasses Take.
  if (buttons == mbOK && !StrictMessages) {
    if (OnDialog) OnDialog(shown_[index]);
    shown_[index].answer = "mrOk";
    return mrOk;
  }
  Answer a = Take(TDialogKind::Message, "'" + text + "'");
  TModalResult r = a.button;
  // A cancel becomes the mildest button on offer: a Yes/No message gives mrNo. With neither Cancel
  // nor No it becomes mrOk, which still has to pass the check below, so a Retry/Ignore message
  // throws.
  if (a.cancel) r = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
  if (!(ButtonBit(r) & buttons))
    throw EScriptError("A resposta " + ButtonName(r) + " não é um botão da mensagem '" + text + "'.");
  shown_[index].answer = ButtonName(r);
  return r;
}

std::optional<int> TScriptedDialogs::DoPickRow(const std::string& title, db::TDataSet& ds,
                                               const std::vector<TListColumn>& columns) {
  Record(TDialogKind::PickList, title, Join(columns));
  size_t index = shown_.size() - 1;
  Answer a = Take(TDialogKind::PickList, "'" + title + "'");
  if (a.cancel) {
    shown_[index].answer = "cancel";
    return std::nullopt;
  }
  // With 3 display rows, 0 to 2 are accepted. The answer has already left the queue when this
  // throws, so the next dialog gets the one after it.
  if (a.row < 0 || a.row >= ds.DisplayRowCount())
    throw EScriptError("A lista '" + title + "' tem " + std::to_string(ds.DisplayRowCount()) +
                       " linha(s); não há a linha " + std::to_string(a.row) + ".");
  shown_[index].answer = "row " + std::to_string(a.row);
  return a.row;
}

std::optional<std::vector<std::string>> TScriptedDialogs::DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                                       const std::string& keyField,
                                                                       const std::vector<TListColumn>& columns,
                                                                       const std::vector<std::string>& selected) {
  Record(TDialogKind::ListSelection, title, Join(columns));
  size_t index = shown_.size() - 1;
  Answer a = Take(TDialogKind::ListSelection, "'" + title + "'");
  if (a.cancel) {
    shown_[index].answer = "cancel";
    return std::nullopt;
  }
  db::TField& key = ds.FieldByName(keyField);
  std::vector<std::string> keys;
  // The key field reads from the dataset's current row, so each display row is visited in turn to
  // collect its key as text. The scripted keys are compared with these strings exactly, including
  // case.
  for (int i = 0; i < ds.DisplayRowCount(); ++i) ds.WithDisplayRow(i, [&] { keys.push_back(key.AsString()); });
  for (const std::string& k : a.keys)
    if (std::find(keys.begin(), keys.end(), k) == keys.end())
      throw EScriptError("A lista '" + title + "' não tem o código '" + k + "'.");
  shown_[index].answer = db::FormatSelection(a.keys);
  // Returns the scripted keys as given, in their order; the selection the dialog opened with is
  // not merged in. An empty list is a valid choice of nothing, distinct from the nullopt of a
  // cancel.
  return a.keys;
}

std::optional<double> TScriptedDialogs::DoPickDateTime(const std::string& caption, double initial,
                                                       const std::string& mode) {
  // The mode is kept as the record's text, and the opening moment is set before Take so that
  // OnDialog can see it.
  Record(TDialogKind::DateTime, caption, mode).initial = initial;
  size_t index = shown_.size() - 1;
  Answer a = Take(TDialogKind::DateTime, "'" + caption + "'");
  if (a.cancel) {
    shown_[index].answer = "cancel";
    return std::nullopt;
  }
  // The record holds six decimals, so 1.5 is noted as "1.500000", while the caller gets the
  // unrounded value.
  shown_[index].answer = std::to_string(a.moment);
  return a.moment;
}

std::optional<std::string> TScriptedDialogs::DoPromptText(const std::string& caption, const std::string& prompt,
                                                          const std::string& initial) {
  Record(TDialogKind::Prompt, caption, prompt);
  size_t index = shown_.size() - 1;
  Answer a = Take(TDialogKind::Prompt, "'" + caption + "'");
  if (a.cancel) {
    shown_[index].answer = "cancel";
    return std::nullopt;
  }
  // An empty text counts as an answer and returns an engaged optional; only a cancel returns
  // nullopt.
  shown_[index].answer = a.text;
  return a.text;
}

void TScriptedDialogs::DoPreviewReport(const TReportDocument& report) {
  TDialogRecord& rec = Record(TDialogKind::Report, report.Title(), std::to_string(report.PageCount()) + " página(s)");
  // Filled in before OnDialog runs, so the callback sees a preview as already closed, whereas for
  // other dialogs the answer is still blank at that point.
  rec.answer = "closed";
  if (OnDialog) OnDialog(rec);
}

std::vector<std::string> TScriptedDialogs::Messages() const {
  std::vector<std::string> out;
  for (const auto& r : shown_)
    if (r.kind == TDialogKind::Message) out.push_back(r.text);
  return out;
}

std::vector<std::string> TScriptedDialogs::Errors() const {
  std::vector<std::string> out;
  for (const auto& r : shown_)
    if (r.kind == TDialogKind::Message && r.type == TMsgDlgType::Error) out.push_back(r.text);
  return out;
}

std::string TScriptedDialogs::LastMessage() const {
  // Searches from the newest record back, skipping other kinds of dialog. The result is empty when
  // no message was shown, just as for a message with empty text.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->kind == TDialogKind::Message) return it->text;
  return {};
}

int TScriptedDialogs::CountOf(TDialogKind kind) const {
  return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [&](const auto& r) { return r.kind == kind; }));
}

}  // namespace ui
