/*
 * Checks the text form of a list of codes, where each code is quoted and commas separate them, in
 * both directions.
 */
#include "platform/db/SelectionText.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using Strings = std::vector<std::string>;

TEST(SelectionText, FormatsAndParsesBackEveryCode) {
  struct Case {
    const char* name;
    Strings codes;
    const char* text;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"one", {"0001"}, "'0001'"},
      {"several_in_order", {"0001", "0007", "0012"}, "'0001','0007','0012'"},
      {"blanks_kept", {"  7 ", ""}, "'  7 ',''"},
      {"quote_doubled", {"O'K", "'"}, "'O''K',''''"},
      {"separators_inside", {"A,B", "C','D"}, "'A,B','C'',''D'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A quote inside a code is doubled, so a code that is a single quote becomes four. Empty text
    // stands for an empty list, which differs from a failed parse.
    EXPECT_EQ(FormatSelection(c.codes), c.text);
    EXPECT_EQ(ParseSelection(c.text), std::optional<Strings>(c.codes));
  }
}

TEST(SelectionText, RefusesTextsNotInItsForm) {
  // After a closing quote only a comma or the end may follow, and blanks outside quotes are not
  // skipped.
  for (const char* bad : {"0001", "'0001", "'a''", "'a'b'", "'a',", "'a';'b'", ",'a'", " 'a'", "'0001') OR ('1'='1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseSelection(bad).has_value());
  }
}

}  // namespace
}  // namespace db
