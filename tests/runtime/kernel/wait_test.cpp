// Events and waits: auto and manual reset, time-outs, waits for several
// objects, signal-and-wait, and handles that name nothing waitable.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "guest_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"

namespace {

using namespace orun;
using Clock = std::chrono::steady_clock;

// Guest address shared by fake and CreateThread; each test puts its own thread body there.
constexpr uint32_t kEntry = 0x82500000;
// Milliseconds; long enough for any wait that should succeed, yet it still ends a test whose
// signal was lost.
constexpr uint32_t kLong = 10000;

class KernelWaitTest : public velra::test::GuestTest {
 protected:
  // Starts count guest threads that each announce, in the same step as they
  // start to wait for event, that they wait (ready events), and count their
  // releases. Returns once all of them wait.
  std::vector<uint32_t> StartWaiters(uint32_t event, int count) {
    std::vector<uint32_t> ready, threads;
    // One event for each thread, so the wait for all below proves that every single waiter has
    // arrived, not just that some signal came.
    for (int i = 0; i < count; ++i) ready.push_back(kernel.CreateEventHandle(false, false));
    // Captures event and ready by value because the threads are still blocked in this body after
    // StartWaiters has returned and its locals are gone.
    fake(kEntry, [this, event, ready](PPCContext& ctx, uint8_t*) {
      // r3 carries the start argument, here the thread's index. Signalling and starting to wait
      // are one step, so once ready[i] is seen set, thread i can be reached even by a signal that
      // nothing stores.
      const Status status = kernel.SignalAndWait(ready[ctx.r3], event, kLong, false);
      // Counted before the thread ends, so the total is final once the waits on the thread handles
      // have succeeded.
      if (status == kStatusSuccess) ++released;
      ctx.r3 = status;
    });
    for (int i = 0; i < count; ++i) threads.push_back(kernel.CreateThread(0, kEntry, i, 0));
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(kernel.WaitForMultipleObjects(ready, true, kLong), kStatusSuccess);
    return threads;
  }

  // Waits until released reaches count (bounded), then a little longer so
  // that any extra release would show.
  int ReleasedAfterSettling(int count) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLong);
    while (released < count && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reaching count only shows that enough waiters were released; the pause gives a wrongly
    // released one time to add itself, so the result would exceed count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return released;
  }

  KernelState kernel{memory};
  // Atomic because the waiters add to it on their own threads while the test polls it.
  std::atomic<int> released{0};
};

TEST_F(KernelWaitTest, AutoResetEventReleasesOneWaiterPerSetAndIsUsedUp) {
  const uint32_t event = kernel.CreateEventHandle(false, false);
  const std::vector<uint32_t> threads = StartWaiters(event, 2);

  // Starts at -1, which is neither of the states 0 and 1, so a value that was never written would
  // show.
  int32_t previous = -1;
  ASSERT_EQ(kernel.SetEvent(event, &previous), kStatusSuccess);
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(ReleasedAfterSettling(1), 1);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusTimeout) << "the release used the set up";

  ASSERT_EQ(kernel.SetEvent(event), kStatusSuccess);
  EXPECT_EQ(ReleasedAfterSettling(2), 2);
  EXPECT_EQ(kernel.WaitForMultipleObjects(threads, true, kLong), kStatusSuccess);

  // Without waiters a set stays for exactly one wait.
  kernel.SetEvent(event);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusSuccess);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusTimeout);
}

TEST_F(KernelWaitTest, TwoSetsInARowReleaseTwoWaiters) {
  const uint32_t event = kernel.CreateEventHandle(false, false);
  const std::vector<uint32_t> threads = StartWaiters(event, 2);
  kernel.SetEvent(event);
  // Set again without a pause, perhaps before the first released waiter has run. If the first set
  // only left the event signalled, the second would change nothing and one waiter would time out.
  kernel.SetEvent(event);
  EXPECT_EQ(kernel.WaitForMultipleObjects(threads, true, kLong), kStatusSuccess);
  EXPECT_EQ(released, 2);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusTimeout);
}

