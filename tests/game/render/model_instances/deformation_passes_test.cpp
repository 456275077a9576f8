// The deformation update passes: immediate and requested full and parameter
// updates, the frame's job queue with its 47 slots, the order in which jobs
// are taken, and five real worker threads draining the queue.
#include <algorithm>
#include <set>
#include <thread>

#include "render/model_instances/model_instance_test.h"

namespace velra::test {
namespace {

// Drives the passes through guest registers. An update with defer 0 runs its kernels at once,
// while one with defer 1 only raises a request on the record, which build() turns into queue jobs
// for take() or the worker threads to fetch.
class DeformationPassTest : public ModelInstanceTest {
 protected:
  static constexpr uint32_t kDest = 0x83E30000;

  void full(int32_t h, uint32_t defer) {
    // Handles may be negative, as in the -1 case below, so the register gets the sign-extended
    // 64-bit value.
    ctx.r3 = guest::sign_extend(h);
    ctx.r4 = defer;
    sub_824AF538(ctx, base);
  }
  void params(int32_t h, uint32_t defer) {
    ctx.r3 = guest::sign_extend(h);
    ctx.r4 = defer;
    sub_824AF888(ctx, base);
  }
  void build() { sub_824AFC40(ctx, base); }
  std::vector<uint32_t> routines() {
    std::vector<uint32_t> out;
    for (const auto& c : kernel_calls()) out.push_back(c.routine);
    return out;
  }
  // Queue slot i waiting with the given priority; its job names entry i.
  void waiting(uint32_t i, uint32_t priority) {
    // The slot is filled directly, without build(), so that priorities can be chosen freely; the
    // caller must set the queue's count itself.
    auto& s = mi::job_queue(base).slots[i];
    s.job.entry = entry(i);
    s.job.priority = priority;
    s.taken = 0;
  }
  // Takes one job for a worker with the given yield flag: the job's entry, or 0.
  uint32_t take(uint32_t yield) {
    ctx.r3 = mi::kJobQueue;
    ctx.r4 = kDest;
    ctx.r5 = yield;
    sub_824AEB30(ctx, base);
    // The call returns 1 in r3 when it has copied a job to kDest, whose first word is the entry.
    // An empty result becomes 0, which ends the loops of the callers.
    return ctx.r3 == 1 ? u32(kDest) : 0;
  }
};

// All entries are posed first; then update, buffer and solve run entry by entry. The frame stamp
// on the record limits this to one full update a frame, whether run or requested.
TEST_F(DeformationPassTest, OneFullUpdatePerInstanceAndFrameNoneWhilePaused) {
  make_block(2);
  ASSERT_EQ(create(kBlock, 3), 3);
  record(3).bones = 0x83E50000;
  record(3).solver = 77;
  record(3).matrix[0] = 2.0f;
  put_u32(mi::kFrameCounter, 10);
  full(3, 0);
  EXPECT_EQ(routines(), (std::vector<uint32_t>{kPose, kPose, kUpdate, kBuffer, kSolve, kUpdate,
                                               kBuffer, kSolve}));
  const auto calls = kernel_calls();
  EXPECT_EQ(calls[0].r4, 0x83E50000u);
  // The pose kernel gets the 64-byte matrix from r5 on: r5 to r10 carry the first 48 bytes, and
  // the doubleword at +48 follows on the stack at +80.
  EXPECT_EQ(calls[0].stack80, guest::load_u64(base, mi::instance_address(3) + 48));
  EXPECT_EQ(calls[0].r5, guest::load_u64(base, mi::instance_address(3)))
      << "matrix by value from r5";
  EXPECT_EQ(calls[4].r4, 77u);
  EXPECT_EQ(calls[4].r6, guest::load_u64(base, mi::instance_address(3)))
      << "matrix by value from r6";
  // Starting at r6, the registers carry only 40 bytes, and the doubleword at +40 goes to stack
  // +88, not +80.
  EXPECT_EQ(calls[4].stack88, guest::load_u64(base, mi::instance_address(3) + 40));
  EXPECT_EQ(record(3).pose_pending.get(), 0u);
  EXPECT_EQ(record(3).frame_stamp.get(), 10u);
  EXPECT_EQ(u32(mi::kFullUpdateFrame), 10u);

  clear_calls();
  full(3, 0);
  full(3, 1);
  EXPECT_TRUE(kernel_calls().empty()) << "a second update in the same frame";
  EXPECT_EQ(record(3).full_request.get(), 0u);

  // In a new frame the old stamp no longer refuses the update, so only the pause byte can be what
  // stops it.
  put_u32(mi::kFrameCounter, 11);
  put_u8(mi::kPauseByte, 1);
  full(3, 0);
  full(3, 1);
  EXPECT_TRUE(kernel_calls().empty());
  EXPECT_EQ(record(3).full_request.get(), 0u) << "not even requested while paused";
  put_u8(mi::kPauseByte, 0);
  // The request is accepted in the same frame 11, so the paused calls have not used up the frame.
  full(3, 1);
  EXPECT_EQ(record(3).full_request.get(), 1u);
  EXPECT_EQ(record(3).frame_stamp.get(), 11u);
  full(3, 0);
  EXPECT_TRUE(kernel_calls().empty()) << "requested this frame already";
}

TEST_F(DeformationPassTest, TheUnstampedFullUpdateClearsBit0x10WhileItRuns) {
  make_block(1);
  ASSERT_EQ(create(kBlock, 2), 2);
  // Word +196 of the control holds flag bits: 0x13 without bit 0x10 is 3, the value the last three
  // kernels see. The pose kernel still sees 0x13, and the word is whole again at the end.
  put_u32(control(0) + 196, 0x13);
  std::vector<uint32_t> seen;
  on_kernel = [&](uint32_t, PPCContext&) { seen.push_back(u32(control(0) + 196)); };
  // This update runs even while paused, and it leaves the frame stamp at 0, so it does not count
  // as the frame's full update.
  put_u8(mi::kPauseByte, 1);
  ctx.r3 = 2;
  sub_824AF6F0(ctx, base);
  EXPECT_EQ(routines(), (std::vector<uint32_t>{kPose, kUpdate, kBuffer, kSolve}));
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x13, 3, 3, 3}));
  EXPECT_EQ(u32(control(0) + 196), 0x13u);
  EXPECT_EQ(record(2).pose_pending.get(), 0u);
  EXPECT_EQ(record(2).frame_stamp.get(), 0u);
}

