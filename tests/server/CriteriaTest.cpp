/*
 * Checks how ParseCodeList cuts an underscore-separated text into its codes.
 */
#include "server/Criteria.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using Strings = std::vector<std::string>;

TEST(Criteria, CodeListsSplitOnUnderscores) {
  EXPECT_EQ(ParseCodeList("_1_2"), (Strings{"1", "2"}));
  EXPECT_EQ(ParseCodeList("_M_P_A_E"), (Strings{"M", "P", "A", "E"}));
  EXPECT_EQ(ParseCodeList(""), Strings{});
  // Doubled and trailing underscores add no empty codes.
  EXPECT_EQ(ParseCodeList("__5_"), (Strings{"5"}));
}

}  // namespace
}  // namespace server
