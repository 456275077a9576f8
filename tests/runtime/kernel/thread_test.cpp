// Guest threads: suspended start, the start context, the end of a thread,
// pinning and user completions run by alertable waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "guest.h"
#include "guest_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"

namespace {

using namespace orun;

// Guest address where fake installs the test's thread body; passing the same address to
// CreateThread makes the new thread run that body.
constexpr uint32_t kEntry = 0x82500000;
// Upper bound for waits that are meant to succeed, so a lost signal fails the test and does not
// hang it.
constexpr uint32_t kLong = 10000;

class KernelThreadTest : public velra::test::GuestTest {
 protected:
  // Base classes outlive members, so the kernel is destroyed before the guest memory it was built
  // on.
  KernelState kernel{memory};
};

TEST_F(KernelThreadTest, SuspendedThreadRunsOnlyAfterResumeWithItsOwnStackAndContext) {
  std::atomic<bool> ran{false};
  PPCContext seen{};
  XThread* current = nullptr;
  uint32_t back_chain = 1, block_word = 1;
  // Runs on the guest thread. The plain locals it writes are read only after the wait on the
  // handle has succeeded, and that wait is what orders the writes before the reads.
  fake(kEntry, [&](PPCContext& ctx, uint8_t* base) {
    // The copy has to come first: r3 holds the start argument 0x1234 here and is overwritten below
    // with the exit code 0x5A5A.
    seen = ctx;
    current = XThread::GetCurrent();
    back_chain = guest::load_u32(base, static_cast<uint32_t>(ctx.r1));
    block_word = guest::load_u32(base, static_cast<uint32_t>(ctx.r13));
    ctx.r3 = 0x5A5A;
    ran = true;
  });

  uint32_t thread_id = 0;
  const uint32_t handle =
      kernel.CreateThread(0x3000, kEntry, 0x1234, XThread::kCreateSuspended, &thread_id);
  ASSERT_NE(handle, 0u);
  EXPECT_GE(handle, kHandleBase);
  EXPECT_NE(thread_id, 0u);
  ObjectRef<XThread> thread = kernel.LookupObject<XThread>(handle);
  ASSERT_TRUE(thread);

  // The short wait must run out, since a suspended thread neither runs its body nor signals its
  // handle.
  EXPECT_EQ(kernel.WaitForSingleObject(handle, 50), kStatusTimeout);
  EXPECT_FALSE(ran);
  uint32_t exit_code = 0;
  EXPECT_EQ(kernel.GetThreadExitCode(handle, &exit_code), kStatusSuccess);
  // Asking for the exit code of a thread that has not ended succeeds, but gives kStatusPending in
  // place of a code.
  EXPECT_EQ(exit_code, kStatusPending);

  // The result is the suspend count from before the call: 1 for this thread, 0 further down once
  // it has ended, and -1 for a handle that names no thread.
  EXPECT_EQ(kernel.ResumeThread(handle), 1);
  ASSERT_EQ(kernel.WaitForSingleObject(handle, kLong), kStatusSuccess);
  EXPECT_TRUE(ran);
  EXPECT_EQ(kernel.GetThreadExitCode(handle, &exit_code), kStatusSuccess);
  EXPECT_EQ(exit_code, 0x5A5Au);
  EXPECT_EQ(kernel.WaitForSingleObject(handle, 0), kStatusSuccess)
      << "an ended thread stays signalled";
  EXPECT_EQ(kernel.ResumeThread(handle), 0);
  EXPECT_EQ(kernel.ResumeThread(0xF8FFFFF0), -1);

  EXPECT_EQ(current, thread.get());
  EXPECT_EQ(thread->thread_id(), thread_id);
  EXPECT_EQ(thread->stack_size(), 0x3000u);
  EXPECT_GE(thread->stack_base(), kVirtualWindowBegin);
  // Widened to 64 bits so that a block near the top of the address range cannot wrap to a small
  // sum and pass.
  EXPECT_LE(uint64_t(thread->thread_block()) + XThread::kThreadBlockSize, kVirtualWindowEnd);
  EXPECT_EQ(seen.r3, 0x1234u);
  EXPECT_EQ(seen.r1, thread->stack_top() - XThread::kStackRedZone);
  EXPECT_EQ(seen.r13, thread->thread_block());
  EXPECT_EQ(back_chain, 0u);
  EXPECT_EQ(block_word, 0u);
  // The whole window is free again although the handle is still open and thread still holds a
  // reference, so the memory goes back at the thread's end and not with the object.
  EXPECT_EQ(kernel.virtual_heap().free_bytes(), kVirtualWindowEnd - kVirtualWindowBegin)
      << "the stack goes when the thread ends";

  // A thread that is never resumed ends, unrun, with the kernel.
  EXPECT_NE(kernel.CreateThread(0, kEntry, 0, XThread::kCreateSuspended), 0u);
}

TEST_F(KernelThreadTest, WaitOnThreadHandleReturnsWhenItEnds) {
  // Manual reset and not signalled: it holds the thread inside its body, so the time-out below
  // does not depend on scheduling.
  const uint32_t gate = kernel.CreateEventHandle(true, false);
  fake(kEntry, [&](PPCContext& ctx, uint8_t*) {
    // Turns the result of the inner wait into the exit code, so a gate that timed out shows as 1
    // and cannot pass for the normal end with 77.
    ctx.r3 = kernel.WaitForSingleObject(gate, kLong) == kStatusSuccess ? 77 : 1;
  });
  ObjectRef<XThread> thread = kernel.CreateThreadObject(0, kEntry, 0, 0);
  ASSERT_TRUE(thread);

  EXPECT_EQ(thread->Wait(30), kStatusTimeout);
  EXPECT_FALSE(thread->terminated());
  // A thread waiting to start counts as running as well.
  ASSERT_NE(kernel.CreateThread(0, kEntry, 0, XThread::kCreateSuspended), 0u);
  // One thread is blocked on the gate and the other still suspended, which makes two.
  EXPECT_EQ(kernel.RunningThreadCount(), 2u);
  // The first argument is the number of threads that may remain: with two left the call fails at
  // once, with one left it succeeds.
  EXPECT_FALSE(kernel.WaitForRunningThreads(1, std::chrono::milliseconds(0)));
  ASSERT_EQ(kernel.SetEvent(gate), kStatusSuccess);
  // The gate was set only just before, so the thread may still be running and this form has to
  // block until it ends.
  EXPECT_EQ(thread->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_TRUE(thread->terminated());
  EXPECT_EQ(thread->exit_code(), 77u);
  // Joined, it no longer counts, whether or not its host thread is gone yet.
  EXPECT_EQ(kernel.RunningThreadCount(), 1u);
  EXPECT_TRUE(kernel.WaitForRunningThreads(1, std::chrono::milliseconds(0)));
}

TEST_F(KernelThreadTest, PinningTakesHardwareThreadsZeroToFiveOnly) {
  const uint32_t handle = kernel.CreateThread(0, kEntry, 0, XThread::kCreateSuspended);
  ObjectRef<XThread> thread = kernel.LookupObject<XThread>(handle);
  ASSERT_TRUE(thread);
  // -1 means not pinned; the mask then has the six bits 0 to 5 set, 0x3F.
  EXPECT_EQ(thread->hardware_thread(), -1);
  EXPECT_EQ(thread->affinity_mask(), 0x3Fu);

  for (uint32_t hw = 0; hw <= 5; ++hw) {
    EXPECT_EQ(kernel.SetThreadAffinity(handle, hw), kStatusSuccess) << hw;
    EXPECT_EQ(thread->hardware_thread(), int32_t(hw));
    EXPECT_EQ(thread->affinity_mask(), 1u << hw);
  }
  // 6 is the first value past the range, 31 would still be a valid shift for a mask, and
  // 0xFFFFFFFF is -1 when read as signed. The pin stays at 5, the last value the loop above set.
  for (uint32_t hw : {6u, 31u, 0xFFFFFFFFu}) {
    EXPECT_EQ(kernel.SetThreadAffinity(handle, hw), kStatusInvalidParameter) << hw;
    EXPECT_EQ(thread->hardware_thread(), 5) << "a rejected pin changes nothing";
  }
  EXPECT_EQ(kernel.SetThreadAffinity(0xF8FFFFF0, 1), kStatusInvalidHandle);
}

TEST_F(KernelThreadTest, AlertableWaitsRunQueuedCompletionsAndReturn192) {
  // Auto reset, so the first wait on step uses the signal up and the second one really waits for
  // the second SetEvent.
  const uint32_t step = kernel.CreateEventHandle(false, false);
  const uint32_t go = kernel.CreateEventHandle(false, false);
  const uint32_t never = kernel.CreateEventHandle(false, false);
  std::atomic<int> completions{0};
  std::atomic<uint32_t> completion_thread{0};
  Status long_sleep = 0, plain_wait = 0, yield = 0, short_sleep = 0, alertable_wait = 0;
  int seen_after_plain_wait = -1;

  // Of the alertable calls, the long sleep, the zero sleep and the last wait each find a
  // completion. The 20 ms sleep finds the queue empty and runs its full length, because the third
  // completion is queued only after the second step.
  fake(kEntry, [&](PPCContext& ctx, uint8_t*) {
    long_sleep = kernel.Sleep(kLong, true);
    kernel.SetEvent(step);
    plain_wait = kernel.WaitForSingleObject(go, kLong, false);
    // The second completion was queued before go was set, so it is already pending here; the count
    // must still be 1.
    seen_after_plain_wait = completions;
    yield = kernel.Sleep(0, true);
    short_sleep = kernel.Sleep(20, true);
    kernel.SetEvent(step);
    alertable_wait = kernel.WaitForSingleObject(never, kLong, true);
  });
  auto completion = [&] {
    completion_thread = CurrentThreadId();
    ++completions;
  };

  const uint32_t handle = kernel.CreateThread(0, kEntry, 0, 0);
  ObjectRef<XThread> thread = kernel.LookupObject<XThread>(handle);
  ASSERT_TRUE(thread);
  // The thread may not have reached its sleep yet; queued before or during it, the completion must
  // end the sleep early.
  ASSERT_EQ(kernel.QueueUserCompletion(handle, completion), kStatusSuccess);
  ASSERT_EQ(kernel.WaitForSingleObject(step, kLong), kStatusSuccess);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completion_thread, thread->thread_id()) << "completions run on their thread";

  // Must come before SetEvent(go), or the plain wait could return with nothing pending and prove
  // nothing.
  ASSERT_EQ(thread->QueueUserCompletion(completion), kStatusSuccess);
  kernel.SetEvent(go);
  ASSERT_EQ(kernel.WaitForSingleObject(step, kLong), kStatusSuccess);
  ASSERT_EQ(thread->QueueUserCompletion(completion), kStatusSuccess);
  ASSERT_EQ(kernel.WaitForSingleObject(handle, kLong), kStatusSuccess);

  EXPECT_EQ(long_sleep, kStatusUserApc);
  EXPECT_EQ(plain_wait, kStatusSuccess);
  EXPECT_EQ(seen_after_plain_wait, 1) << "a wait that is not alertable runs no completion";
  EXPECT_EQ(yield, kStatusUserApc);
  EXPECT_EQ(short_sleep, kStatusSuccess);
  EXPECT_EQ(alertable_wait, kStatusUserApc);
  EXPECT_EQ(completions, 3);
  // The handle still resolves, but the thread has ended and could never run the completion, so the
  // queue refuses it.
  EXPECT_EQ(kernel.QueueUserCompletion(handle, completion), kStatusThreadIsTerminating);
}

}  // namespace