TEST_F(KernelWaitTest, ManualResetEventReleasesEveryWaiterAndStaysSignalledUntilReset) {
  const uint32_t event = kernel.CreateEventHandle(true, false);
  const std::vector<uint32_t> threads = StartWaiters(event, 3);
  kernel.SetEvent(event);
  EXPECT_EQ(kernel.WaitForMultipleObjects(threads, true, kLong), kStatusSuccess);
  EXPECT_EQ(released, 3);
  // Asked twice, since a single success would also fit an auto-reset event; the first wait must
  // not clear it.
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusSuccess);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusSuccess);

  int32_t previous = -1;
  EXPECT_EQ(kernel.ResetEvent(event, &previous), kStatusSuccess);
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), kStatusTimeout);

  // Created signalled, of either kind.
  EXPECT_EQ(kernel.WaitForSingleObject(kernel.CreateEventHandle(true, true), 0), kStatusSuccess);
  // An initial signal counts like a set: the first wait takes it and the second finds nothing.
  const uint32_t auto_event = kernel.CreateEventHandle(false, true);
  EXPECT_EQ(kernel.WaitForSingleObject(auto_event, 0), kStatusSuccess);
  EXPECT_EQ(kernel.WaitForSingleObject(auto_event, 0), kStatusTimeout);
}

TEST_F(KernelWaitTest, TimeOutsRunTheirLengthAndAnInfiniteWaitTakesALaterSignal) {
  const uint32_t event = kernel.CreateEventHandle(false, false);
  for (uint32_t timeout : {0u, 15u, 60u}) {
    const auto start = Clock::now();
    EXPECT_EQ(kernel.WaitForSingleObject(event, timeout), kStatusTimeout) << timeout;
    const auto elapsed = Clock::now() - start;
    // A wait may not return early, and on a busy host it may return late, so the upper bound is
    // loose: 15 ms must land between 15 and 2015 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(timeout)) << timeout;
    EXPECT_LT(elapsed, std::chrono::milliseconds(timeout + 2000)) << timeout;
  }

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kernel.SetEvent(event);
  });
  const auto start = Clock::now();
  EXPECT_EQ(kernel.WaitForSingleObject(event, kInfiniteTimeout), kStatusSuccess);
  // Less than the setter's 50 ms, because its sleep may begin before start is read, which shortens
  // the measured time.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  setter.join();
}

TEST_F(KernelWaitTest, WaitForAnyGivesTheLowestIndexAndWaitForAllTakesNothingUntilAll) {
  const std::array<uint32_t, 3> events = {kernel.CreateEventHandle(false, false),
                                          kernel.CreateEventHandle(false, false),
                                          kernel.CreateEventHandle(false, false)};
  kernel.SetEvent(events[2]);
  // The result of a wait for any is the index itself, so with only events[2] set it is 2.
  EXPECT_EQ(kernel.WaitForMultipleObjects(events, false, 0), 2u);

  kernel.SetEvent(events[0]);
  kernel.SetEvent(events[2]);
  // Events 0 and 2 are both set. The wait reports and uses up the lower one, and events[2] stays
  // set for the wait for all further down.
  EXPECT_EQ(kernel.WaitForMultipleObjects(events, false, 0), 0u);
  EXPECT_EQ(kernel.WaitForSingleObject(events[0], 0), kStatusTimeout) << "only index 0 was used";
  kernel.SetEvent(events[0]);

  // Events 0 and 2 are set and 1 is not. Had this wait taken the two it could get, setting
  // events[1] would not be enough for the next wait to succeed.
  EXPECT_EQ(kernel.WaitForMultipleObjects(events, true, 20), kStatusTimeout);
  kernel.SetEvent(events[1]);
  EXPECT_EQ(kernel.WaitForMultipleObjects(events, true, 0), kStatusSuccess)
      << "the timed-out wait for all used up nothing";
  EXPECT_EQ(kernel.WaitForMultipleObjects(events, false, 0), kStatusTimeout) << "all were used";
}

TEST_F(KernelWaitTest, BlockedWaitForAllEndsOnTheLastSignal) {
  const uint32_t auto_event = kernel.CreateEventHandle(false, false);
  const uint32_t manual_event = kernel.CreateEventHandle(true, false);
  fake(kEntry, [&](PPCContext& ctx, uint8_t*) {
    const std::array<uint32_t, 2> both = {auto_event, manual_event};
    ctx.r3 = kernel.WaitForMultipleObjects(both, true, kLong);
  });
  const uint32_t thread = kernel.CreateThread(0, kEntry, 0, 0);
  // It does not matter whether the thread waits already: an auto-reset event keeps its set until a
  // wait takes it, and one of two events must not end a wait for all.
  kernel.SetEvent(auto_event);
  EXPECT_EQ(kernel.WaitForSingleObject(thread, 30), kStatusTimeout);
  kernel.SetEvent(manual_event);
  ASSERT_EQ(kernel.WaitForSingleObject(thread, kLong), kStatusSuccess);
  // Starts at a value other than success, so a failed query cannot pass for a good result.
  uint32_t result = 1;
  kernel.GetThreadExitCode(thread, &result);
  EXPECT_EQ(result, kStatusSuccess);
  // The finished wait for all treats each event by its kind: the auto-reset one is used up, the
  // manual-reset one stays set.
  EXPECT_EQ(kernel.WaitForSingleObject(auto_event, 0), kStatusTimeout);
  EXPECT_EQ(kernel.WaitForSingleObject(manual_event, 0), kStatusSuccess);
}

