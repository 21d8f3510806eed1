/*
 * Checks the rules for hierarchical codes whose levels have fixed widths. A structure is a list of
 * widths, and a code's level follows from the running total its length reaches. The same widths
 * also give the edit mask, so a code can be typed with separators, stored without them and still
 * yield the same level.
 */
#include "platform/lib/TDBPicture.h"

#include <gtest/gtest.h>

#include "platform/db/EditMask.h"
#include "platform/lib/Errors.h"

namespace lib {
namespace {

// Running totals are 1, 3, 6 and 10, the only lengths at which a product code is complete at some
// level.
const TDBPicture kProduto({1, 2, 3, 4});
// Running totals are 2, 4 and 7.
const TDBPicture kInspecao({2, 2, 3});

struct NivelCase {
  const char* name;
  const TDBPicture* picture;
  const char* code;
  // 0 means blank or not ending on a level: "10" has 2 digits, between the totals 1 and 3. With
  // separators each part must have its own level's width, so "10.1" gives 0 although its three
  // digits alone would reach level 2.
  int level;
};

// Columns: case, structure, code as typed, level it reaches.
const NivelCase kNivelCases[] = {
    {"blank", &kProduto, "   ", 0},
    {"first_level", &kProduto, "1", 1},
    {"second_level", &kProduto, "101", 2},
    {"third_level", &kProduto, "101001", 3},
    {"complete", &kProduto, "1010010001", 4},
    {"incomplete_second_level", &kProduto, "10", 0},
    {"past_last_level", &kProduto, "10100100011", 0},
    {"outer_blanks_ignored", &kProduto, " 101 ", 2},
    {"blank_inside", &kProduto, "1 0", 0},
    {"with_separators", &kProduto, "1.01", 2},
    {"complete_with_separators", &kProduto, "1.01.001.0001", 4},
    {"mask_text_of_an_edit", &kProduto, "1.01.   .    ", 2},
    {"half_typed_level_in_mask_text", &kProduto, "1.0 .   .    ", 0},
    {"part_of_wrong_width", &kProduto, "10.1", 0},
    {"empty_middle_part", &kProduto, "1..001", 0},
    {"too_many_parts", &kProduto, "1.01.001.0001.1", 0},
    {"inspection_group", &kInspecao, "01", 1},
    {"request_inspection", &kInspecao, "0101", 2},
    {"inspection_item", &kInspecao, "0101001", 3},
    {"inspection_with_separators", &kInspecao, "01.01", 2},
    {"inspection_between_levels", &kInspecao, "01011", 0},
};

TEST(TDBPictureTest, NivelGivesLevelTheCodeFillsExactly) {
  for (const auto& c : kNivelCases) {
    EXPECT_EQ(c.picture->NivelNum(c.code), c.level) << c.name;
    EXPECT_EQ(c.picture->Nivel(c.code), std::to_string(c.level)) << c.name;
  }
}

TEST(TDBPictureTest, TamAcNivelAccumulatesWidths) {
  // The last entry is for level 5, one past the end, which stays at the full width of 10.
  const int expected[] = {0, 1, 3, 6, 10, 10};
  for (int level = 0; level <= 5; ++level) EXPECT_EQ(kProduto.TamAcNivel(level), expected[level]) << level;
  EXPECT_EQ(kProduto.TamAcNivel(-1), 0);
  // The text form ignores outer blanks and counts text that is no number as level 0.
  EXPECT_EQ(kProduto.TamAcNivel("2"), 3);
  EXPECT_EQ(kProduto.TamAcNivel(" 3 "), 6);
  EXPECT_EQ(kProduto.TamAcNivel("x"), 0);
  EXPECT_EQ(kProduto.GetTtNiveis(), 4);
}

TEST(TDBPictureTest, ItemCodeBeginsWithItsRequestInspection) {
  std::string item = "0101001";
  // 3 levels less 1 is level 2, whose total is 2 + 2 = 4, so the first four digits are the
  // parent's code.
  int n = kInspecao.TamAcNivel(std::to_string(kInspecao.GetTtNiveis() - 1));
  EXPECT_EQ(item.substr(0, n), "0101");
}

TEST(TDBPictureTest, MaskShowsLevelsAndEditYieldsStoredCode) {
  // In the mask's last two parts, 0 keeps the separators out of the stored value and the blank
  // marks a position still to be typed.
  EXPECT_EQ(kProduto.Mask(), "9.99.999.9999;0; ");
  EXPECT_EQ(kInspecao.Mask(), "99.99.999;0; ");
  db::EditMask mask(kProduto.Mask());
  std::string shown = mask.TypeText(mask.EmptyText(), 0, "101").text;
  EXPECT_EQ(shown, "1.01.   .    ");
  EXPECT_EQ(mask.ValueOf(shown), "101");
  EXPECT_EQ(kProduto.Nivel(mask.ValueOf(shown)), "2");
  EXPECT_EQ(kProduto.SemMascara(shown), "101");
}

TEST(TDBPictureTest, RejectsStructureWithoutLevelsOrEmptyLevel) {
  EXPECT_THROW(TDBPicture({}), EDatabaseError);
  // A level of width 0 would end at the same length as the one before it, and a 2-digit code would
  // fit both.
  EXPECT_THROW(TDBPicture({2, 0}), EDatabaseError);
}

}  // namespace
}  // namespace lib
