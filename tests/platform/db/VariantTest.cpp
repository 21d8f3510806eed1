/*
 * Checks the value type that holds nulls, numbers, dates, texts and bytes. Copying, moving and
 * assigning are tried on short and long texts, since these are stored differently, and the last
 * test fixes how kinds compare and convert.
 */
#include "platform/db/Variant.h"

#include <gtest/gtest.h>

#include <utility>

namespace db {
namespace {

// Texts of up to 14 bytes live in the value, longer ones outside it: both behave alike.
TEST(Variant, TextsOnBothSidesOfTheInlineLimitKeepTheirBytes) {
  // Lengths 14 and 15 sit on either side of the limit. The text with a zero byte inside shows that
  // the length is kept and not found by looking for a terminator.
  for (const std::string& text :
       {std::string(), std::string("0001"), std::string(14, 'a'), std::string(15, 'b'),
        std::string("Pão de açúcar — ção, com uma descrição bem longa"), std::string("a\0b", 3)}) {
    const Variant v(text);
    EXPECT_EQ(v.Type(), VarType::String);
    EXPECT_EQ(v.AsString(), text);
    EXPECT_EQ(v.TextView(), text);
    Variant copy = v;
    EXPECT_EQ(copy, v);
    Variant moved = std::move(copy);
    EXPECT_EQ(moved, v);
    EXPECT_TRUE(copy.IsNull()) << "a moved-from value is null";
    copy = moved;
    copy = copy;
    EXPECT_EQ(copy.AsString(), text) << "self-assignment keeps the text";
  }
}

// The long text and the bytes are copied before their source is overwritten, so shared storage
// would show up in b or c. Asking an integer for its bytes or text view gives an empty result.
TEST(Variant, CopiesAreIndependent) {
  Variant a(std::string(40, 'x'));
  Variant b = a;
  a = Variant("curto");
  EXPECT_EQ(b.AsString(), std::string(40, 'x'));
  b = Variant::FromBytes(std::string("\0\1\2", 3));
  Variant c = b;
  b = Variant(7);
  EXPECT_EQ(c.Bytes(), std::string("\0\1\2", 3));
  EXPECT_EQ(c.Type(), VarType::Bytes);
  EXPECT_EQ(b.AsInt(), 7);
  EXPECT_TRUE(b.Bytes().empty());
  EXPECT_TRUE(b.TextView().empty());
}

TEST(Variant, KindsCompareAndConvertAsBefore) {
  EXPECT_NE(Variant(1.0), Variant::FromDateTime(1.0)) << "a real and a date are different kinds";
  EXPECT_NE(Variant(1), Variant(1.0));
  EXPECT_NE(Variant(""), Variant());
  EXPECT_EQ(Variant(), Variant(nullptr));
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant::FromDateTime(45726.5).AsFloat(), 45726.5);
  // This number does not fit in 32 bits, so it shows that integers keep their full 64-bit range.
  EXPECT_EQ(Variant(std::int64_t{-9000000000}).AsInt(), -9000000000);
  // Conversion stops at the comma and gives 12, unlike the text entry of a field, which takes the
  // comma as the decimal mark.
  EXPECT_EQ(Variant("12,5").AsFloat(), 12);
  EXPECT_TRUE(Variant("S").AsBool());
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
}

}  // namespace
}  // namespace db