TEST_F(DeformationPassTest, AParameterUpdateWaitsForARequestedFullUpdate) {
  make_block(1);
  ASSERT_EQ(create(kBlock, 2), 2);
  put_u32(mi::kFrameCounter, 4);
  params(2, 0);
  EXPECT_EQ(routines(), (std::vector<uint32_t>{kParams}));
  clear_calls();
  // The full update is now only requested, so running the parameters at once would put them ahead
  // of it; the call with defer 0 becomes a request as well.
  full(2, 1);
  params(2, 0);
  EXPECT_TRUE(kernel_calls().empty());
  EXPECT_EQ(record(2).param_request.get(), 1u);
  params(-1, 0);
  EXPECT_EQ(u32(mi::kParamUpdateFrame), 4u);
}

TEST_F(DeformationPassTest, TheFortyEighthJobIsDroppedAndTheFlagsStillCleared) {
  make_block(40);
  // The second block's entries are numbered from 40, which makes 48 jobs for 47 slots; slot i
  // holds entry i, and entry 47 finds no room.
  make_block(8, {}, kBlock + 0x800, 40);
  ASSERT_EQ(create(kBlock, 0), 0);
  ASSERT_EQ(create(kBlock + 0x800, 1), 1);
  put_u32(kSettings + 0x80 * 3 + 104, 2);  // class 2
  put_u32(kSettings + 0x80 * 3 + 60, 0x800);
  set_cost(entry(3), 9);
  put_u32(mi::kFrameCounter, 1);
  full(0, 1);
  params(1, 1);
  build();
  const auto& q = mi::job_queue(base);
  EXPECT_EQ(q.count.get(), 47);
  EXPECT_EQ(q.taken.get(), 0);
  EXPECT_EQ(q.slots[46].job.entry.get(), entry(46));
  // The class goes into the top byte and the cost below it: class 2 with cost 9 gives 0x02000009,
  // so any job of a higher class goes before all costs of a lower one.
  EXPECT_EQ(q.slots[3].job.priority.get(), (2u << 24) + 9);
  EXPECT_EQ(q.slots[3].job.settings_flag.get(), 1u);
  EXPECT_EQ(q.slots[3].job.full_request.get(), 1u);
  EXPECT_EQ(q.slots[3].job.pose_pending.get(), 1u);
  EXPECT_EQ(q.slots[41].job.param_request.get(), 1u);
  // Both requests are gone although one job was dropped, so the dropped entry is not queued again
  // until someone makes a new request.
  for (int32_t h : {0, 1}) {
    EXPECT_EQ(record(h).full_request.get(), 0u);
    EXPECT_EQ(record(h).param_request.get(), 0u);
  }
  EXPECT_EQ(record(0).pose_pending.get(), 0u);
  EXPECT_EQ(record(1).pose_pending.get(), 1u) << "only a full update clears posing";
  EXPECT_TRUE(logged("render", "dropped"));
}

