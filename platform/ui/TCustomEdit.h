#pragma once
#include <string>

#include "platform/db/EditMask.h"
#include "platform/db/Errors.h"
#include "platform/ui/TWinControl.h"

namespace ui {

// Input a mask edit refuses when it is left (a required position blank); shown to the person.
class EInvalidInput : public db::Exception {
 public:
  using db::Exception::Exception;
};

// A one-line text box, optionally with an edit mask ("99:99;1; "); base of the plain, masked,
// date and data-aware edits. Positions and carets count characters.
class TCustomEdit : public TWinControl {
 public:
  TCustomEdit(TComponent* owner, std::string name = {}, TWinControl* parent = nullptr);

  // The text as code reads it. With a mask: every position, literals only when the mask keeps
  // them, blank characters as ' ' (an untouched "99:99;1; " edit reads "  :  ").
  std::string Text() const;
  // Code sets the text, brought to the mask's shape; fires OnChange when the shown text changes.
  void SetText(const std::string& text);
  // The text exactly as shown.
  const std::string& EditText() const { return shown_; }

  const std::string& EditMask() const { return maskText_; }
  // Keeps the value and shows it through the new mask; fires OnChange when the shown text changes.
  void SetEditMask(const std::string& mask);
  bool IsMasked() const { return !mask_.IsEmpty(); }

  int MaxLength = 0;  // characters a person may type; 0: no limit
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool AutoSelect = true;  // entering by keyboard or code selects the whole text
  bool Modified = false;   // a person changed the text since code last set it
  // When set, painted in place of every character (a password edit).
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char ch) { ChangeShown(passwordChar_, ch); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment) { ChangeShown(alignment_, alignment); }

  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  // Caret and selection, clamped to the text; the caret goes to the selection's end.
  void SetSel(int start, int length = 0);
  // Selects from `anchor` to `caret` (either way round), clamped to the text.
  void SelectRange(int anchor, int caret);
  // Where the caret is drawn: the moving end of the selection.
  int CaretPos() const { return caret_; }
  // The fixed end of the selection, where Shift with an arrow extends it from.
  int SelAnchor() const;
  void SelectAll();
  std::string SelText() const;

  TNotifyEvent OnChange;

  // A person selects the whole text.
  void PersonSelectAll() { SelectAll(); }
  // A person pastes text at the caret: each character as typed, without key events.
  void PersonPaste(const std::string& text);

  // Where the caret before character `pos` is drawn (edit coordinates), and the character
  // position nearest to `x`; both by the text sizes of `canvas`, in the font it paints the edit in.
  int PositionX(int pos, const TCanvas& canvas) const;
  int PositionAt(int x, const TCanvas& canvas) const;
  // While focused, a text wider than the box is scrolled so the caret stays inside: this is the
  // first character shown at the box's left edge (0 when the text fits or the caret is not shown).
  // It follows the caret at once; painting keeps it, measured on the canvas it paints on.
  int FirstShown(const TCanvas& canvas) const;

  void Paint(TCanvas& canvas) const override;

 protected:
  void FocusGained(TFocusReason reason) override;
  // A masked text with a required position left blank throws EInvalidInput and keeps the focus.
  void PrepareExit() override;
  void KeyDownDefault(TKey& key, TShiftState shift) override;
  void KeyPressDefault(char32_t& key) override;

  // Before a person's change: whether it may happen (data-aware edits start an edit here).
  // The text inside the box: scrolled to the caret, with the selection and the caret while the
  // edit shows them.
  void PaintContent(TCanvas& canvas) const;
  // Whether the caret and selection show (and the text scrolls to the caret): while focused.
  virtual bool ShowsCaret() const { return Focused(); }
  virtual bool CanUserEdit() { return !readOnly_; }
  // Whether a person may type this character (data-aware edits check the field's type).
  virtual bool IsValidChar(char32_t ch) const { return true; }
  // After a person's change and before OnChange.
  virtual void UserEdited() {}
  // Escape: a modified plain or masked edit takes back the text it had when it was entered or
  // last set by code.
  virtual void UndoEdit();
  // Fires OnChange.
  virtual void Change();
  // Sets mask and shown text together (one OnChange when the text differs); keeps the caret when
  // the text stays the same.
  void AssignShown(const std::string& mask, const std::string& shown);
  const db::EditMask& Mask() const { return mask_; }
  // Characters a person may type into a plain edit; 0: no limit.
  virtual int EffectiveMaxLength() const { return MaxLength; }
  // A person's replacement of the whole text (a pick from a drop-down), shaped by the mask.
  void ReplaceByPerson(const std::string& text);
  // A person's character at the caret (replacing the selection), through the mask when there is one.
  void TypeChar(char32_t ch);

 private:
  // What is painted: the text, or the password character in place of each of its characters.
  std::string PaintedText() const;
  // Where the text is drawn inside the box.
  TRect TextBox() const;
  // The first shown character kept at the last painting, moved as little as it takes to bring
  // the caret inside the box.
  int ScrolledFrom(const TCanvas& canvas) const;
  // Where the caret before `pos` is drawn, the text shown from character `first`.
  int XOf(int pos, int first, const std::string& painted, const TCanvas& canvas) const;
  void Erase(bool before);
  void Commit(const std::string& shown, int caret);

  std::string shown_;
  std::string maskText_;
  db::EditMask mask_;
  int selStart_ = 0, selLength_ = 0, caret_ = 0;
  char passwordChar_ = '\0';
  TAlignment alignment_ = TAlignment::LeftJustify;
  mutable int firstShown_ = 0;  // as last painted
  bool readOnly_ = false;
  std::string textAtEnter_;
};

// A plain one-line text box.
class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// A text box with an edit mask.
class TMaskEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

}  // namespace ui
