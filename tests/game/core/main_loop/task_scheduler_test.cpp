// The script-task scheduler over real runtime fibers on a guest thread.
#include "main_loop_test.h"

namespace velra::test {
namespace {

using namespace velra::game;

// Guest addresses where the tests install their own functions through fake, so the scheduler
// starts them like game routines. A test makes its guest thread's fiber the scheduler's, fills
// slots with create_task and then runs passes. Each pass switches to the tasks that are due, and
// they switch back through wait_frames. The order of the marks shows which slot ran in which pass.
constexpr uint32_t kEntryA = 0x82A79100;
constexpr uint32_t kEntryB = 0x82A79200;
constexpr uint32_t kEntryC = 0x82A79300;
constexpr uint32_t kCleanup = 0x82A79400;

class TaskSchedulerTest : public MainLoopTest {
 protected:
  // A task that marks its name and the pass every time it runs, waiting n.
  std::function<void(PPCContext&, uint8_t*)> looping(std::string name, int32_t n) {
    // The mark comes before the wait, so each entry names the pass in which the task really ran.
    // pass is a member read afresh on each turn, not a captured copy, which is why the number
    // advances while the fiber stays inside this loop.
    return [this, name, n](PPCContext& c, uint8_t* b) {
      for (;;) {
        mark(fmt::format("{}{}", name, pass));
        wait_frames(c, b, n);
      }
    };
  }
  // The count goes up only after the scheduler has returned, so the marks of the first pass carry
  // 0.
  void run_pass(PPCContext& c, uint8_t* b) {
    sub_8258CC00(c, b);
    ++pass;
  }
  int pass = 0;
};

// Slots are visited in ascending order. A in slot 3 creates slot 5, still ahead in pass 0, and
// slot 1, already behind it. B therefore marks B0 right after A0, while C first appears in pass 1
// as C1, ahead of A1.
TEST_F(TaskSchedulerTest, TaskCreatedAboveStartsThisPassAndBelowTheNext) {
  fake(kEntryB, looping("B", 1));
  fake(kEntryC, looping("C", 1));
  fake(kEntryA, [this](PPCContext& c, uint8_t* b) {
    create_task(c, b, 5, kEntryB);
    create_task(c, b, 1, kEntryC);
    for (;;) {
      mark(fmt::format("A{}", pass));
      wait_frames(c, b, 1);
    }
  });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 3, kEntryA);
    // Creation alone does not run the entry: before the first pass the slot is only in use and
    // fresh.
    EXPECT_EQ(task(b, 3).flags.get(), kTaskInUse | kTaskFresh);
    EXPECT_EQ(task(b, 3).entry.get(), kEntryA);
    for (int i = 0; i < 3; ++i) run_pass(c, b);
  });
  EXPECT_EQ(marks(), (std::vector<std::string>{"A0", "B0", "C1", "A1", "B1", "C2", "A2", "B2"}));
}

TEST_F(TaskSchedulerTest, DeleteSelfAndReturnBothEndTheTaskThroughItsCleanup) {
  std::vector<uint64_t> cleanup_r3;
  fake(kCleanup, [&](PPCContext& c, uint8_t*) { cleanup_r3.push_back(c.r3); });
  fake(kEntryA, [this](PPCContext& c, uint8_t* b) {
    mark("A");
    c.r3 = 0;
    // Deleting the running task does not come back to it, so the mark after this call must stay
    // out of the trace.
    sub_8258CE60(c, b);
    mark("A after delete");
  });
  fake(kEntryB, [this](PPCContext& c, uint8_t*) {
    mark("B");
    c.r3 = 77;
  });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 0, kEntryA);
    create_task(c, b, 1, kEntryB);
    task(b, 0).cleanup = kCleanup;
    task(b, 1).cleanup = kCleanup;
    // Taken before the pass, because the slot's fiber word is zero once the task has ended and the
    // handle could no longer be looked up.
    const uint32_t fiber_a = task(b, 0).fiber;
    run_pass(c, b);
    for (uint32_t id : {0u, 1u}) {
      EXPECT_EQ(task(b, id).flags.get(), 0u) << id;
      EXPECT_EQ(task(b, id).fiber.get(), 0u) << id;
    }
    EXPECT_FALSE(kernel.LookupObject<orun::XFiber>(fiber_a)) << "the scheduler deletes the fiber";
    // A second pass over the emptied slots must add no marks.
    run_pass(c, b);
  });
  EXPECT_EQ(marks(), (std::vector<std::string>{"A", "B"}));
  // Delete passes the slot id on, a returning entry its result.
  EXPECT_EQ(cleanup_r3, (std::vector<uint64_t>{0, 77}));
}