// Slots 1 and 2 share priority 9 and slot 2 is taken first, so the search must let a later equal
// slot replace the one found so far.
TEST_F(DeformationPassTest, TheGreatestPriorityIsTakenFirstTheLaterOnATie) {
  mi::job_queue(base).count = 3;
  waiting(0, 5);
  waiting(1, 9);
  waiting(2, 9);
  EXPECT_EQ(take(0), entry(2));
  EXPECT_EQ(take(0), entry(1));
  EXPECT_EQ(take(0), entry(0));
  EXPECT_EQ(take(0), 0u);
  EXPECT_EQ(mi::job_queue(base).taken.get(), 3);
}

// The limit is count * 4 / 5 in whole numbers: 10 gives 8, 4 gives 3, and a single job gives 0, so
// a yielding worker leaves it to the others.
TEST_F(DeformationPassTest, AYieldingWorkerStopsAtFourFifths) {
  struct Case {
    int32_t n, yielding_takes;
  } cases[] = {{10, 8}, {1, 0}, {4, 3}};
  for (const auto& c : cases) {
    mi::job_queue(base).count = c.n;
    // The taken count is what the limit is compared with, so it has to start from 0 in each case.
    mi::job_queue(base).taken = 0;
    for (int32_t i = 0; i < c.n; ++i) waiting(i, 1);
    int32_t taken = 0;
    while (take(1) != 0) ++taken;
    EXPECT_EQ(taken, c.yielding_takes) << c.n;
    while (take(0) != 0) ++taken;
    EXPECT_EQ(taken, c.n) << "a worker without yield takes the rest";
  }
}

// Five deformation workers on hardware threads 1 to 5: the first solve of
// each waits until all five run, so every worker takes a job; together they
// run every job of the frame once.
TEST_F(DeformationPassTest, FiveRealWorkerThreadsDrainTheQueue) {
  static constexpr uint32_t kWorkerEntry = 0x82A79100;
  constexpr uint32_t kJobs = 12;
  std::set<std::thread::id> threads;
  on_kernel = [&](uint32_t a, PPCContext&) {
    if (a != kSolve) return;
    size_t seen;
    {
      // The kernel hook runs on several workers at once, so the set needs the lock. The lock ends
      // with this scope, since holding it while waiting would keep the other workers from
      // registering.
      std::lock_guard lock(calls_mutex);
      threads.insert(std::this_thread::get_id());
      seen = threads.size();
    }
    // If a worker never arrives, the wait ends after five seconds and the thread count below
    // fails, instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen < 5 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard lock(calls_mutex);
      seen = threads.size();
    }
  };
  fake(kWorkerEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_824AFB18(c, b);  // returns once its turn can no longer be waited for
    --alive;
  });
  make_block(kJobs);
  ASSERT_EQ(create(kBlock, 5), 5);
  for (uint32_t i = 0; i < kJobs; ++i) set_cost(entry(i), i);
  put_u32(mi::kFrameCounter, 1);
  full(5, 1);
  build();
  ASSERT_EQ(mi::job_queue(base).count.get(), static_cast<int32_t>(kJobs));
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t block = mi::kWorkerBlocks + mi::kWorkerBlockSize * i;
      // Only the last worker does not yield. The others stop once 12 * 4 / 5 = 9 jobs are taken,
      // so without it the remaining three could stay in the queue.
      guest::store_u32(b, block + mi::kWorkerYield, i == 4 ? 0 : 1);
      start_worker(c, b, kWorkerEntry, block, 1, i);
    }
    auto& sync = velra::game::worker_sync(b);
    for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(sync.start[i]);
    for (uint32_t i = 0; i < 5; ++i) {
      const auto& p =
          guest::at<velra::game::WorkerParams>(b, mi::kWorkerBlocks + mi::kWorkerBlockSize * i);
      // The queue is only checked after every worker has signalled the end of its turn.
      EXPECT_EQ(kernel.WaitForSingleObject(p.done_event, kLong), orun::kStatusSuccess)
          << "worker " << i << " ends its turn";
    }
    for (uint32_t i = 0; i < 5; ++i)
      guest::store_u32(b, mi::kWorkerBlocks + mi::kWorkerBlockSize * i, 0);
    // The first word of every block is cleared before the start events are set again, so that each
    // woken worker finds the 0 and returns instead of starting another turn.
    for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(sync.start[i]);
  });
  std::vector<uint32_t> solved;
  for (const auto& call : kernel_calls())
    if (call.routine == kSolve) solved.push_back(call.r3);
  // The order of solves across threads is not fixed, so the entries are sorted. Comparing lists
  // rather than sets also catches an entry solved twice.
  std::sort(solved.begin(), solved.end());
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < kJobs; ++i) expected.push_back(entry(i));
  EXPECT_EQ(solved, expected) << "every job ran once";
  EXPECT_EQ(threads.size(), 5u);
  EXPECT_EQ(mi::job_queue(base).taken.get(), static_cast<int32_t>(kJobs));
}

}  // namespace
}  // namespace velra::test
