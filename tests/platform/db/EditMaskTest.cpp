/*
 * Checks the edit-mask rules: a mask string holds a picture, a save flag and a blank character,
 * parted by semicolons, and decides how a stored value is shown, what value a shown text gives
 * back and what each keystroke does. Two tables drive FormatMaskText and MaskTextValue in opposite
 * directions, and the other tests work on EditMask itself. Its editing calls take the text and the
 * caret and return a result with the new text, caret and accepted flag, which the tests feed into
 * the next call. Positions count characters from zero.
 */
#include "platform/db/EditMask.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

// Serves both tables below, with input and expected trading roles: stored value to shown text in
// the first, shown text to value in the second.
struct TextCase {
  const char* name;
  const char* mask;
  const char* input;
  const char* expected;
};

// Columns: case, mask, stored value, text shown.
const TextCase kFormatCases[] = {
    {"tree_code_without_literals", "9.99.999;0; ", "101001", "1.01.001"},
    {"incomplete_code_leaves_blanks", "9.99.999;0; ", "101", "1.01.   "},
    {"value_holding_its_literals_in_a_save0_mask", "9.99.999;0; ", "1.01.001", "1.01.001"},
    {"time_with_literal", "99:99;1; ", "09:30", "09:30"},
    {"time_stored_without_literal", "99:99;1; ", "0930", "09:30"},
    {"separator_typed_early_pads_the_field", "99:99;1; ", "9:30", "9 :30"},
    {"empty_value_gives_empty_text", "99:99;1; ", "", "  :  "},
    {"blank_char_shown", "99:99;1;_", "1", "1_:__"},
    {"company_registration", "99.999.999/9999-99;0; ", "12345678000190", "12.345.678/0001-90"},
    {"person_registration", "999.999.999-99;0; ", "12345678901", "123.456.789-01"},
    {"too_long_value_keeps_every_character", "999.999.999-99;0; ", "1234567890123", "123.456.789-0123"},
    {"escaped_picture_char_is_literal", "\\L-9;1; ", "5", "L-5"},
    {"date_time", "!99/99/9999 99:99;1; ", "25/03/2024 14:30", "25/03/2024 14:30"},
    {"accented_letter", "l;0; ", "é", "é"},
    {"latin1_byte_read_as_its_letter", "l;0; ", "\xE9", "é"},
    {"no_mask_leaves_value", "", " ab ", " ab "},
};

// In "9:30" the colon comes where a second digit could stand, so position 1 stays blank and 30
// lands after the literal: "9 :30". Digits beyond the picture are appended, so thirteen digits in
// an eleven-digit mask end in "-0123" and nothing is lost.
TEST(EditMaskTest, FormatShowsStoredValueThroughMask) {
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(FormatMaskText(c.mask, c.input), c.expected) << c.name;
  }
}

// Columns: case, mask, shown text, value.
const TextCase kValueCases[] = {
    {"time_keeps_literal", "99:99;1; ", "12:30", "12:30"},
    {"trailing_blanks_trimmed", "99:99;1; ", "12:  ", "12:"},
    {"untouched_edit_is_empty", "99:99;1; ", "  :  ", ""},
    {"untouched_date_is_empty", "!99/99/9999;1; ", "  /  /    ", ""},
    {"code_without_literals", "9.99.999;0; ", "1.01.   ", "101"},
    {"inner_blanks_kept", "9.99.999;0; ", "1.  .001", "1  001"},
    {"number_code", "9999999999;0; ", "123       ", "123"},
    {"blank_char_read_as_blank", "99:99;1;_", "1_:3_", "1 :3"},
    {"leading_blanks_dropped_with_bang", "!999;0; ", "  7", "7"},
    {"leading_blanks_kept_without_bang", "999;0; ", "  7", "  7"},
    {"registration_number", "99.999.999/9999-99;0; ", "12.345.678/0001-90", "12345678000190"},
    {"no_mask_leaves_text", "", " x ", " x "},
};

// Save flag 0 drops the literals but keeps inner blanks, so "1.  .001" gives "1  001" and a gap
// cannot shift later digits. With flag 1 an untouched "  :  " still gives an empty value, not a
// lone colon.
TEST(EditMaskTest, ValueOfShownText) {
  for (const auto& c : kValueCases) {
    EXPECT_EQ(MaskTextValue(c.mask, c.input), c.expected) << c.name;
  }
}