TEST_F(TaskSchedulerTest, CreateOverAnInUseSlotCleansUpAndStartsAFreshFiber) {
  std::vector<uint64_t> cleanup_r3;
  fake(kCleanup, [&](PPCContext& c, uint8_t*) { cleanup_r3.push_back(c.r3); });
  fake(kEntryA, looping("A", 5));
  fake(kEntryB, looping("B", 1));
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 7, kEntryA);
    run_pass(c, b);
    const uint32_t old_fiber = task(b, 7).fiber;
    // Set only after A has run, so the one cleanup call recorded, with slot id 7 in r3, comes from
    // creating over the slot.
    task(b, 7).cleanup = kCleanup;
    create_task(c, b, 7, kEntryB);
    EXPECT_EQ(cleanup_r3, (std::vector<uint64_t>{7}));
    EXPECT_EQ(task(b, 7).flags.get(), 5u);
    // A left a wait of 5 here. Back at 0, it lets B run in the very next pass, which gives B1.
    EXPECT_EQ(task(b, 7).wait.get(), 0);
    EXPECT_EQ(task(b, 7).cleanup.get(), 0u);
    EXPECT_NE(task(b, 7).fiber.get(), old_fiber);
    EXPECT_FALSE(kernel.LookupObject<orun::XFiber>(old_fiber));
    run_pass(c, b);
  });
  EXPECT_EQ(marks(), (std::vector<std::string>{"A0", "B1"}));
}

TEST_F(TaskSchedulerTest, WaitsCountPassesAndSuspendedSlotsKeepTheirWait) {
  fake(kEntryA, looping("A", 3));
  fake(kEntryB, looping("S", 2));
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 2, kEntryA);
    create_task(c, b, 4, kEntryB);
    run_pass(c, b);  // A0, S0; S waits 2
    // Changes the one bit and keeps the others, so the slot stays in use while suspended.
    task(b, 4).flags = task(b, 4).flags.get() | kTaskSuspended;
    // Passes 1 to 4, twice as many as the wait of 2, so any countdown during suspension would
    // show.
    for (int i = 0; i < 4; ++i) run_pass(c, b);
    EXPECT_EQ(task(b, 4).wait.get(), 2) << "a suspended slot is not counted down";
    task(b, 4).flags = task(b, 4).flags.get() & ~kTaskSuspended;
    // Passes 5 to 7. The last one marks nothing: after pass 6, A is next due in pass 9 and S in
    // pass 8.
    for (int i = 0; i < 3; ++i) run_pass(c, b);
  });
  // A set its wait of 3 in pass 0 and so runs in passes 3 and 6; S resumes on
  // the second pass after its release (passes 5, 6: counted 2 -> 1 -> 0).
  EXPECT_EQ(marks(), (std::vector<std::string>{"A0", "S0", "A3", "A6", "S6"}));
}

TEST_F(TaskSchedulerTest, PassRecordsTicksPerSlotEndsAtMinusOneAndFlipsParity) {
  fake(kEntryA, [this](PPCContext& c, uint8_t* b) {
    for (;;) {
      // Moving the stored start tick 2^40 ahead while the task runs makes the measured difference
      // fall outside 32 bits, and the recorded value is then held at 0xFFFFFFFF.
      kSchedulerTick(b) = kSchedulerTick(b).get() + (uint64_t{1} << 40);  // the counter went back
      wait_frames(c, b, 1);
    }
  });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 6, kEntryA);
    sub_8258CC00(c, b);
    EXPECT_EQ(kCurrentTask(b).get(), -1);
    EXPECT_EQ(kSchedulerParity(b).get(), 1u);
    EXPECT_EQ(task(b, 6).ticks[0].get(), 0xFFFFFFFFu) << "a difference beyond 32 bits";
    EXPECT_NE(task(b, 5).ticks[0].get(), 0xFFFFFFFFu);
    EXPECT_NE(task(b, 7).ticks[0].get(), 0xFFFFFFFFu) << "the next slot measures from a fresh tick";
    // The parity picks which of the two tick columns a pass writes. The first pass filled column 0
    // and flipped the parity to 1, so column 1 is untouched until the second pass.
    EXPECT_EQ(task(b, 6).ticks[1].get(), 0u);
    sub_8258CC00(c, b);
    EXPECT_EQ(kSchedulerParity(b).get(), 0u);
    EXPECT_EQ(task(b, 6).ticks[1].get(), 0xFFFFFFFFu);
  });
}

}  // namespace
}  // namespace velra::test
