// The system library's thread, wait, memory and time services and the
// kernel exports called by name.
#include <atomic>
#include <chrono>
#include <thread>

#include "game_test.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_exports.h"
#include "platform/kernel/library_calls.h"

namespace {

using namespace velra::platform::kernel;

// Checks threads, events, waits, locks, memory and time through the register context. Guest
// threads run a host function that fake() places at kEntry; what it leaves in r3 becomes the exit
// code, which several tests use to carry results out of the thread. Plain host threads take a
// PPCContext of their own, because registers belong to one thread. A test waits for its threads to
// end before its locals go, since the functions they run refer to them.
constexpr uint32_t kEntry = 0x82500000;
constexpr uint32_t kScratch = 0x83100000;
// Waits report failure as 32 one bits with the upper half of r3 clear. Suspend and resume return a
// sign-extended -1 instead, so those checks compare with all 64 bits set.
constexpr uint64_t kFailed = 0xFFFFFFFFu;

class KernelRoutinesTest : public velra::test::GameTest {
 protected:
  // An automatic event (manual false) is used up by the wait it satisfies; a manual one stays
  // signalled until it is reset.
  uint32_t create_event(bool manual, bool signalled) {
    ctx.r3 = 0, ctx.r4 = manual, ctx.r5 = signalled, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint64_t wait(uint32_t handle, uint32_t ms) {
    ctx.r3 = handle, ctx.r4 = ms;
    sub_82782C58(ctx, base);
    return ctx.r3;
  }
  // Leaves the answer in ctx.r3 unchecked, so a test can look at it and can close a handle twice
  // on purpose.
  void close(uint32_t handle) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
  }
};

TEST_F(KernelRoutinesTest, ThreadIsCreatedSuspendedPinnedAndResumed) {
  std::atomic<uint32_t> seen{0};
  fake(kEntry, [&](PPCContext& c, uint8_t*) {
    seen = static_cast<uint32_t>(c.r3);
    c.r3 = 7;
  });
  // r7 = 4 creates the thread suspended, which lets the test inspect and adjust it before its
  // function runs. r6 is the argument the function finds in r3, and r8 receives the thread id.
  ctx.r3 = 0, ctx.r4 = 0x3000, ctx.r5 = kEntry, ctx.r6 = 0x1234, ctx.r7 = 4, ctx.r8 = kScratch;
  sub_82782608(ctx, base);
  const auto thread = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(thread, 0u);
  EXPECT_NE(u32(kScratch), 0u) << "thread id";

  ctx.r3 = thread, ctx.r4 = kScratch + 8;
  // An exit code of 259 means that the thread has not ended; the 7 its function returns replaces
  // it later.
  sub_82782A00(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kScratch + 8), 259u) << "still active";
  EXPECT_EQ(wait(thread, 0), kWaitTimeout);

  // Hardware threads run from 0 to 5. This routine returns its status directly in r3, while the
  // priority call below answers 0 and sets the last error.
  ctx.r3 = thread, ctx.r4 = 6;
  sub_82782AA8(ctx, base);
  EXPECT_EQ(ctx.r3, orun::kStatusInvalidParameter) << "hardware thread 6 does not exist";
  ctx.r3 = thread, ctx.r4 = 5;
  sub_82782AA8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(Kernel().LookupObject<orun::XThread>(thread)->hardware_thread(), 5);

