// The guest clocks and the global critical region.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "orun/kernel/global_critical_region.h"
#include "orun/kernel/tick_count.h"

namespace {

using namespace orun;

TEST(KernelClockTest, TimeBaseIsNonZeroMonotonicAndAgreesWithTheMillisecondCount) {
  EXPECT_EQ(kGuestTimeBaseFrequency, 50'000'000u);
  uint64_t previous = QueryGuestTickCount();
  EXPECT_NE(previous, 0u);
  // Back-to-back reads may return the same count, so equal values pass and only a step back fails.
  for (int i = 0; i < 10000; ++i) {
    const uint64_t now = QueryGuestTickCount();
    ASSERT_GE(now, previous);
    previous = now;
  }

  const uint64_t ticks_before = QueryGuestTickCount();
  const uint32_t ms_before = GetTickCountMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const uint64_t ticks = QueryGuestTickCount() - ticks_before;
  const uint32_t ms = GetTickCountMs() - ms_before;
  EXPECT_GE(ms, 99u);
  // At 50,000,000 ticks a second, 100 ms is 5,000,000 ticks, which this turns back into 100.
  const double ticks_in_ms = double(ticks) * 1000.0 / double(kGuestTimeBaseFrequency);
  EXPECT_NEAR(ticks_in_ms, double(ms), 2.0);
}

TEST(KernelClockTest, AdvancingMovesBothClocksAheadTogether) {
  const uint64_t ticks_before = QueryGuestTickCount();
  const uint32_t ms_before = GetTickCountMs();
  AdvanceGuestClocks(90'000);
  const uint32_t ms = GetTickCountMs() - ms_before;
  const uint64_t ticks = QueryGuestTickCount() - ticks_before;
  EXPECT_GE(ms, 90'000u);
  // The bound is twice the step, so an advance applied twice fails here.
  EXPECT_LT(ms, 180'000u);
  // 90,000 ms is 90 s, or 4,500,000,000 ticks, more than 32 bits hold, hence the 64-bit product.
  EXPECT_GE(ticks, 90ull * kGuestTimeBaseFrequency);
  EXPECT_NEAR(double(ticks) * 1000.0 / double(kGuestTimeBaseFrequency), double(ms), 2.0);
}

TEST(KernelClockTest, GlobalCriticalRegionIsRecursiveAndExcludesOtherThreads) {
  std::atomic<bool> entered{false};
  EnterGlobalCriticalRegion();
  EnterGlobalCriticalRegion();
  std::thread other([&] {
    EnterGlobalCriticalRegion();
    entered = true;
    LeaveGlobalCriticalRegion();
  });
  // Two enters need two leaves: this one brings the depth down to one, so the other thread must
  // still wait.
  LeaveGlobalCriticalRegion();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered) << "still held once";
  // This leave must come before the join, because the other thread cannot end until it has entered
  // the region.
  LeaveGlobalCriticalRegion();
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
