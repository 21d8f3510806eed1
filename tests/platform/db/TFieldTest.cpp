/*
 * Checks how a field turns its value into text for display and editing, and how typed text becomes
 * a value again. The tests take a field of the loaded lots, set formats, a mask or handlers on it,
 * and read it back through DisplayText, Text and AsString. Writes need the dataset in Edit, and
 * each test of a refused write checks that the field or the dataset keeps what it had.
 */
#include "platform/db/TField.h"

#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/db/Errors.h"

namespace db {
namespace {

using testing::LoadedLots;

TEST(Field, DisplayTextsAsABrazilianReadsThem) {
  auto ds = LoadedLots();
  ds->Last();
  // The reference stays useful while scrolling, since the field reads the current row: 1234.5 on
  // the last one, null after Prior.
  TField& qty = ds->FieldByName("QTY");
  EXPECT_EQ(qty.Text(), "1234,5");
  qty.DisplayFormat = "#,##0.000";
  EXPECT_EQ(qty.DisplayText(), "1.234,500");
  EXPECT_EQ(qty.Text(), "1.234,500") << "without an edit format, editing uses the display format";
  qty.EditFormat = "0.00";
  EXPECT_EQ(qty.Text(), "1234,50");
  TField& expiry = ds->FieldByName("EXPIRY");
  EXPECT_EQ(expiry.DisplayText(), "31/01/2027");
  expiry.DisplayFormat = "dd/mm/yyyy hh:nn";
  EXPECT_EQ(expiry.DisplayText(), "31/01/2027 00:00");
  ds->Prior();
  EXPECT_EQ(qty.DisplayText(), "") << "null shows nothing";
  EXPECT_EQ(expiry.DisplayText(), "");
}

// The mask puts its dash into the shown text, A-1, while the edit text and the stored value remain
// A1.
TEST(Field, EditMaskShapesTheDisplayTextOnly) {
  auto ds = LoadedLots();
  TField& code = ds->FieldByName("CODE");
  code.EditMask = "L-9;0; ";
  EXPECT_EQ(code.DisplayText(), "A-1");
  EXPECT_EQ(code.Text(), "A1");
  EXPECT_EQ(code.AsString(), "A1");
}

// The dot groups thousands and the comma marks decimals, so "1.234,75" is 1234.75. Text made of
// blanks clears the field. 30 February does not exist and is refused, which leaves the earlier
// date and its time in place.
TEST(Field, TextEntryConvertsBrazilianTextsAndRefusesBadOnes) {
  auto ds = LoadedLots();
  ds->Edit();
  TField& qty = ds->FieldByName("QTY");
  qty.SetText("1.234,75");
  EXPECT_DOUBLE_EQ(qty.AsFloat(), 1234.75);
  EXPECT_THROW(qty.SetText("doze"), EDatabaseError);
  EXPECT_DOUBLE_EQ(qty.AsFloat(), 1234.75) << "a refused text keeps the value";
  qty.SetText("  ");
  EXPECT_TRUE(qty.IsNull());
  TField& expiry = ds->FieldByName("EXPIRY");
  expiry.SetText("01/02/2026 08:30");
  EXPECT_EQ(expiry.AsDateTime(), EncodeDate(2026, 2, 1) + EncodeTime(8, 30));
  EXPECT_THROW(expiry.SetText("30/02/2026"), EDatabaseError);
  EXPECT_EQ(expiry.DisplayText(), "01/02/2026 08:30");
}

TEST(Field, StringsAreCutToTheirSizeInCharactersAndEmptyIsNull) {
  auto ds = LoadedLots();
  ds->Edit();
  TField& code = ds->FieldByName("CODE");
  code.SetAsString("ÁÉÍÓÚ");
  // CODE holds four characters. Each of these letters takes two bytes in UTF-8, so counting bytes
  // would have cut the text after two of them.
  EXPECT_EQ(code.AsString(), "ÁÉÍÓ");
  code.SetAsString("");
  EXPECT_TRUE(code.IsNull());
  code.SetAsString(" ");
  EXPECT_EQ(code.AsString(), " ") << "one blank is a value, not empty";
}

TEST(Field, GetAndSetTextHandlersReplaceTheConversions) {
  auto ds = LoadedLots();
  TField& name = ds->FieldByName("NAME");
  name.OnGetText = [](TField& f, std::string& text, bool display) {
    text = (display ? "[" : "(") + f.AsString() + (display ? "]" : ")");
  };
  // SetAsString stores the value without calling this handler again, so "Sal" gains one
  // exclamation mark.
  name.OnSetText = [](TField& f, const std::string& text) { f.SetAsString(text + "!"); };
  EXPECT_EQ(name.DisplayText(), "[Açúcar]");
  EXPECT_EQ(name.Text(), "(Açúcar)");
  ds->Edit();
  name.SetText("Sal");
  EXPECT_EQ(name.AsString(), "Sal!");
}

// OnValidate already sees the new value through the field. If it throws, the old value comes back,
// Modified stays false and OnChange does not fire, which is why the list has no "change proibido".
TEST(Field, ValidateRefusalKeepsTheOldValueAndChangeFiresAfter) {
  auto ds = LoadedLots();
  TField& name = ds->FieldByName("NAME");
  std::vector<std::string> seen;
  name.OnValidate = [&](TField& f) {
    seen.push_back("validate " + f.AsString());
    if (f.AsString() == "proibido") throw EAbort();
  };
  name.OnChange = [&](TField& f) { seen.push_back("change " + f.AsString()); };
  ds->Edit();
  EXPECT_THROW(name.SetAsString("proibido"), EAbort);
  EXPECT_EQ(name.AsString(), "Açúcar");
  EXPECT_FALSE(ds->Modified());
  name.SetAsString("ok");
  EXPECT_TRUE(ds->Modified());
  EXPECT_EQ(seen, (std::vector<std::string>{"validate proibido", "validate ok", "change ok"}));
}

TEST(Field, ReadOnlyFieldRefusesWrites) {
  auto ds = LoadedLots();
  ds->FieldByName("NAME").ReadOnly = true;
  ds->Edit();
  EXPECT_THROW(ds->FieldByName("NAME").SetAsString("x"), EDatabaseError);
}

// MakeLots declares the fields but leaves the dataset closed. Reading then gives null, 0 or empty
// text and does not throw.
TEST(Field, ReadsOfAnInactiveDataSetAreNull) {
  auto ds = testing::MakeLots();
  EXPECT_TRUE(ds->FieldByName("NAME").IsNull());
  EXPECT_EQ(ds->FieldByName("QTY").AsFloat(), 0);
  EXPECT_EQ(ds->FieldByName("NAME").DisplayText(), "");
}

}  // namespace
}  // namespace db