  ctx.r3 = thread, ctx.r4 = static_cast<uint64_t>(-1);
  sub_82782850(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(RecordedThreadPriority(thread), -1);
  ctx.r3 = thread, ctx.r4 = 16;
  sub_82782850(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  ctx.r3 = thread, ctx.r4 = 1;
  sub_82782950(ctx, base);
  EXPECT_TRUE(RecordedPriorityBoostDisabled(thread));

  // Still 0: none of the calls so far has let the thread run.
  EXPECT_EQ(seen, 0u);
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "previous suspend count";
  EXPECT_EQ(wait(thread, 10000), 0u);
  EXPECT_EQ(seen, 0x1234u);
  ctx.r3 = thread, ctx.r4 = kScratch + 8;
  sub_82782A00(ctx, base);
  EXPECT_EQ(u32(kScratch + 8), 7u);
  close(thread);
  EXPECT_EQ(ctx.r3, 1u);
  // The handle is gone after the first close, so both a second close and a resume through it must
  // fail.
  close(thread);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidHandle);
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
  EXPECT_EQ(ctx.r3, static_cast<uint64_t>(-1));
}

TEST_F(KernelRoutinesTest, AThreadSuspendsItselfUntilResumedButNoOtherThread) {
  // Starts at -2, which is neither the 0 of a suspension that worked nor the -1 of a refused one.
  std::atomic<int> suspended_answer{-2};
  fake(kEntry, [&](PPCContext& c, uint8_t* b) {
    c.r3 = guest::load_u32(b, kScratch + 16);  // its own handle
    SuspendThread(c, b);
    suspended_answer = static_cast<int>(static_cast<int32_t>(c.r3));
    c.r3 = 0;
  });
  // Created suspended because the function reads its own handle from guest memory, and that word
  // can be filled in only after creation has returned the handle.
  ctx.r3 = 0, ctx.r4 = 0x3000, ctx.r5 = kEntry, ctx.r6 = 0, ctx.r7 = 4, ctx.r8 = 0;
  sub_82782608(ctx, base);
  const auto thread = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(thread, 0u);
  put_u32(kScratch + 16, thread);

  // Another thread's suspension is refused and leaves it running.
  ctx.r3 = thread;
  SuspendThread(ctx, base);
  EXPECT_EQ(ctx.r3, static_cast<uint64_t>(-1));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);

  ctx.r3 = thread;
  sub_82782FB0(ctx, base);  // the creation's suspension ends
  EXPECT_EQ(ctx.r3, 1u);
  // Once it has suspended itself a resume answers 1 and lets it run on.
  uint64_t previous = 0;
  // A resume may come before the thread has suspended itself; it then answers 0, has no effect and
  // must be repeated. The loop allows 1000 tries 5 ms apart, about five seconds.
  for (int i = 0; i < 1000 && previous != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ctx.r3 = thread;
    sub_82782FB0(ctx, base);
    previous = ctx.r3;
    EXPECT_TRUE(previous == 0 || previous == 1) << previous;
  }
  EXPECT_EQ(previous, 1u);
  EXPECT_EQ(wait(thread, 10000), 0u);
  // The suspension returned the previous count, 0, once the thread ran on.
  EXPECT_EQ(suspended_answer, 0);
  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "an ended thread is not suspended";
  close(thread);
}

TEST_F(KernelRoutinesTest, EventsAndWaits) {
  const uint32_t manual = create_event(true, false);
  const uint32_t automatic = create_event(false, true);
  ASSERT_NE(manual, 0u);
  EXPECT_EQ(wait(manual, 0), kWaitTimeout);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait(manual, 30), kWaitTimeout);
  // A little less than 30 ms is accepted, to allow for the resolution of the host's timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
  EXPECT_EQ(wait(automatic, 0), 0u);
  EXPECT_EQ(wait(automatic, 0), kWaitTimeout) << "an auto-reset event is used up";

  ctx.r3 = manual;
  sub_82782C60(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(wait(manual, 0), 0u);
  EXPECT_EQ(wait(manual, 0), 0u);

  // Wait for any / all over a guest handle array.
  put_u32(kScratch, automatic);
  put_u32(kScratch + 4, manual);
  ctx.r3 = 2, ctx.r4 = kScratch, ctx.r5 = 0, ctx.r6 = 0;
  sub_82782ED0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "index of the signalled one";
  ctx.r3 = 2, ctx.r4 = kScratch, ctx.r5 = 1, ctx.r6 = 0;
  sub_82782ED0(ctx, base);
  EXPECT_EQ(ctx.r3, kWaitTimeout);
  // A count of 0 is an error, not a wait that is satisfied at once.
  ctx.r3 = 0, ctx.r4 = kScratch, ctx.r5 = 1, ctx.r6 = 0;
  sub_82782ED0(ctx, base);
  EXPECT_EQ(ctx.r3, kFailed);
  EXPECT_EQ(last_error(), kErrorInvalidParameter);

  // Signal one and wait for the other.
  ctx.r3 = automatic, ctx.r4 = manual, ctx.r5 = 0, ctx.r6 = 0;
  sub_82782DB0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(wait(automatic, 0), 0u);

  ctx.r3 = manual;
  sub_82782F78(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(wait(manual, 0), kWaitTimeout);
  // This value belongs to no open handle. Setting it answers 0, waiting on it answers kFailed.
  ctx.r3 = 0xF8FFFFF0;
  sub_82782C60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidHandle);
  EXPECT_EQ(wait(0xF8FFFFF0, 0), kFailed);
  close(manual);
  close(automatic);
}

