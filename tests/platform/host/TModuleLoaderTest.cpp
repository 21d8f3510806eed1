/*
 * Runs the module loader against a real shared library and against a function registered in the
 * test. Arguments travel in one list that the module changes in place, so the tests read the
 * results from the same variable they passed in.
 */
#include "platform/host/TModuleLoader.h"

#include <gtest/gtest.h>

#include "platform/db/Errors.h"

namespace host {
namespace {

TEST(ModuleLoader, RunsALibraryModuleFoundByNameAndGetsItsValuesBack) {
  TModuleLoader loader({"/nonexistent", MXT_TEST_MODULE_DIR});
  db::VariantList args{db::Variant("QUA")};
  loader.Run("ZRC99999", args);
  // The module appends the count it received, so one argument comes back as two values.
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], db::Variant("eco: QUA"));
  loader.Run("zrc99999", args);  // names compare without case; the library is loaded once
  EXPECT_EQ(args[0], db::Variant("eco: eco: QUA"));
}

TEST(ModuleLoader, RegisteredModulesComeFirst) {
  TModuleLoader loader({MXT_TEST_MODULE_DIR});
  // This function empties the list while the library would add to it, so the empty list tells
  // which one ran.
  loader.Register("ZRC99999", [](db::VariantList& a) { a.clear(); });
  db::VariantList args{db::Variant("x")};
  loader.Run("ZRC99999", args);
  EXPECT_TRUE(args.empty());
}

TEST(ModuleLoader, RefusesUnknownModulesMissingSymbolsAndPathLikeNames) {
  TModuleLoader loader({MXT_TEST_MODULE_DIR});
  db::VariantList args;
  for (const char* name : {"ZRC00000", "../zrc99999", "", "zrc99999.so", "a/b"}) {
    try {
      loader.Run(name, args);
      FAIL() << name;
    } catch (const db::EDatabaseError& e) {
      // The search leaves out the first letter, so a capital or small initial both match.
      EXPECT_NE(std::string(e.what()).find("ódulo"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(loader.Symbol("ZRC99999", "IniProc"), db::EDatabaseError);
}

}  // namespace
}  // namespace host