// The worker handshake: the worker signals "done" and waits for "start" in one
// step; the main side pulses "start", which releases only threads that already
// wait. A signal-and-wait that let the main side in between would lose a pulse.
TEST_F(KernelWaitTest, SignalAndWaitCannotMissAPulseThatFollowsItsSignal) {
  constexpr int kRounds = 50;
  const uint32_t done = kernel.CreateEventHandle(false, false);
  // Manual reset, and never left set: the pulse releases whoever waits at that moment and clears
  // the event again.
  const uint32_t start = kernel.CreateEventHandle(true, false);
  std::atomic<int> rounds{0};
  fake(kEntry, [&](PPCContext& ctx, uint8_t*) {
    for (int i = 0; i < kRounds; ++i) {
      // On a time-out the loop ends early, so rounds stays below kRounds and the main side's next
      // wait for done fails too.
      if (kernel.SignalAndWait(done, start, kLong, false) != kStatusSuccess) break;
      ++rounds;
    }
  });
  const uint32_t thread = kernel.CreateThread(0, kEntry, 0, 0);
  for (int i = 0; i < kRounds; ++i) {
    // Success here implies that the worker already waits for start, which is what allows the pulse
    // to follow at once.
    ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), kStatusSuccess) << i;
    ASSERT_EQ(kernel.PulseEvent(start), kStatusSuccess);
  }
  ASSERT_EQ(kernel.WaitForSingleObject(thread, kLong), kStatusSuccess);
  EXPECT_EQ(rounds, kRounds);
  EXPECT_EQ(kernel.WaitForSingleObject(start, 0), kStatusTimeout) << "a pulse leaves it cleared";
}

TEST_F(KernelWaitTest, BadHandlesAndCountsFailWithoutWaiting) {
  const uint32_t event = kernel.CreateEventHandle(false, false);
  const uint32_t other = kernel.CreateEventHandle(false, false);
  // A valid handle to an object that cannot be waited for; it separates a type mismatch from an
  // invalid handle.
  const uint32_t fiber = kernel.CreateFiber(0, kEntry, 0);
  const uint32_t thread = kernel.CreateThread(0, kEntry, 0, XThread::kCreateSuspended);
  EXPECT_NE(event, 0u);
  EXPECT_NE(event, other);
  for (uint32_t handle : {event, other, fiber, thread}) {
    EXPECT_GE(handle, kHandleBase);
    EXPECT_EQ(handle % 4, 0u);
  }

  // Created signalled, so if the closed handle still resolved, the waits on it below would succeed
  // at once and not fail.
  const uint32_t closed = kernel.CreateEventHandle(true, true);
  EXPECT_EQ(kernel.CloseHandle(closed), kStatusSuccess);
  EXPECT_EQ(kernel.CloseHandle(closed), kStatusInvalidHandle);
  EXPECT_EQ(kernel.CloseHandle(0x12345678), kStatusInvalidHandle);

  struct Case {
    std::vector<uint32_t> handles;
    Status expected;
  };
  // One bad handle fails the whole call even beside a good one, a fiber is refused by type, and
  // the count has to lie between 1 and kMaxWaitObjects. The infinite time-out used with these
  // cases means that a call which did start to wait would hang the test.
  const Case cases[] = {
      {{closed}, kStatusInvalidHandle},
      {{event, 0}, kStatusInvalidHandle},
      {{fiber}, kStatusObjectTypeMismatch},
      {{}, kStatusInvalidParameter},
      {std::vector<uint32_t>(kMaxWaitObjects + 1, event), kStatusInvalidParameter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kernel.WaitForMultipleObjects(c.handles, false, kInfiniteTimeout), c.expected)
        << c.handles.size();
  }
  // A thread can be waited for but not signalled. SignalAndWait reports this as a type mismatch,
  // while SetEvent on the same handle gives an invalid handle.
  EXPECT_EQ(kernel.SignalAndWait(thread, event, kInfiniteTimeout, false),
            kStatusObjectTypeMismatch);
  EXPECT_EQ(kernel.SignalAndWait(closed, event, kInfiniteTimeout, false), kStatusInvalidHandle);
  EXPECT_EQ(kernel.SignalAndWait(event, closed, kInfiniteTimeout, false), kStatusInvalidHandle);
  EXPECT_EQ(kernel.SetEvent(thread), kStatusInvalidHandle);
  EXPECT_EQ(kernel.ResetEvent(closed), kStatusInvalidHandle);
}

}  // namespace