TEST_F(KernelRoutinesTest, AlertableSleepRunsQueuedCompletions) {
  fake(
      kEntry, +[](PPCContext& c, uint8_t* b) {
        // The 50 ms sleep is not alertable and returns 0. The ten-second one is alertable and
        // returns 192 when a completion runs. Both answers are packed into the exit code: (192 <<
        // 8) | 0.
        c.r3 = 50, c.r4 = 0;
        sub_82783290(c, b);
        const uint64_t plain = c.r3;
        c.r3 = 10000, c.r4 = 1;
        sub_82783290(c, b);
        c.r3 = (c.r3 << 8) | plain;
      });
  ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = kEntry, ctx.r6 = 0, ctx.r7 = 0, ctx.r8 = 0;
  sub_82782608(ctx, base);
  const auto thread = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(thread, 0u);
  std::atomic<bool> ran{false};
  // Gives the thread time to get through the short sleep into the long one, so that the completion
  // has to wake a sleeping thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Kernel().QueueUserCompletion(thread, [&] { ran = true; }), orun::kStatusSuccess);
  EXPECT_EQ(wait(thread, 10000), 0u);
  uint32_t code = 0;
  Kernel().GetThreadExitCode(thread, &code);
  EXPECT_EQ(code, (192u << 8) | 0u);
  EXPECT_TRUE(ran);
  close(thread);
}

// A completion queued before the thread's signal-and-wait calls: the call
// that is not alertable times out and leaves it; the alertable one runs it
// and returns at once with 192.
TEST_F(KernelRoutinesTest, SignalAndWaitRunsCompletionsOnlyWhenAlertable) {
  // The thread first waits on go, which is set after the completion has been queued. Nothing ever
  // sets never, so a wait on it can end just by timeout or by a completion.
  const uint32_t go = create_event(false, false), signal = create_event(false, false);
  const uint32_t never = create_event(true, false);
  fake(kEntry, [=](PPCContext& c, uint8_t* b) {
    c.r3 = go, c.r4 = 0xFFFFFFFF;
    sub_82782C58(c, b);
    c.r3 = signal, c.r4 = never, c.r5 = 0, c.r6 = 0;
    sub_82782DB0(c, b);
    const uint64_t plain = c.r3;
    c.r3 = signal, c.r4 = never, c.r5 = 5000, c.r6 = 1;
    sub_82782DB0(c, b);
    // The timeout code 0x102 needs more than eight bits, hence the shift by 16 here.
    c.r3 = (c.r3 << 16) | plain;
  });
  ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = kEntry, ctx.r6 = 0, ctx.r7 = 0, ctx.r8 = 0;
  sub_82782608(ctx, base);
  const auto thread = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(thread, 0u);
  std::atomic<bool> ran{false};
  EXPECT_EQ(Kernel().QueueUserCompletion(thread, [&] { ran = true; }), orun::kStatusSuccess);
  ctx.r3 = go;
  sub_82782C60(ctx, base);
  EXPECT_EQ(wait(thread, 10000), 0u);
  uint32_t code = 0;
  Kernel().GetThreadExitCode(thread, &code);
  EXPECT_EQ(code, (192u << 16) | 0x102u);
  EXPECT_TRUE(ran);
  for (uint32_t handle : {thread, go, signal, never}) close(handle);
}