TEST(EditMaskTest, ParsesPictureSaveFlagAndBlank) {
  EditMask time("99:99;1; ");
  EXPECT_EQ(time.Length(), 5);
  EXPECT_TRUE(time.SaveLiterals());
  EXPECT_EQ(time.BlankChar(), " ");
  EXPECT_TRUE(time.IsLiteral(2));
  EXPECT_FALSE(time.IsLiteral(0));
  // Position 5 is one past the last, and asking about it answers false.
  EXPECT_FALSE(time.IsLiteral(5));
  EXPECT_FALSE(time.IsRequired(0));

  EditMask required("00-LL;0;_");
  EXPECT_FALSE(required.SaveLiterals());
  EXPECT_EQ(required.BlankChar(), "_");
  EXPECT_TRUE(required.IsRequired(0));
  EXPECT_TRUE(required.IsLiteral(2));
  EXPECT_EQ(required.EmptyText(), "__-__");

  EXPECT_TRUE(EditMask("").IsEmpty());
  EXPECT_TRUE(EditMask("9999").SaveLiterals()) << "no save field means literals are saved";
  EXPECT_EQ(EditMask(">L<>l!\\9").Length(), 3) << "case marks and '!' take no position";
}

// Each editable position shows the blank character and literals stand in place. In the date and
// time mask the seven spaces before the colon are four for the year, the literal space and two for
// the hour.
TEST(EditMaskTest, EmptyTextOfUntouchedEdit) {
  EXPECT_EQ(EditMask("99:99;1; ").EmptyText(), "  :  ");
  EXPECT_EQ(EditMask("9999999999;0; ").EmptyText(), std::string(10, ' '));
  EXPECT_EQ(EditMask("!99/99/9999 99:99;1; ").EmptyText(), "  /  /       :  ");
  EXPECT_EQ(EditMask("l;0; ").EmptyText(), " ");
}

// The typed character is a string because an accented letter takes several bytes in UTF-8.
struct AcceptCase {
  const char* name;
  const char* mask;
  int pos;
  const char* ch;
  bool accepted;
};

// Columns: case, mask, position, typed character, accepted.
const AcceptCase kAcceptCases[] = {
    {"digit_in_digit", "9", 0, "5", true},
    {"letter_in_digit", "9", 0, "a", false},
    {"blank_in_optional", "9", 0, " ", true},
    {"blank_in_required", "0", 0, " ", false},
    {"accented_letter", "l", 0, "é", true},
    {"accented_capital", "L", 0, "Ç", true},
    {"digit_in_letter", "l", 0, "5", false},
    {"multiplication_sign_is_no_letter", "l", 0, "×", false},
    {"digit_in_alnum", "A", 0, "5", true},
    {"letter_in_alnum", "a", 0, "x", true},
    {"sign_in_alnum", "A", 0, "-", false},
    {"anything_in_any", "C", 0, "-", true},
    {"sign_in_digit_or_sign", "#", 0, "-", true},
    {"plus_in_digit_or_sign", "#", 0, "+", true},
    {"letter_in_digit_or_sign", "#", 0, "x", false},
    {"literal_position", "9:9", 1, ":", false},
    {"outside_mask", "9", 1, "5", false},
    {"two_characters", "99", 0, "12", false},
};

// A literal position refuses even its own literal here; passing over it is the work of Type. The
// multiplication sign sits among the accented letters in Latin-1, so a plain range test would
// wrongly take it for a letter.
TEST(EditMaskTest, AcceptsCharactersByPicture) {
  for (const auto& c : kAcceptCases) {
    EXPECT_EQ(EditMask(c.mask).Accepts(c.pos, c.ch), c.accepted) << c.name;
  }
}

TEST(EditMaskTest, TypingTimeFillsDigitsAndSkipsLiteral) {
  EditMask m("99:99;1; ");
  auto r = m.Type(m.EmptyText(), 0, "1");
  EXPECT_EQ(r.text, "1 :  ");
  EXPECT_EQ(r.caret, 1);
  r = m.Type(r.text, r.caret, "2");
  EXPECT_EQ(r.caret, 3) << "the caret passes the literal";
  r = m.TypeText(r.text, r.caret, "30");
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.text, "12:30");
  EXPECT_EQ(r.caret, 5);
  EXPECT_FALSE(m.Type(r.text, r.caret, "1").accepted) << "nothing editable after the end";
  EXPECT_EQ(m.ValueOf(r.text), "12:30");
}

TEST(EditMaskTest, TypingRefusedCharacterChangesNothing) {
  EditMask m("99:99;1; ");
  auto r = m.Type("1 :  ", 1, "a");
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.text, "1 :  ");
  EXPECT_EQ(r.caret, 1);

  // Pasting is not all or nothing: the 1 before the refused x stays, so a false accepted flag does
  // not mean the text is unchanged.
  auto paste = m.TypeText(m.EmptyText(), 0, "1x2");
  EXPECT_FALSE(paste.accepted);
  EXPECT_EQ(paste.text, "1 :  ") << "pasting stops at the refused character";
}

