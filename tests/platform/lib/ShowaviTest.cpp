/*
 * Checks the wait animation's show and hide calls, which share one process-wide stack of kinds.
 * Each show pushes a kind, each hide pops one, and a hook hears of a change in what is on screen.
 * Because that state outlives a test, the fixture resets it on both sides of each one.
 */
#include "platform/lib/Showavi.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class ShowaviTest : public ::testing::Test {
 protected:
  void SetUp() override { Showavi::ResetShowAvi(); }
  void TearDown() override {
    // The hook goes before the reset, so nothing the reset reports can reach a lambda whose
    // captured locals ended with the test body.
    Showavi::SetShowAviHook({});
    Showavi::ResetShowAvi();
  }
};

TEST_F(ShowaviTest, NestedCallsShowUntilTheOutermostEnds) {
  std::vector<std::string> screen;
  Showavi::SetShowAviHook([&](bool showing, int kind) { screen.push_back(showing ? std::to_string(kind) : "-"); });
  Showavi::ActiveShowAvi(1);
  Showavi::ActiveShowAvi(6);
  EXPECT_EQ(Showavi::CurrentKind(), 6);
  EXPECT_EQ(Showavi::Depth(), 2);
  Showavi::DeactiveShowAvi();
  EXPECT_TRUE(Showavi::Showing());
  EXPECT_EQ(Showavi::CurrentKind(), 1);
  // Kind 1 is already on screen, so this show adds a level and a third entry to ShownKinds but
  // sends the hook nothing.
  Showavi::ActiveShowAvi(1);
  Showavi::DeactiveShowAvi();
  Showavi::DeactiveShowAvi();
  EXPECT_FALSE(Showavi::Showing());
  EXPECT_EQ(Showavi::CurrentKind(), -1);
  EXPECT_EQ(Showavi::ShownCount(), 3);
  EXPECT_EQ(Showavi::ShownKinds(), (std::vector<int>{1, 6, 1}));
  EXPECT_EQ(screen, (std::vector<std::string>{"1", "6", "1", "-"})) << "the renderer hears only changes";
}

TEST_F(ShowaviTest, ExtraHideDoesNothingAndAGuardHidesOnFailure) {
  Showavi::DeactiveShowAvi();
  EXPECT_EQ(Showavi::Depth(), 0);
  try {
    Showavi::TShowAviGuard wait(0);
    EXPECT_TRUE(Showavi::Showing());
    throw std::runtime_error("conexão recusada");
  } catch (const std::runtime_error&) {}
  EXPECT_FALSE(Showavi::Showing());
  // A failure path that hides again after its success path did leaves the next animation whole.
  Showavi::ActiveShowAvi(1);
  Showavi::DeactiveShowAvi();
  Showavi::DeactiveShowAvi();
  Showavi::ActiveShowAvi(6);
  // Had the extra hide taken the depth to -1, this show would only have brought it back to 0.
  EXPECT_EQ(Showavi::Depth(), 1);
  EXPECT_EQ(Showavi::ShownKinds(), (std::vector<int>{0, 1, 6}));
}

TEST_F(ShowaviTest, FailingRendererDoesNotFailTheCall) {
  Showavi::SetShowAviHook([](bool, int) { throw std::runtime_error("sem tela"); });
  EXPECT_NO_THROW(Showavi::ActiveShowAvi(1));
  EXPECT_NO_THROW(Showavi::DeactiveShowAvi());
  EXPECT_FALSE(Showavi::Showing());
}

}  // namespace
