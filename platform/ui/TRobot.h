#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TScriptedDialogs.h"

namespace ui {

class TControl;
class TDBGrid;
class TMenuItem;
class TWinControl;

// The test driver: acts only through a person's entry points, on the active form (the top modal
// form first), each action one event through Dispatch (EAbort swallowed, other errors shown as
// messages); answers dialogs through its scripted dialog service and runs modal forms with scripts.
// Controls are found by name among the active form's components. Actions answer true when they
// reached the control and ended without an error. Asking for something a person could not do (a
// control that is not there, typing into a disabled edit) throws EScriptError.
class TRobot : public TModalDriver {
 public:
  // Installs its dialog service and itself as the modal driver; the previous ones come back on destruction.
  TRobot();
  ~TRobot() override;
  TRobot(const TRobot&) = delete;
  TRobot& operator=(const TRobot&) = delete;

  TScriptedDialogs& Dialogs() { return dialogs_; }

  // --- where it acts
  TForm& Form() const;
  TComponent& Find(const std::string& name) const;
  template <class T>
  T& Get(const std::string& name) const {
    auto* t = dynamic_cast<T*>(&Find(name));
    if (!t) throw EScriptError("'" + name + "' não é do tipo esperado.");
    return *t;
  }

  // --- a person's actions
  // Clicks a control (buttons, boxes, radios, speed buttons, labels, edits); a disabled or hidden one
  // does nothing (false).
  bool Click(const std::string& name);
  bool Click(TControl& control);
  // Clicks into a control to give it the focus; false when an exit handler kept the focus elsewhere.
  bool Focus(const std::string& name);
  // Clicks into an edit, selects its text and types `text` character by character (key down and
  // key press of each); stops at the first character whose event failed.
  bool Type(const std::string& name, const std::string& text);
  // Types into the focused control at its caret.
  bool Keys(const std::string& text);
  // A key with its character, if any (Enter, Escape, Backspace, Space, letters, digits).
  bool Press(TKey key, TShiftState shift = 0);
  bool Tab() { return Press(VK_TAB); }
  bool ShiftTab() { return Press(VK_TAB, ssShift); }
  // Leaves the focused control as Tab does.
  bool Leave() { return Tab(); }
  // Chooses a tab by the sheet's name.
  bool ChooseTab(const std::string& sheetName);
  // Chooses a menu entry by its component name, or by a caption path "Manutenção|Filtrar".
  bool ChooseMenu(const std::string& nameOrPath);
  // Picks an item of a combo box by its text.
  bool Select(const std::string& comboName, const std::string& itemText);
  // Picks a day in a date edit's calendar.
  bool PickDate(const std::string& dateEditName, double dayCount);
  bool NavClick(const std::string& navigatorName, TNavigateBtn button);
  bool Drag(const std::string& splitterName, int delta);
  // The active form's close box.
  bool CloseForm();

  // --- grids (display rows from 0, columns by index or field name)
  bool GridClick(const std::string& grid, int row, int col);
  bool GridColumn(const std::string& grid, const std::string& fieldName);
  bool GridRow(const std::string& grid, int row);
  // Focuses the grid and types into its current cell.
  bool GridType(const std::string& grid, const std::string& text);
  bool GridEllipsis(const std::string& grid);
  bool GridInsert(const std::string& grid);
  bool GridDelete(const std::string& grid);  // Ctrl+Delete
  bool GridEscape(const std::string& grid);

  // --- answers for the next dialogs, in order
  void AnswerYes() { dialogs_.AnswerYes(); }
  void AnswerNo() { dialogs_.AnswerNo(); }
  void AnswerButton(TModalResult r) { dialogs_.AnswerButton(r); }
  void AnswerPick(int row) { dialogs_.AnswerPick(row); }
  void AnswerSelection(std::vector<std::string> keys) { dialogs_.AnswerSelection(std::move(keys)); }
  void AnswerDateTime(double moment) { dialogs_.AnswerDateTime(moment); }
  void AnswerText(std::string text) { dialogs_.AnswerText(std::move(text)); }
  void AnswerCancel() { dialogs_.AnswerCancel(); }
  // The script of the next modal form (named `formName`, or any when empty): it runs while the
  // form is shown and must close it (a button with a ModalResult, the close box, ...).
  void WhenModal(const std::string& formName, std::function<void(TRobot&)> script);
  // Throws EScriptError when scripted dialog answers or modal scripts were left unused.
  void CheckAllUsed() const;

  // --- what the screen shows
  TWinControl* Focused() const;
  std::string FocusedName() const;
  std::vector<std::string> Messages() const { return dialogs_.Messages(); }
  std::vector<std::string> Errors() const { return dialogs_.Errors(); }
  std::string LastMessage() const { return dialogs_.LastMessage(); }
  // Edit, combo and grid cell texts; captions of labels, buttons, boxes, pages and menu entries.
  std::string TextOf(const std::string& name) const;
  // Usable: the control and its parents enabled (a menu entry and the entries above it).
  bool IsEnabled(const std::string& name) const;
  // On screen (a menu entry: visible, and so are the entries above it).
  bool IsVisible(const std::string& name) const;
  TColor ColorOf(const std::string& name) const;
  // Check boxes, radio buttons, menu entries, speed buttons (down).
  bool IsChecked(const std::string& name) const;
  std::string ActivePageName(const std::string& pageControlName) const;

  // Runs `action` as one event on behalf of a person (used by every action above).
  bool Act(const std::function<void()>& action);

 protected:
  void RunModal(TForm& form) override;

 private:
  struct ModalScript {
    std::string form;
    std::function<void(TRobot&)> script;
  };
  void CheckModalOpen() const;
  TWinControl& FocusTarget(const std::string& name) const;
  TDBGrid& Grid(const std::string& name) const;

  TScriptedDialogs dialogs_;
  std::deque<ModalScript> modalScripts_;
  TModalDriver* previousDriver_ = nullptr;
};

}  // namespace ui
