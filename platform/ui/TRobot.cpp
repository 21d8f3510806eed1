/*
 * Drives the application's windows from a script the way a person would. Actions look up their
 * target in the active form, then run one of its Person methods through Act, which refuses to go
 * on once the current modal form is done and hands the work to Dispatch. For a modal form,
 * RunModal takes the next script queued by WhenModal and runs it with this same robot. A name that
 * is not found throws EScriptError, while an action the control refuses answers false.
 */
#include "platform/ui/TRobot.h"

#include "platform/ui/Dispatcher.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TRadioButton.h"
#include "platform/ui/TScreen.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/TSplitter.h"
#include "platform/ui/TTabSheet.h"
#include "platform/db/Utf8.h"

namespace ui {

namespace {

// Checks a component's own list before going deeper, then searches depth first, so among equal
// names under different owners the first match in that order wins.
TComponent* FindDeep(const TComponent& owner, const std::string& name) {
  if (TComponent* c = owner.FindComponent(name)) return c;
  for (TComponent* c : owner.Components())
    if (TComponent* found = FindDeep(*c, name)) return found;
  return nullptr;
}

}  // namespace

// Remembers the driver it replaces, and the destructor puts that one back. Robots whose lifetimes
// overlap must therefore be destroyed in reverse order of creation.
TRobot::TRobot() { previousDriver_ = SetModalDriver(this); }

TRobot::~TRobot() { SetModalDriver(previousDriver_); }

TForm& TRobot::Form() const {
  TForm* f = Screen().ActiveForm();
  if (!f || !f->Visible()) throw EScriptError("Nenhuma janela ativa.");
  return *f;
}

TComponent& TRobot::Find(const std::string& name) const {
  TForm& f = Form();
  if (TComponent* c = FindDeep(f, name)) return *c;
  throw EScriptError("A janela '" + f.Name() + "' não tem o componente '" + name + "'.");
}

// Looks at the innermost modal form only. Once that is marked done, further actions belong to what
// lies beneath it and must wait until its script has returned.
void TRobot::CheckModalOpen() const {
  const auto& modal = Screen().ModalForms();
  if (!modal.empty() && modal.back()->ModalDone())
    throw EScriptError("A janela modal '" + modal.back()->Name() +
                       "' já foi fechada; o resto do roteiro deve vir depois dela.");
}

bool TRobot::Act(const std::function<void()>& action) {
  CheckModalOpen();
  return Dispatch(action);
}

// Being unable to take the focus now is a script error here, unlike a focus move refused later,
// for which Focus answers false.
TWinControl& TRobot::FocusTarget(const std::string& name) const {
  auto* w = dynamic_cast<TWinControl*>(&Find(name));
  if (!w) throw EScriptError("'" + name + "' não recebe o foco.");
  if (!w->CanFocus()) throw EScriptError("'" + name + "' não pode receber o foco agora (desabilitado ou invisível).");
  return *w;
}

bool TRobot::Click(const std::string& name) {
  TComponent& c = Find(name);
  if (dynamic_cast<TMenuItem*>(&c)) return ChooseMenu(name);
  auto* control = dynamic_cast<TControl*>(&c);
  if (!control) throw EScriptError("'" + name + "' não é um controle.");
  return Click(*control);
}

bool TRobot::Click(TControl& control) {
  bool reached = false;
  bool ok = Act([&] { reached = control.PersonClick(); });
  // Both matter: Dispatch's own result and whether the control accepted the click.
  return ok && reached;
}

bool TRobot::Focus(const std::string& name) {
  TWinControl& w = FocusTarget(name);
  TForm& f = Form();
  bool reached = false;
  bool ok = Act([&] { reached = f.PersonFocus(w, TFocusReason::Mouse); });
  return ok && reached;
}

bool TRobot::Type(const std::string& name, const std::string& text) {
  if (!Focus(name)) return false;
  // Selects the old text so that the first key replaces it. With empty text no key follows, so the
  // old text stays.
  if (auto* edit = dynamic_cast<TCustomEdit*>(Form().ActiveControl())) edit->PersonSelectAll();
  return Keys(text);
}

bool TRobot::Keys(const std::string& text) {
  // Decodes UTF-8 first, so that 'ã', two bytes, is typed as one character.
  for (char32_t ch : db::utf8::Decode(text)) {
    // Fetched again for each character, since the one before may have made another form active.
    TForm& f = Form();
    if (!Act([&] { f.PersonType(ch); })) return false;
  }
  return true;
}

bool TRobot::Press(TKey key, TShiftState shift) {
  TForm& f = Form();
  return Act([&] { f.PersonPressKey(key, shift); });
}

bool TRobot::ChooseTab(const std::string& sheetName) {
  auto& sheet = Get<TTabSheet>(sheetName);
  TPageControl* pc = sheet.PageControl();
  if (!pc) throw EScriptError("A página '" + sheetName + "' não está num controle de páginas.");
  bool reached = false;
  bool ok = Act([&] { reached = pc->PersonChooseTab(sheet); });
  return ok && reached;
}

bool TRobot::ChooseMenu(const std::string& nameOrPath) {
  TForm& f = Form();
  TMenuItem* item = nullptr;
  // A '|' marks a caption path, looked up in the form's main menu only. Otherwise a component name
  // is tried first, then a top-level caption.
  if (nameOrPath.find('|') != std::string::npos) {
    if (f.Menu) item = f.Menu->FindPath(nameOrPath);
  } else {
    item = dynamic_cast<TMenuItem*>(FindDeep(f, nameOrPath));
    if (!item && f.Menu) item = f.Menu->FindPath(nameOrPath);
  }
  if (!item) throw EScriptError("A janela '" + f.Name() + "' não tem a entrada de menu '" + nameOrPath + "'.");
  bool reached = false;
  bool ok = Act([&] { reached = item->PersonClick(); });
  return ok && reached;
}

bool TRobot::Select(const std::string& comboName, const std::string& itemText) {
  auto& combo = Get<TComboBox>(comboName);
  // Absent text is a mistake in the script and throws; text that is present but refused by the
  // combo answers false.
  if (combo.IndexOf(itemText) < 0) throw EScriptError("A lista de '" + comboName + "' não tem '" + itemText + "'.");
  bool reached = false;
  bool ok = Act([&] { reached = combo.PersonSelect(itemText); });
  return ok && reached;
}

bool TRobot::PickDate(const std::string& dateEditName, double dayCount) {
  auto& edit = Get<TDateEdit>(dateEditName);
  bool reached = false;
  bool ok = Act([&] { reached = edit.PersonPickDate(dayCount); });
  return ok && reached;
}

bool TRobot::NavClick(const std::string& navigatorName, TNavigateBtn button) {
  auto& nav = Get<TDBNavigator>(navigatorName);
  bool reached = false;
  bool ok = Act([&] { reached = nav.PersonClickButton(button); });
  return ok && reached;
}

bool TRobot::Drag(const std::string& splitterName, int delta) {
  auto& s = Get<TSplitter>(splitterName);
  bool reached = false;
  bool ok = Act([&] { reached = s.PersonDrag(delta); });
  return ok && reached;
}

bool TRobot::CloseForm() {
  TForm& f = Form();
  // The answer is Dispatch's alone, so true does not tell whether the form agreed to close.
  return Act([&] { f.PersonClose(); });
}

TDBGrid& TRobot::Grid(const std::string& name) const { return Get<TDBGrid>(name); }

bool TRobot::GridClick(const std::string& grid, int row, int col) {
  TDBGrid& g = Grid(grid);
  bool reached = false;
  bool ok = Act([&] { reached = g.PersonClickCell(row, col); });
  return ok && reached;
}

bool TRobot::GridColumn(const std::string& grid, const std::string& fieldName) {
  TDBGrid& g = Grid(grid);
  int col = g.ColumnIndexOf(fieldName);
  if (col < 0) throw EScriptError("A grade '" + grid + "' não tem a coluna '" + fieldName + "'.");
  bool reached = false;
  bool ok = Act([&] { reached = g.PersonMoveToColumn(col); });
  return ok && reached;
}

bool TRobot::GridRow(const std::string& grid, int row) {
  TDBGrid& g = Grid(grid);
  return GridClick(grid, row, g.SelectedIndex());
}

bool TRobot::GridType(const std::string& grid, const std::string& text) {
  TDBGrid& g = Grid(grid);
  // Moves the focus only when the grid lacks it and, unlike Type, selects nothing before typing.
  if (!g.Focused() && !Focus(grid)) return false;
  return Keys(text);
}

bool TRobot::GridEllipsis(const std::string& grid) {
  TDBGrid& g = Grid(grid);
  bool reached = false;
  bool ok = Act([&] { reached = g.PersonEditButton(); });
  return ok && reached;
}

bool TRobot::GridInsert(const std::string& grid) {
  // The key goes to the form, so the grid must have the focus for it to arrive there.
  if (!Grid(grid).Focused() && !Focus(grid)) return false;
  return Press(VK_INSERT);
}

bool TRobot::GridDelete(const std::string& grid) {
  if (!Grid(grid).Focused() && !Focus(grid)) return false;
  return Press(VK_DELETE, ssCtrl);
}

bool TRobot::GridEscape(const std::string& grid) {
  if (!Grid(grid).Focused() && !Focus(grid)) return false;
  return Press(VK_ESCAPE);
}

// Scripts are used up in the order they are queued, one for each modal form shown. An empty
// formName accepts any form.
void TRobot::WhenModal(const std::string& formName, std::function<void(TRobot&)> script) {
  modalScripts_.push_back({formName, std::move(script)});
}

void TRobot::CheckAllUsed() const {
  if (!modalScripts_.empty())
    throw EScriptError(std::to_string(modalScripts_.size()) + " roteiro(s) de janela modal não usado(s).");
  dialogs_.CheckAllUsed();
}

void TRobot::RunModal(TForm& form) {
  if (modalScripts_.empty()) throw EScriptError("A janela modal '" + form.Name() + "' foi mostrada sem roteiro.");
  // Taken off the queue before it runs, since the script may open a further modal form, whose
  // RunModal then needs the next entry in front.
  ModalScript s = std::move(modalScripts_.front());
  modalScripts_.pop_front();
  if (!s.form.empty() && s.form != form.Name())
    throw EScriptError("O roteiro era para a janela '" + s.form + "', mas veio '" + form.Name() + "'.");
  s.script(*this);
  if (!form.ModalDone())
    throw EScriptError("A janela modal '" + form.Name() + "' continua aberta depois do seu roteiro.");
}

TWinControl* TRobot::Focused() const {
  TForm* f = Screen().ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

// Empty both when nothing has the focus and when the focused control has no name.
std::string TRobot::FocusedName() const {
  TWinControl* w = Focused();
  return w ? w->Name() : std::string();
}

// Tries the specific kinds before the general TControl caption. A grid gives the text being
// edited, or otherwise the cell at its current row and column; a menu entry keeps any '&' in its
// caption.
std::string TRobot::TextOf(const std::string& name) const {
  TComponent& c = Find(name);
  if (auto* e = dynamic_cast<TCustomEdit*>(&c)) return e->Text();
  if (auto* cb = dynamic_cast<TComboBox*>(&c)) return cb->Text();
  if (auto* g = dynamic_cast<TDBGrid*>(&c))
    return g->EditorMode() ? g->EditorText() : g->CellText(g->Row(), g->SelectedIndex());
  if (auto* m = dynamic_cast<TMenuItem*>(&c)) return m->Caption();
  if (auto* ctl = dynamic_cast<TControl*>(&c)) return ctl->Caption();
  throw EScriptError("'" + name + "' não mostra texto.");
}

bool TRobot::IsEnabled(const std::string& name) const {
  TComponent& c = Find(name);
  if (auto* m = dynamic_cast<TMenuItem*>(&c)) {
    // An entry under a disabled parent counts as disabled, but a hidden one can still count as
    // enabled.
    for (const TMenuItem* i = m; i; i = i->Parent())
      if (!i->Enabled()) return false;
    return true;
  }
  if (auto* ctl = dynamic_cast<TControl*>(&c)) return ctl->EnabledInChain();
  throw EScriptError("'" + name + "' não é um controle.");
}

bool TRobot::IsVisible(const std::string& name) const {
  TComponent& c = Find(name);
  if (auto* m = dynamic_cast<TMenuItem*>(&c)) {
    for (const TMenuItem* i = m; i; i = i->Parent())
      if (!i->Visible()) return false;
    return true;
  }
  if (auto* ctl = dynamic_cast<TControl*>(&c)) return ctl->Showing();
  throw EScriptError("'" + name + "' não é um controle.");
}

TColor TRobot::ColorOf(const std::string& name) const { return Get<TControl>(name).Color(); }

bool TRobot::IsChecked(const std::string& name) const {
  TComponent& c = Find(name);
  if (auto* b = dynamic_cast<TCheckBox*>(&c)) return b->Checked();
  if (auto* r = dynamic_cast<TRadioButton*>(&c)) return r->Checked();
  if (auto* m = dynamic_cast<TMenuItem*>(&c)) return m->Checked();
  // For a speed button the pressed state stands in for a tick.
  if (auto* s = dynamic_cast<TSpeedButton*>(&c)) return s->Down();
  throw EScriptError("'" + name + "' não tem marca.");
}

std::string TRobot::ActivePageName(const std::string& pageControlName) const {
  TTabSheet* p = Get<TPageControl>(pageControlName).ActivePage();
  // Empty when no page is active.
  return p ? p->Name() : std::string();
}

}  // namespace ui