TEST_F(KernelRoutinesTest, CriticalSectionExportsAreRecursiveForTheOwner) {
  constexpr uint32_t kSection = kScratch + 0x100;
  ctx.r3 = kSection;
  RtlInitializeCriticalSection(ctx, base);
  // A lock count of -1 means free. Each enter adds one, so two by the same thread give 1, with a
  // recursion count of 2 and the owner's id at +24.
  EXPECT_EQ(static_cast<int32_t>(u32(kSection + 16)), -1);
  for (int i = 0; i < 2; ++i) {
    ctx.r3 = kSection;
    RtlEnterCriticalSection(ctx, base);
  }
  EXPECT_EQ(u32(kSection + 20), 2u) << "recursion count";
  const uint32_t me = u32(kSection + 24);
  std::atomic<bool> entered{false}, refused{false};
  std::thread other([&] {
    PPCContext c{};
    // A leave by a thread that does not own the section is refused and
    // leaves the record as it was.
    c.r3 = kSection;
    RtlLeaveCriticalSection(c, base);
    EXPECT_EQ(u32(kSection + 16), 1u) << "lock count";
    EXPECT_EQ(u32(kSection + 20), 2u) << "recursion count";
    EXPECT_EQ(u32(kSection + 24), me) << "owner";
    // Set after the checks of the record, because the owner starts to leave once it sees this flag
    // and the counts would change under them.
    refused = true;
    c.r3 = kSection;
    RtlEnterCriticalSection(c, base);
    entered = true;
    c.r3 = kSection;
    RtlLeaveCriticalSection(c, base);
  });
  // The owner keeps the section until the other thread has checked its
  // refused leave, however late that thread gets to run.
  while (!refused) std::this_thread::yield();
  // Gives the other thread time to reach its enter, which must block while the section is held.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered);
  // There must be as many leaves as enters: after the first one the recursion count is still 1 and
  // the other thread stays out.
  for (int i = 0; i < 2; ++i) {
    ctx.r3 = kSection;
    RtlLeaveCriticalSection(ctx, base);
  }
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(logged("kernel", "does not own"));
  EXPECT_EQ(static_cast<int32_t>(u32(kSection + 16)), -1) << "free";
  EXPECT_EQ(u32(kSection + 24), 0u) << "no owner";
}

TEST_F(KernelRoutinesTest, GuestDispatcherRecordsPollAndSet) {
  constexpr uint32_t kEvent = kScratch + 0x200, kTimeout = kScratch + 0x300;
  put_u8(kEvent, 1);  // synchronization (auto-reset) event, not signalled
  put_u64(kTimeout, 0);
  // r7 points to a timeout of 0, so the call tests the record and returns at once. For a
  // synchronization event a successful poll also takes the signal.
  auto poll = [&] {
    ctx.r3 = kEvent, ctx.r4 = 3, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = kTimeout;
    KeWaitForSingleObject(ctx, base);
    return ctx.r3;
  };
  EXPECT_EQ(poll(), orun::kStatusTimeout);
  ctx.r3 = kEvent, ctx.r4 = 0, ctx.r5 = 0;
  KeSetEvent(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "previous state";
  EXPECT_EQ(poll(), 0u);
  EXPECT_EQ(poll(), orun::kStatusTimeout) << "the synchronization event was taken";

  put_u8(kEvent, 0);  // notification event stays signalled
  ctx.r3 = kEvent;
  KeSetEvent(ctx, base);
  EXPECT_EQ(poll(), 0u);
  EXPECT_EQ(poll(), 0u);

  // A wait without end is released by a set from another thread.
  put_u8(kEvent, 1);
  // The notification event left its signal state at +4 set. Without this the wait below would
  // return before the other thread's set.
  put_u32(kEvent + 4, 0);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PPCContext c{};
    c.r3 = kEvent;
    KeSetEvent(c, base);
  });
  // No timeout address means a wait without end, so the test depends on the set to go on.
  ctx.r3 = kEvent, ctx.r7 = 0;
  KeWaitForSingleObject(ctx, base);
  setter.join();
  EXPECT_EQ(ctx.r3, 0u);

  put_u8(kEvent, 6);  // not an event
  EXPECT_EQ(poll(), orun::kStatusInvalidParameter);
}

