#pragma once
#include <memory>

#include "platform/ui/TDialogService.h"

class QTranslator;

namespace gui {

// The dialog service as real Qt modal dialogs: message boxes, pick lists, list selections, text
// prompts and the report preview, each in its own nested event loop; the date-time picker is the
// model's picker window, which the screen shows as any modal form. Qt's own texts in them (a
// prompt's "Cancel") speak Brazilian Portuguese through Qt's translations, where installed.
class QtDialogs : public ui::TDialogService {
 public:
  // Installs itself and Qt's Brazilian Portuguese texts; the previous service comes back on destruction.
  QtDialogs();
  ~QtDialogs() override;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;

 protected:
  ui::TModalResult DoMessage(const std::string& caption, const std::string& text, ui::TMsgDlgType type,
                             ui::TMsgDlgButtons buttons) override;
  std::optional<int> DoPickRow(const std::string& title, db::TDataSet& ds,
                               const std::vector<ui::TListColumn>& columns) override;
  std::optional<std::vector<std::string>> DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                       const std::string& keyField,
                                                       const std::vector<ui::TListColumn>& columns,
                                                       const std::vector<std::string>& selected) override;
  std::optional<double> DoPickDateTime(const std::string& caption, double initial, const std::string& mode) override;
  std::optional<std::string> DoPromptText(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
  void DoPreviewReport(const ui::TReportDocument& report) override;

 private:
  ui::TDialogService* previous_ = nullptr;
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace gui