// After the 5 the caret is at 1, and the slash moves it past the literal at 2, leaving position 1
// blank. After "01" the caret is already at 3, so the slash must be absorbed there and not jump to
// the next one.
TEST(EditMaskTest, TypingTheNextLiteralSkipsToIt) {
  EditMask m("!99/99/9999;1; ");
  auto r = m.TypeText(m.EmptyText(), 0, "5/3/2024");
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.text, "5 /3 /2024");
  auto full = m.TypeText(m.EmptyText(), 0, "01/02/2025");
  EXPECT_TRUE(full.accepted);
  EXPECT_EQ(full.text, "01/02/2025") << "a separator typed after the caret skipped it is that separator";
}

TEST(EditMaskTest, TypingShapesAnyTextFirst) {
  EditMask m("99:99;1; ");
  auto r = m.Type("", 0, "5");
  EXPECT_EQ(r.text, "5 :  ");
  r = m.Type("  :  ", 0, " ");
  EXPECT_TRUE(r.accepted) << "a blank may stand where the digit is optional";
  EXPECT_EQ(r.caret, 1);
  EXPECT_EQ(m.Shape(":"), "  :  ");
}

// The mark > turns letters to capitals, < to small ones, and <> ends the conversion, so the last q
// stays as typed.
TEST(EditMaskTest, TypingConvertsCase) {
  EXPECT_EQ(EditMask(">lll;0; ").TypeText("", 0, "aéç").text, "AÉÇ");
  EXPECT_EQ(EditMask("<L>L<>L;0; ").TypeText("", 0, "Qqq").text, "qQq");
}

TEST(EditMaskTest, CaretCountsCharactersNotBytes) {
  EditMask m("ll-99;1; ");
  auto r = m.TypeText(m.EmptyText(), 0, "çã");
  EXPECT_EQ(r.text, "çã-  ");
  // Two letters and the skipped hyphen make 3; counted in UTF-8 bytes it would be 5.
  EXPECT_EQ(r.caret, 3);
  r = m.Backspace(r.text, r.caret);
  EXPECT_EQ(r.text, "ç -  ");
  EXPECT_EQ(r.caret, 1);
}

TEST(EditMaskTest, BackspaceDeleteAndClearBlankPositionsWithoutShifting) {
  EditMask m("99:99;1; ");
  auto r = m.Backspace("12:30", 3);
  EXPECT_EQ(r.text, "1 :30");
  EXPECT_EQ(r.caret, 1) << "backspace passes the literal";
  EXPECT_FALSE(m.Backspace("12:30", 0).accepted);

  // Position 2 is the colon, so the digit after it is blanked, while the caret stays put.
  r = m.Delete("12:30", 2);
  EXPECT_EQ(r.text, "12: 0");
  EXPECT_EQ(r.caret, 2);
  EXPECT_FALSE(m.Delete("12:30", 5).accepted);

  // Positions 1 to 3 are cleared, but the colon among them survives.
  r = m.ClearRange("12:30", 1, 3);
  EXPECT_EQ(r.text, "1 : 0");
  EXPECT_EQ(r.caret, 1);
}

// Without a picture, typing inserts and deleting closes the gap, and a range running past the end
// clears just what is there.
TEST(EditMaskTest, NoMaskEditsLikePlainText) {
  EditMask none;
  auto r = none.Type("ab", 1, "x");
  EXPECT_EQ(r.text, "axb");
  EXPECT_EQ(r.caret, 2);
  EXPECT_EQ(none.Backspace("axb", 2).text, "ab");
  EXPECT_EQ(none.Delete("axb", 0).text, "xb");
  EXPECT_EQ(none.ClearRange("axb", 1, 5).text, "a");
}

// With nothing editable ahead the answer is the mask's length, 4; with nothing behind it is -1.
TEST(EditMaskTest, NavigatesEditablePositions) {
  EditMask m("9.99;0; ");
  EXPECT_EQ(m.NextEditable(1), 2);
  EXPECT_EQ(m.NextEditable(4), 4);
  EXPECT_EQ(m.PriorEditable(2), 0);
  EXPECT_EQ(m.PriorEditable(0), -1);
}

// The result is the first required position still blank, or -1. An untouched text passes, so a
// required picture does not force an entry.
TEST(EditMaskTest, MissingRequiredOnlyOnceSomethingIsTyped) {
  EditMask m("00:00;1; ");
  EXPECT_EQ(m.MissingRequired("1 :  "), 1);
  EXPECT_EQ(m.MissingRequired("  :  "), -1);
  EXPECT_EQ(m.MissingRequired("12:34"), -1);
  EXPECT_EQ(EditMask("99:99;1; ").MissingRequired("1 :  "), -1);
}

TEST(EditMaskTest, TypedTreeCodeGivesBareValue) {
  EditMask m("9.99.999;0; ");
  auto r = m.TypeText(m.EmptyText(), 0, "101001");
  EXPECT_EQ(r.text, "1.01.001");
  EXPECT_EQ(m.ValueOf(r.text), "101001");
  EXPECT_EQ(m.Format(m.ValueOf(r.text)), r.text);
}

}  // namespace
}  // namespace db
