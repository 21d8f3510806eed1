#pragma once
#include <string>
#include <vector>

namespace db {

// An edit mask "picture;save-literals;blank-char" (for example "99:99;1; ") parsed into positions.
//
// Picture characters: '0' digit required, '9' digit optional, 'L' letter required, 'l' letter
// optional, 'A' letter or digit required, 'a' optional, 'C' any character required, 'c' optional,
// '#' digit or sign optional, '>' upper-case what follows, '<' lower-case, '<>' no case change,
// '\' the next character is a literal, '!' the value drops leading blanks as well as trailing ones;
// every other character is a literal. Letters include the accented Latin letters.
// Save-literals '0': the stored value holds no literals; anything else (or nothing): it holds them.
// A missing blank-char means ' '.
//
// Texts are UTF-8; positions and carets count characters, not bytes. An empty mask text means no
// mask: Format and ValueOf return their text unchanged and every character fits.
class EditMask {
 public:
  EditMask() = default;
  // Any text parses; an unescaped ';' ends the picture.
  explicit EditMask(const std::string& maskText);

  bool IsEmpty() const { return positions_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  std::string BlankChar() const;
  // Number of characters of a shown text.
  int Length() const { return static_cast<int>(positions_.size()); }
  bool IsLiteral(int pos) const;  // false outside 0..Length()-1
  bool IsRequired(int pos) const;

  // The text of an untouched edit: literals in place, the blank char at every editable position.
  std::string EmptyText() const;
  // A stored value shown through the mask. Value characters fill the editable positions in order;
  // a value character equal to the literal due at that place is taken as that literal, so values
  // with or without their literals both show right. Stored characters are never changed or
  // dropped: characters beyond the mask are appended.
  std::string Format(const std::string& value) const;
  // The value of a shown text: blank chars become ' ', literals are kept only when SaveLiterals(),
  // trailing blanks are trimmed (leading ones too with '!'); a text with no editable character
  // filled gives the empty value.
  std::string ValueOf(const std::string& shownText) const;

  // Whether one UTF-8 character may stand at an editable position (a blank only where optional).
  bool Accepts(int pos, const std::string& ch) const;
  // First editable position at or after pos; Length() when none.
  int NextEditable(int pos) const;
  // Last editable position before pos; -1 when none.
  int PriorEditable(int pos) const;
  // First required position left blank, -1 when none; an untouched text (nothing filled) gives -1.
  int MissingRequired(const std::string& shownText) const;

  // What typing does. `text` may be any text (it is brought to the mask's shape first);
  // the result is always a full shown text.
  struct EditResult {
    std::string text;
    int caret = 0;
    bool accepted = false;  // false: the text and caret are as they were (shaped)
  };
  // Types one character at the caret, overwriting: it goes to the next editable position, case
  // converted; the caret moves past it and past the literals that follow. Typing the literal that
  // comes next skips to after it. A character that does not fit is refused.
  EditResult Type(const std::string& text, int caret, const std::string& ch) const;
  // Types each character of `chars` in turn (pasting); stops at the first refused one.
  EditResult TypeText(const std::string& text, int caret, const std::string& chars) const;
  // Blanks the editable position before the caret and moves the caret there; positions never shift.
  EditResult Backspace(const std::string& text, int caret) const;
  // Blanks the editable position at or after the caret; the caret stays.
  EditResult Delete(const std::string& text, int caret) const;
  // Blanks every editable position of [start, start + length); the caret goes to start.
  EditResult ClearRange(const std::string& text, int start, int length) const;
  // Any text brought to the mask's shape (as Format does), for a text set by code.
  std::string Shape(const std::string& text) const;

 private:
  enum class Kind : char { Literal, Digit, Letter, Alnum, Any, DigitOrSign };
  enum class Case : char { None, Upper, Lower };
  struct Position {
    Kind kind = Kind::Literal;
    bool required = false;
    Case caseMode = Case::None;
    char32_t literal = 0;
  };

  bool Fits(const Position& p, char32_t c) const;
  std::u32string Conform(const std::u32string& text, std::u32string* overflow) const;

  std::vector<Position> positions_;
  bool saveLiterals_ = true;
  bool dropLeadingBlanks_ = false;
  char32_t blank_ = U' ';
};

// `value` shown through `mask` (EditMask::Format); an empty mask gives the value unchanged.
std::string FormatMaskText(const std::string& mask, const std::string& value);
// The value of a shown text (EditMask::ValueOf).
std::string MaskTextValue(const std::string& mask, const std::string& shownText);

}  // namespace db
