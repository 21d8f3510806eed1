#include "platform/ui/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace ui {
namespace {

class WaitingTest : public ::testing::Test {
 protected:
  void TearDown() override { SetWaitPump(nullptr); }
};

// The waiting thread pumps while the work runs elsewhere, and only until it ends.
TEST_F(WaitingTest, ThePumpRunsWhileTheWorkRunsOnAnotherThread) {
  std::atomic<int> pumps{0};
  SetWaitPump([&] {
    ++pumps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  int pumpsWhenDone = -1;
  WhileWaiting([&] {
    worker = std::this_thread::get_id();
    // The work ends only once the caller has pumped meanwhile (or gives up after a long while).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pumps.load() < 3 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    pumpsWhenDone = pumps.load();
  });
  EXPECT_NE(worker, caller);
  EXPECT_GE(pumpsWhenDone, 3);
  EXPECT_LE(pumps.load(), pumpsWhenDone + 1);
}

// What the work throws reaches the caller as it would without a pump.
TEST_F(WaitingTest, TheWorksFailureComesBackToTheCaller) {
  SetWaitPump([] { std::this_thread::yield(); });
  EXPECT_THROW(WhileWaiting([] { throw std::runtime_error("servidor fora"); }), std::runtime_error);
}

// Without a pump, and for a wait started from inside a pump, the work runs inline.
TEST_F(WaitingTest, WithoutAPumpOrInsideOneTheWorkRunsInline) {
  const auto caller = std::this_thread::get_id();
  std::thread::id ran;
  WhileWaiting([&] { ran = std::this_thread::get_id(); });
  EXPECT_EQ(ran, caller);

  std::thread::id inner;
  bool nested = false;
  SetWaitPump([&] {
    if (nested) return;
    nested = true;
    const auto pumping = std::this_thread::get_id();
    WhileWaiting([&] { inner = std::this_thread::get_id(); });
    EXPECT_EQ(inner, pumping);
  });
  WhileWaiting([&] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  EXPECT_TRUE(nested);
}

}  // namespace
}  // namespace ui