TEST_F(KernelRoutinesTest, SpinLockAndInterruptLevel) {
  constexpr uint32_t kLock = 0x83DC4ECC;
  // Raising returns the level that was in force before, which the later lowering hands back.
  KeRaiseIrqlToDpcLevel(ctx, base);
  const uint64_t old_level = ctx.r3;
  EXPECT_EQ(old_level, 0u);
  ctx.r3 = kLock;
  KeAcquireSpinLockAtRaisedIrql(ctx, base);
  EXPECT_NE(u32(kLock), 0u);
  std::atomic<bool> taken{false};
  // The second thread has to spin until the release below. It can be joined only after that, or
  // both threads would wait for each other.
  std::thread other([&] {
    PPCContext c{};
    c.r3 = kLock;
    KeAcquireSpinLockAtRaisedIrql(c, base);
    taken = true;
    c.r3 = kLock;
    KeReleaseSpinLockFromRaisedIrql(c, base);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken);
  ctx.r3 = kLock;
  KeReleaseSpinLockFromRaisedIrql(ctx, base);
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(u32(kLock), 0u);
  ctx.r3 = old_level;
  KfLowerIrql(ctx, base);
  // Raising once more answers with the level before it, which shows that the lowering took effect;
  // the lowering after it leaves this thread at 0 again.
  KeRaiseIrqlToDpcLevel(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = 0;
  KfLowerIrql(ctx, base);
}

TEST_F(KernelRoutinesTest, VirtualAndPhysicalMemory) {
  // 0x5000 bytes, committed (0x1000), readable and writable (4), at an address the routine
  // chooses. The checks that follow use the second page to show that an address inside the region
  // works too.
  ctx.r3 = 0, ctx.r4 = 0x5000, ctx.r5 = 0x1000, ctx.r6 = 4;
  sub_82782168(ctx, base);
  const auto virt = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(virt, 0u);
  EXPECT_EQ(virt % 0x1000, 0u);
  ctx.r3 = virt + 0x1000;
  sub_82782570(ctx, base);
  EXPECT_EQ(ctx.r3, 4u);
  ctx.r3 = virt + 0x1000, ctx.r4 = 0x1000, ctx.r5 = 2;
  sub_82782550(ctx, base);
  ctx.r3 = virt + 0x1000;
  sub_82782570(ctx, base);
  EXPECT_EQ(ctx.r3, 2u) << "protection reads back";
  ctx.r3 = virt, ctx.r4 = 0, ctx.r5 = 2;
  sub_82782550(ctx, base);
  ctx.r3 = virt;
  sub_82782570(ctx, base);
  EXPECT_EQ(ctx.r3, 4u) << "size 0 changes nothing";
  // A release (0x8000) takes the start address with a size of 0. Doing it twice fails because the
  // region is gone.
  ctx.r3 = virt, ctx.r4 = 0, ctx.r5 = 0x8000;
  sub_82784840(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = virt, ctx.r4 = 0, ctx.r5 = 0x8000;
  sub_82784840(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidAddress);

  // Physical: alignment and the highest-address limit; blocks never overlap.
  uint32_t previous_end = 0, previous = 0;
  for (uint32_t alignment : {0x1000u, 0x10000u}) {
    ctx.r3 = 0x3000, ctx.r4 = 0x0FFFFFFF, ctx.r5 = alignment, ctx.r6 = 0x404;
    sub_827824C8(ctx, base);
    const auto block = static_cast<uint32_t>(ctx.r3);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(block % alignment, 0u);
    // Physical blocks appear from 0xA0000000 up. Taking that off gives the physical address, and
    // the end of the block must not pass the limit of 0x0FFFFFFF.
    EXPECT_LE(block + 0x3000 - 0xA0000000u, 0x10000000u);
    if (previous) {
      // Two ranges are apart when one begins at or after the end of the other; either order is
      // accepted.
      EXPECT_TRUE(block >= previous_end || block + 0x3000 <= previous);
    }
    previous = block, previous_end = block + 0x3000;
  }
  ctx.r3 = previous;
  sub_82782560(ctx, base);
  // One megabyte cannot lie below 0x1000, so the answer is 0 rather than a block beyond the limit.
  ctx.r3 = 0x100000, ctx.r4 = 0x0FFF, ctx.r5 = 0, ctx.r6 = 4;
  sub_827824C8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no block fits below the limit";

  // Attributed allocation: heap and physical, zeroed on request. A block of
  // the same size written over and released first hands its bytes back.
  ctx.r3 = 100, ctx.r4 = 0x24800000;
  sub_827855A0(ctx, base);
  const auto used_block = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(used_block, 0u);
  for (uint32_t i = 0; i < 100; i += 4) put_u32(used_block + i, 0xA5A5A5A5);
  ctx.r3 = used_block, ctx.r4 = 0x24800000;
  sub_82785638(ctx, base);
  // Bit 30 asks for zeroed memory. Getting the same block back, still full of the pattern unless
  // it was cleared, makes the zero check meaningful.
  ctx.r3 = 100, ctx.r4 = 0x24800000 | (1u << 30);
  sub_827855A0(ctx, base);
  const auto heap_block = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(heap_block, 0u);
  EXPECT_EQ(heap_block, used_block) << "the released block is taken again";
  EXPECT_EQ(heap_block % 16, 0u);
  for (uint32_t i = 0; i < 100; i += 4) EXPECT_EQ(u32(heap_block + i), 0u) << i;
  // Bit 31 selects physical memory, so the address must lie in the range from 0xA0000000.
  ctx.r3 = 0x2000, ctx.r4 = 0x80000000u | (12u << 24);
  sub_827855A0(ctx, base);
  const auto physical_block = static_cast<uint32_t>(ctx.r3);
  EXPECT_GE(physical_block, 0xA0000000u);
  EXPECT_EQ(physical_block % 0x1000, 0u);
  for (uint32_t block : {heap_block, physical_block}) {
    // These attributes match neither allocation, and bit 31 is clear even for the physical block.
    // The release therefore cannot rely on that bit to find out which kind it was given.
    ctx.r3 = block, ctx.r4 = 0x61820008;
    sub_82785638(ctx, base);
  }
  EXPECT_FALSE(logged("crt", "not a live block"));

  // The allocation export writes back the page-rounded region.
  put_u32(kScratch, 0);
  // 0x1800 bytes round up to two pages, 0x2000. The base of 0 leaves the choice of address to the
  // routine.
  put_u32(kScratch + 4, 0x1800);
  ctx.r3 = kScratch, ctx.r4 = kScratch + 4, ctx.r5 = 0x3000, ctx.r6 = 4;
  NtAllocateVirtualMemory(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_NE(u32(kScratch), 0u);
  EXPECT_EQ(u32(kScratch + 4), 0x2000u);
}

TEST_F(KernelRoutinesTest, CalendarAndFileTimes) {
  // 2024-02-29 13:45:30.250 (a Thursday) is 133536879302500000 file-time units.
  constexpr uint32_t kCalendar = kScratch, kTime = kScratch + 32, kBack = kScratch + 64;
  // The order is year, month, weekday, day, hour, minute, second, millisecond. The weekday goes in
  // as 0 and is ignored; the way back works it out as 4, Thursday.
  const uint16_t fields[8] = {2024, 2, 0, 29, 13, 45, 30, 250};
  for (int i = 0; i < 8; ++i) put_u16(kCalendar + 2 * i, fields[i]);
  ctx.r3 = kCalendar, ctx.r4 = kTime;
  sub_82783F60(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u64(kTime), 133536879302500000ull);
  ctx.r3 = kTime, ctx.r4 = kBack;
  sub_82781F20(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  const uint16_t expected[8] = {2024, 2, 4, 29, 13, 45, 30, 250};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(u16(kBack + 2 * i), expected[i]) << "field " << i;

  // The day is at +6. Even in a leap year February ends at 29, so the conversion must refuse
  // rather than carry over into March.
  put_u16(kCalendar + 6, 30);  // 30 February
  ctx.r3 = kCalendar, ctx.r4 = kTime;
  sub_82783F60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidParameter);

  // System time read both ways agrees to the millisecond resolution.
  ctx.r3 = kCalendar;
  sub_82784000(ctx, base);
  ctx.r3 = kCalendar, ctx.r4 = kTime;
  sub_82783F60(ctx, base);
  ctx.r3 = kBack;
  sub_82781F18(ctx, base);
  // The calendar time was read first, so the unsigned difference does not go below zero.
  // 10,000,000 units of 100 ns allow one second between the two readings.
  EXPECT_LE(u64(kBack) - u64(kTime), 10'000'000u);

  ctx.r3 = kTime;
  sub_82782470(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_NE(u64(kTime), 0u);
  ctx.r3 = kTime;
  sub_82782490(ctx, base);
  // The counter's rate is 50 million steps a second, whatever the host's own clock uses.
  EXPECT_EQ(u64(kTime), 50'000'000u);
  sub_82782080(ctx, base);
  const uint64_t tick = ctx.r3;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  sub_82782080(ctx, base);
  // Taking the difference in 32 bits keeps it right when the tick count wraps: from 0xFFFFFFF8 to
  // 0x0000000C is 20.
  EXPECT_GE(static_cast<uint32_t>(ctx.r3 - tick), 15u);
}

TEST_F(KernelRoutinesTest, LastErrorBelongsToTheThread) {
  ctx.r3 = 1234;
  sub_82784270(ctx, base);
  // Starts at 1 so that the 0 checked below must have come from the new thread's own last error.
  uint32_t other_thread = 1;
  std::thread([&] {
    PPCContext c{};
    sub_82781448(c, base);
    other_thread = static_cast<uint32_t>(c.r3);
  }).join();
  EXPECT_EQ(other_thread, 0u);
  sub_82781448(ctx, base);
  EXPECT_EQ(ctx.r3, 1234u);
}

}  // namespace
