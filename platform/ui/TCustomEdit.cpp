/*
 * Keeps one line of UTF-8 text with a selection and caret counted in characters, and turns keys,
 * pastes and code calls into changes of it. A person's changes run from the key handlers through
 * TypeChar or Erase into Commit, which marks the text modified, stores it and fires OnChange;
 * code's changes go through SetText or AssignShown, which do not set that mark. Painting scrolls a
 * focused text just far enough for the caret, and the same measurements map between character
 * positions and x.
 */
#include "platform/ui/TCustomEdit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Painting.h"
#include "platform/ui/TCanvas.h"
#include "platform/db/Utf8.h"

namespace ui {

TCustomEdit::TCustomEdit(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

std::string TCustomEdit::Text() const {
  if (!IsMasked()) return shown_;
  std::u32string u = db::utf8::Decode(shown_);
  std::u32string blank = db::utf8::Decode(mask_.BlankChar());
  std::u32string out;
  for (int i = 0; i < static_cast<int>(u.size()); ++i) {
    if (mask_.IsLiteral(i)) {
      if (mask_.SaveLiterals()) out += u[i];
    } else {
      // With '_' as the blank character, a shown "1_:__" reads as "1 :  " when the mask saves
      // literals, and as "1" and three spaces when it does not.
      out += (!blank.empty() && u[i] == blank[0]) ? U' ' : u[i];
    }
  }
  return db::utf8::Encode(out);
}

void TCustomEdit::SetText(const std::string& text) {
  std::string shown = IsMasked() ? mask_.Shape(text) : text;
  Modified = false;
  // Set even when the shown text stays the same, so Escape after a later edit returns to what code
  // last set.
  textAtEnter_ = shown;
  if (shown == shown_) return;
  shown_ = shown;
  selStart_ = caret_ = db::utf8::Length(shown_);
  selLength_ = 0;
  Invalidate();
  Change();
}

void TCustomEdit::SetEditMask(const std::string& mask) {
  if (mask == maskText_) return;
  // Read while the old mask is still in place, since Text() needs it to tell literals and blanks
  // from typed characters.
  std::string value = Text();
  db::EditMask m(mask);
  AssignShown(mask, m.IsEmpty() ? value : m.Shape(value));
}

void TCustomEdit::AssignShown(const std::string& mask, const std::string& shown) {
  if (mask != maskText_) {
    maskText_ = mask;
    mask_ = db::EditMask(mask);
  }
  std::string s = mask_.IsEmpty() ? shown : mask_.Shape(shown);
  if (s == shown_) return;
  shown_ = s;
  selStart_ = caret_ = std::min(selStart_, db::utf8::Length(shown_));
  selLength_ = 0;
  Invalidate();
  Change();
}

void TCustomEdit::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  Invalidate();
}

void TCustomEdit::SetSel(int start, int length) {
  int n = db::utf8::Length(shown_);
  start = std::clamp(start, 0, n);
  length = std::clamp(length, 0, n - start);
  SelectRange(start, start + length);
}

void TCustomEdit::SelectRange(int anchor, int caret) {
  int n = db::utf8::Length(shown_);
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
  int start = std::min(anchor, caret), length = std::abs(caret - anchor);
  if (start == selStart_ && length == selLength_ && caret == caret_) return;
  selStart_ = start;
  selLength_ = length;
  caret_ = caret;
  Invalidate();
}

// The end opposite the caret: for start 2 and length 3 it is 5 with the caret at 2, and 2 with the
// caret at 5.
int TCustomEdit::SelAnchor() const { return caret_ == selStart_ ? selStart_ + selLength_ : selStart_; }

void TCustomEdit::SelectAll() { SetSel(0, db::utf8::Length(shown_)); }

std::string TCustomEdit::SelText() const { return db::utf8::Sub(shown_, selStart_, selLength_); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(*this);
}

void TCustomEdit::FocusGained(TFocusReason reason) {
  textAtEnter_ = shown_;
  if (AutoSelect && reason != TFocusReason::Mouse) SelectAll();
  else SetSel(db::utf8::Length(shown_));
}

void TCustomEdit::PrepareExit() {
  // An edit nobody typed in can be left even with required positions blank, and so can one just
  // undone, as UndoEdit clears Modified.
  if (!IsMasked() || !Modified) return;
  int missing = mask_.MissingRequired(shown_);
  if (missing < 0) return;
  SetSel(missing);
  throw EInvalidInput("Valor informado inválido. Use Esc para desfazer as alterações.");
}

// The same text, such as a selected "a" typed over with "a", only moves the caret and marks
// nothing. Otherwise UserEdited runs while shown_ still holds the old text, and the new text goes
// in before SetSel, which clamps against its length. OnChange comes last, so a handler finds text
// and caret in agreement.
void TCustomEdit::Commit(const std::string& shown, int caret) {
  if (shown == shown_) {
    SetSel(caret);
    return;
  }
  Modified = true;
  UserEdited();
  shown_ = shown;
  SetSel(caret);
  Invalidate();
  Change();
}

void TCustomEdit::TypeChar(char32_t ch) {
  // Checked before CanUserEdit, which in a bound edit can put the record into edit, so a refused
  // character leaves the record alone.
  if (!IsValidChar(ch)) return;
  if (!CanUserEdit()) return;
  std::string c = db::utf8::Encode(ch);
  if (IsMasked()) {
    // The selection is cleared in a copy, so a character the mask refuses leaves the shown text
    // and selection as they were.
    std::string text = shown_;
    int caret = selStart_;
    if (selLength_ > 0) {
      auto cleared = mask_.ClearRange(text, selStart_, selLength_);
      text = cleared.text;
      caret = cleared.caret;
    }
    auto r = mask_.Type(text, caret, c);
    if (!r.accepted) return;
    Commit(r.text, r.caret);
    return;
  }
  std::u32string u = db::utf8::Decode(shown_);
  int max = EffectiveMaxLength();
  // The selection counts as room because it is replaced: with a limit of 10 and 10 characters of
  // which 3 are selected, 7 remain and the character goes in.
  if (max > 0 && static_cast<int>(u.size()) - selLength_ >= max) return;
  u.erase(selStart_, selLength_);
  u.insert(u.begin() + selStart_, ch);
  Commit(db::utf8::Encode(u), selStart_ + 1);
}

void TCustomEdit::ReplaceByPerson(const std::string& text) {
  if (!CanUserEdit()) return;
  std::string shown = IsMasked() ? mask_.Shape(text) : text;
  Commit(shown, db::utf8::Length(shown));
}

void TCustomEdit::Erase(bool before) {
  if (!CanUserEdit()) return;
  if (IsMasked()) {
    db::EditMask::EditResult r = selLength_ > 0 ? mask_.ClearRange(shown_, selStart_, selLength_)
                                 : before       ? mask_.Backspace(shown_, selStart_)
                                                : mask_.Delete(shown_, selStart_);
    Commit(r.text, r.caret);
    return;
  }
  std::u32string u = db::utf8::Decode(shown_);
  int start = selStart_, count = selLength_;
  // Without a selection one character goes: in "abc" with the caret at 2, Backspace removes "b"
  // and leaves the caret at 1, while Delete removes "c" and leaves it at 2.
  if (count == 0) {
    if (before) {
      if (start == 0) return;
      --start;
    } else if (start >= static_cast<int>(u.size())) {
      return;
    }
    count = 1;
  }
  u.erase(start, count);
  Commit(db::utf8::Encode(u), start);
}

void TCustomEdit::UndoEdit() {
  if (!Modified) return;
  shown_ = textAtEnter_;
  Modified = false;
  SelectAll();
  Invalidate();
  Change();
}

void TCustomEdit::KeyDownDefault(TKey& key, TShiftState shift) {
  int n = db::utf8::Length(shown_);
  if (shift & ssShift) {
    // Shift extends the selection from its anchor: the caret moves, the anchor stays.
    switch (key) {
      case VK_LEFT: SelectRange(SelAnchor(), caret_ - 1); break;
      case VK_RIGHT: SelectRange(SelAnchor(), caret_ + 1); break;
      case VK_HOME: SelectRange(SelAnchor(), 0); break;
      case VK_END: SelectRange(SelAnchor(), n); break;
      default: break;
    }
    return;
  }
  switch (key) {
    case VK_DELETE: Erase(false); break;
    case VK_LEFT: SetSel(selLength_ > 0 ? selStart_ : selStart_ - 1); break;
    case VK_RIGHT: SetSel(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1); break;
    case VK_HOME: SetSel(0); break;
    case VK_END: SetSel(n); break;
    default: break;
  }
}

void TCustomEdit::KeyPressDefault(char32_t& key) {
  // Backspace, Ctrl+A and Escape arrive as control codes 8, 1 and 27; other codes below 32 are
  // ignored, so a tab or line break is not typed.
  if (key == 8) {
    Erase(true);
  } else if (key == 1) {
    SelectAll();
  } else if (key == 27) {
    UndoEdit();
  } else if (key >= 32) {
    TypeChar(key);
  }
}

// The first accepted character replaces the selection and the rest follow it, each meeting the
// mask or length limit by itself and firing OnChange when it changes the text. Dropping control
// characters joins pasted lines.
void TCustomEdit::PersonPaste(const std::string& text) {
  for (char32_t ch : db::utf8::Decode(text))
    if (ch >= 32) TypeChar(ch);
}

std::string TCustomEdit::PaintedText() const {
  return passwordChar_ ? std::string(static_cast<std::size_t>(db::utf8::Length(shown_)), passwordChar_) : shown_;
}

TRect TCustomEdit::TextBox() const { return {3, 2, Width() - 3, Height() - 2}; }

int TCustomEdit::FirstShown(const TCanvas& canvas) const { return ShowsCaret() ? ScrolledFrom(canvas) : 0; }

int TCustomEdit::PositionX(int pos, const TCanvas& canvas) const {
  return XOf(pos, FirstShown(canvas), PaintedText(), canvas);
}

int TCustomEdit::XOf(int pos, int first, const std::string& painted, const TCanvas& canvas) const {
  pos = std::clamp(pos, 0, db::utf8::Length(painted));
  const TRect box = TextBox();
  // Alignment counts only for text that fits and is shown from its start. Positions before `first`
  // come out left of the box: with 7-pixel characters, `first` 5 and a left edge of 3, position 7
  // is at 17 and position 3 at -11.
  if (first == 0 && canvas.TextWidth(painted) <= box.Width())
    return AlignedTextLeft(box, canvas.TextWidth(painted), alignment_) +
           canvas.TextWidth(db::utf8::Sub(painted, 0, pos));
  // Scrolled: measured from the first shown character, as the text is drawn from there.
  return pos >= first ? box.Left + canvas.TextWidth(db::utf8::Sub(painted, first, pos - first))
                      : box.Left - canvas.TextWidth(db::utf8::Sub(painted, pos, first - pos));
}

int TCustomEdit::ScrolledFrom(const TCanvas& canvas) const {
  const std::string painted = PaintedText();
  const int room = TextBox().Width();
  if (canvas.TextWidth(painted) <= room) return 0;
  // Starts from the place kept at the last painting, but not beyond the caret. With 7-pixel
  // characters, room 115, 20 characters and the caret at the end, a start of 0 moves to 4, where
  // 16 characters take 112. Going back cannot push the caret out, as it needs the whole rest of
  // the text to fit.
  int first = std::clamp(firstShown_, 0, std::min(caret_, db::utf8::Length(painted)));
  while (first < caret_ && canvas.TextWidth(db::utf8::Sub(painted, first, caret_ - first)) >= room) ++first;
  // No blank room at the right while earlier characters are hidden (after an erase at the end).
  while (first > 0 && canvas.TextWidth(db::utf8::Sub(painted, first - 1)) < room) --first;
  return first;
}

int TCustomEdit::PositionAt(int x, const TCanvas& canvas) const {
  const std::string painted = PaintedText();
  const int first = FirstShown(canvas);
  int best = 0;
  for (int pos = 1, n = db::utf8::Length(painted); pos <= n; ++pos)
    if (std::abs(XOf(pos, first, painted, canvas) - x) < std::abs(XOf(best, first, painted, canvas) - x)) best = pos;
  return best;
}

void TCustomEdit::Paint(TCanvas& canvas) const {
  PaintSunkenBox(canvas, ClientRect(), EnabledInChain() ? Color() : clBtnFace);
  PaintContent(canvas);
}

void TCustomEdit::PaintContent(TCanvas& canvas) const {
  canvas.Font = Font();
  if (!EnabledInChain()) canvas.Font.Color = clGrayText;
  const TRect inner = TextBox();
  const std::string painted = PaintedText();
  if (ShowsCaret()) firstShown_ = ScrolledFrom(canvas);
  if (const int first = FirstShown(canvas); first > 0)
    PaintAlignedText(canvas, inner, db::utf8::Sub(painted, first), TAlignment::LeftJustify);
  else PaintAlignedText(canvas, inner, painted, alignment_);
  if (!ShowsCaret()) return;
  if (selLength_ > 0) {
    // The selected characters drawn again, light on the highlight colour, over the plain text.
    int x = PositionX(selStart_, canvas);
    std::string selected = db::utf8::Sub(painted, selStart_, selLength_);
    // The band is cut to the box while the text still starts at x, which may lie left of it, so
    // the highlighted characters fall over the plain ones.
    TRect band{std::max(inner.Left, x), 3, std::min(inner.Right, x + canvas.TextWidth(selected)), Height() - 3};
    canvas.Brush.Color = clHighlight;
    canvas.Font.Color = clHighlightText;
    canvas.TextRect(band, x, inner.Top + (inner.Height() - canvas.TextHeight(selected)) / 2, selected);
  }
  if (canvas.CaretShown) {
    int x = PositionX(caret_, canvas);
    canvas.Pen.Color = clWindowText;
    canvas.Line(x, 3, x, Height() - 4);
  }
}

}  // namespace ui
