#include "server/OperationRegistry.h"

#include <gtest/gtest.h>

namespace {

using server::OperationRegistry;

server::Operation Answer(const char* text) {
  return [text](server::CallContext&, server::Args&) { return db::Variant(text); };
}

TEST(FrameRegistry, FindsNamesWithoutRegardToCaseAndReplacesInAnyCase) {
  OperationRegistry r;
  r.Register("GetSitConcOK", "vv", Answer("a"));
  r.Register("GetUp_Lote", "vvvvv", Answer("b"), server::Access::Read);
  for (const char* name : {"GetSitConcOK", "GetSitConcOk", "GETSITCONCOK", "getsitconcok"}) {
    const auto e = r.Find(name);
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(e->name, "GetSitConcOK");
    EXPECT_EQ(e->args.kinds, "vv");
    EXPECT_EQ(e->access, server::Access::Write);
  }
  EXPECT_EQ(r.Find("getup_lote")->access, server::Access::Read);
  EXPECT_FALSE(r.Find("GetSitConc"));
  EXPECT_FALSE(r.Find("GetSitConcOKs"));
  EXPECT_FALSE(r.Find(""));

  r.Register("GETSITCONCOK", "vvv", Answer("c"));
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"GETSITCONCOK", "GetUp_Lote"}));
  EXPECT_EQ(r.Find("GetSitConcOk")->args.kinds, "vvv");

  EXPECT_TRUE(r.Unregister("getsitconcok"));
  EXPECT_FALSE(r.Unregister("getsitconcok"));
  EXPECT_FALSE(r.Find("GetSitConcOK"));
  EXPECT_EQ(r.Names(), std::vector<std::string>{"GetUp_Lote"});
}

}  // namespace
