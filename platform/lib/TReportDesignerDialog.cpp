/*
 * Takes a stored report definition from the folder to a finished run, and from there to the
 * preview window or the printer. Preview and Print both start from Run, while Edit and SaveAs work
 * on the definition alone and need no Connection. Each action loads the definition afresh, so a
 * changed ReportCode counts from the next action.
 */
#include "platform/lib/TReportDesignerDialog.h"

#include "platform/db/Errors.h"
#include "platform/lib/ReportOutput.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/TfrmReportEditor.h"
#include "platform/lib/TfrmReportPreview.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TApplication.h"

namespace lib {

namespace {

constexpr int kAviRelatorio = 2;

// A window of the pack, freed when the action that showed it ends (also by an error).
template <class Form>
struct HeldWindow {
  template <class... Args>
  explicit HeldWindow(const char* name, Args&&... args)
      : form(ui::Application().CreateForm<Form>(name, std::forward<Args>(args)...)) {}
  ~HeldWindow() { ui::Application().DestroyHeld(&form); }
  Form& form;
};

}  // namespace

TReportFolder TReportDesignerDialog::Folder() const { return TReportFolder(Zelmora::PastaRelatorios()); }

TReportDefinition TReportDesignerDialog::Definition() const { return Folder().Load(ReportCode); }

std::unique_ptr<TReportRun> TReportDesignerDialog::Run() const {
  TReportDefinition definition = Definition();
  if (!Connection) throw db::EDatabaseError(Name + " não tem conexão com o banco de dados.");
  std::vector<TParam> params = ReportParams(definition, Connection->Dialect());
  bool handled = false;
  // The handler changes the list in place, so it must run before the list is moved into the run.
  if (BeforeGetQueryParams) BeforeGetQueryParams(params, handled);
  Showavi::TShowAviGuard wait(kAviRelatorio);
  return std::make_unique<TReportRun>(std::move(definition), *Connection, std::move(params), Zelmora::AgoraServidor());
}

void TReportDesignerDialog::Preview() const {
  // Declared before the window that is given *run, so it is destroyed after it.
  auto run = Run();
  HeldWindow<TfrmReportPreview> preview("frmReportPreview", *run);
  preview.form.ShowModal();
}

void TReportDesignerDialog::Print() const { PrintReport(*Run()); }

bool TReportDesignerDialog::Edit() const {
  const TReportDefinition definition = Definition();
  HeldWindow<TfrmReportEditor> editor("frmReportEditor", definition);
  if (editor.form.ShowModal() != ui::mrOk) return false;
  // The result is read while editor still holds the window; any answer but mrOk has returned above
  // with nothing saved.
  Folder().Save(editor.form.Result());
  return true;
}

std::string TReportDesignerDialog::SaveAs(const std::string& title) const {
  TReportDefinition copy = Definition();
  const TReportFolder folder = Folder();
  // The copy keeps its family, from which the new code is made; apart from code and title it
  // equals the original.
  copy.code = folder.NewCode(copy.family);
  copy.title = title;
  folder.Save(copy);
  return copy.code;
}

}  // namespace lib
