#include "server/Criteria.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using Strings = std::vector<std::string>;

TEST(Criteria, CodeListsSplitOnUnderscores) {
  EXPECT_EQ(ParseCodeList("_1_2"), (Strings{"1", "2"}));
  EXPECT_EQ(ParseCodeList("_M_P_A_E"), (Strings{"M", "P", "A", "E"}));
  EXPECT_EQ(ParseCodeList(""), Strings{});
  EXPECT_EQ(ParseCodeList("__5_"), (Strings{"5"}));
}

TEST(Criteria, SelectionsAreQuotedValuesOrNothing) {
  struct Case {
    const char* text;
    std::optional<Strings> values;
  };
  const Case cases[] = {
      // selection text, values it holds (nothing: malformed)
      {"", Strings{}},
      {"'0001'", Strings{"0001"}},
      {"'0001','0007'", Strings{"0001", "0007"}},
      {" '0001' , '0007' ", Strings{"0001", "0007"}},
      {"'O''Brien'", Strings{"O'Brien"}},
      {"'0001') OR ('1'='1", std::nullopt},
      {"0001", std::nullopt},
      {"'0001',", std::nullopt},
      {"'0001'0007'", std::nullopt},
      {"'unterminated", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSelection(c.text), c.values) << c.text;
}

}  // namespace
}  // namespace server
