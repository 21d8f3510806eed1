/*
 * Checks how a code typed by a person is validated against the level structure of its kind. A
 * table drives the long form of the validator through accepted and refused codes, and further
 * tests cover the short form, the custom message with the raise flag, and a structure replaced by
 * the host. Accepted input comes back in the caller's own string without separators, while refused
 * input stays as it was. The structures are state held by Zelmora, so the fixture resets it before
 * each test.
 */
#include "platform/lib/Tabvalid.h"

#include <gtest/gtest.h>

#include "platform/lib/Errors.h"
#include "platform/lib/Zelmora.h"

namespace {

class TabvalidTest : public ::testing::Test {
 protected:
  void SetUp() override { Zelmora::ResetContext(); }
};

struct CodeCase {
  const char* name;
  int kind;
  const char* code;
  bool anyLevel;
  const char* stored;  // null: refused with `message`
  const char* message;
};

// Columns: case, kind, code typed, option 1 given, code as stored (or null), message when refused.
const CodeCase kCodes[] = {
    {"complete_product", 0, "1010010001", false, "1010010001", nullptr},
    {"complete_product_with_separators", 0, "1.01.001.0001", false, "1010010001", nullptr},
    {"second_level_with_option", 0, "101", true, "101", nullptr},
    {"mask_text_with_option", 0, "1.01.   .    ", true, "101", nullptr},
    {"second_level_without_option", 0, "101", false, nullptr, "Código '101' deve ser informado até o último nível."},
    {"incomplete_level", 0, "10", true, nullptr, "Código '10' não confere com a estrutura 9.99.999.9999."},
    {"letter", 0, "1A1", true, nullptr, "Código '1A1' inválido: informe somente dígitos."},
    {"blank", 0, "   ", true, nullptr, "Código deve ser informado."},
    {"request_inspection", 12, "0101", true, "0101", nullptr},
    {"inspection_past_last_level", 12, "010100101", true, nullptr,
     "Código '010100101' não confere com a estrutura 99.99.999."},
};

// Kind 0 has levels of 1, 2, 3 and 4 digits, so a code may end after 1, 3, 6 or 10 digits. "101"
// ends the second level and passes once any level is allowed, while "10" stops inside that level
// and fails even with the option.
TEST_F(TabvalidTest, ValidExChecksCodeAgainstStructure) {
  for (const auto& c : kCodes) {
    std::string code = c.code;
    Tabvalid::TValidOptions options;
    if (c.anyLevel) options.insert(Tabvalid::voQualquerNivel);
    // A null `stored` selects the refusal branch below, where the exception text is compared as
    // well.
    if (c.stored) {
      EXPECT_TRUE(Tabvalid::ValidEx(c.kind, code, options, "", true)) << c.name;
      EXPECT_EQ(code, c.stored) << c.name;
      continue;
    }
    try {
      Tabvalid::ValidEx(c.kind, code, options, "", true);
      // Reached only if nothing was thrown, so a wrongly accepted code cannot slip through.
      ADD_FAILURE() << c.name;
    } catch (const lib::ETreeCodeError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
    EXPECT_EQ(code, c.code) << c.name << ": a refused code is left as typed";
  }
}

TEST_F(TabvalidTest, ShortFormAcceptsAnyLevel) {
  EXPECT_NO_THROW(Tabvalid::ValidEx(Zelmora::kTipoProduto, "101"));
  EXPECT_THROW(Tabvalid::ValidEx(Zelmora::kTipoProduto, "10"), lib::EDatabaseError);
  EXPECT_THROW(Tabvalid::ValidEx(5, "1"), lib::EDatabaseError) << "kind without structure";
}

TEST_F(TabvalidTest, MessageAndRaiseFlagChooseHowItFails) {
  std::string code = "10";
  EXPECT_FALSE(Tabvalid::ValidEx(0, code, {1}, "", false));
  EXPECT_EQ(code, "10");
  try {
    Tabvalid::ValidEx(0, code, {1}, "Produto inválido.", true);
    ADD_FAILURE();
  } catch (const lib::ETreeCodeError& e) {
    EXPECT_STREQ(e.what(), "Produto inválido.");
  }
}

TEST_F(TabvalidTest, FollowsStructureSetByHost) {
  // Levels of 3 and 3 digits end at 3 and 6, so "001002" is complete and "0101", valid under the
  // default structure, now stops inside the second level.
  Zelmora::SetEstrutura(Zelmora::kTipoInspecao, {3, 3});
  EXPECT_NO_THROW(Tabvalid::ValidEx(Zelmora::kTipoInspecao, "001002"));
  EXPECT_THROW(Tabvalid::ValidEx(Zelmora::kTipoInspecao, "0101"), lib::ETreeCodeError);
}

}  // namespace
