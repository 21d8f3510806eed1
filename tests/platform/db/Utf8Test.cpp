// What a message may quote of a peer's bytes: always valid UTF-8, on one line, of bounded length.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/Utf8.h"

namespace {

TEST(Utf8, QuotedAndRepairedTextsAreValidWhateverTheyWereGiven) {
  struct Case {
    const char* name;
    std::string given;
    std::string quoted;  // with the default cut of 80 bytes
    std::string repaired;
  };
  const std::string replacement = "\xef\xbf\xbd";
  const Case cases[] = {
      {"plain_text_kept", "Situação", "Situação", "Situação"},
      {"stray_bytes_replaced", "str\xff\xfe", "str" + replacement + replacement, "str" + replacement + replacement},
      {"overlong_slash", "a\xc0\xaf", "a" + replacement + replacement, "a" + replacement + replacement},
      {"surrogate", "\xed\xa0\x80", replacement + replacement + replacement, replacement + replacement + replacement},
      {"character_cut_at_the_end", "mod\xc3", "mod" + replacement, "mod" + replacement},
      {"controls_on_one_line", "a\nb\x7f", "a?b?", "a\nb\x7f"},
      {"long_text_cut_between_characters", std::string(79, 'x') + "ção", std::string(79, 'x') + "...",
       std::string(79, 'x') + "ção"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::utf8::Quoted(c.given), c.quoted) << c.name;
    EXPECT_EQ(db::utf8::Repaired(c.given), c.repaired) << c.name;
    EXPECT_TRUE(db::utf8::IsValid(db::utf8::Quoted(c.given))) << c.name;
  }
  EXPECT_EQ(db::utf8::Quoted(std::string(1 << 20, '\xff')).size(), 26u * 3 + 3) << "a megabyte quotes as 81 bytes";
}

}  // namespace
