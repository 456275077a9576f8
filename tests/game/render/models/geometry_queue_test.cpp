// The geometry job queue: its reset, the admission of at most two drain
// passes with worker numbers 1 and 2, lowest entry first, and the geometry
// workers draining it on real runtime threads.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "render/models/geometry_jobs_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSkipPartsAndChains = 0x03;

class GeometryQueueTest : public GeometryJobTest {
 protected:
  void SetUp() override {
    GeometryJobTest::SetUp();
    add_part({{1}});
    for (uint32_t s = 1; s < 4; ++s) job_slot(s);
    clear_queue();
    fake(0x825C9D08,
         [this](PPCContext& c, uint8_t*) { owners.push_back(static_cast<uint32_t>(c.r6)); });
  }
  void drain() {
    ctx.r3 = 0x82E22750;
    sub_82489700(ctx, base);
  }
  std::vector<uint32_t> owners;
};

TEST_F(GeometryQueueTest, ResetFreesEveryEntryAndTheAdmissions) {
  for (uint32_t i = 0; i < 25; ++i) queue(i, 1, 3, 0, 0, 0);
  put_u32(kDrainCount, 2);
  sub_824894C0(ctx, base);
  for (uint32_t i = 0; i < 25; ++i) {
    EXPECT_EQ(u32(kQueue + 20 * i), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kQueue + 20 * i + 4), 0u);
  }
  EXPECT_EQ(u32(kDrainCount), 0u);
}

TEST_F(GeometryQueueTest, TwoPassesAreAdmittedAsWorkersOneAndTwoAndRunTheLowestEntryFirst) {
  queue(4, 40, 2, kSkipPartsAndChains, 0, 1);
  queue(1, 10, 1, kSkipPartsAndChains, 0, 1);
  drain();
  EXPECT_EQ(owners, (std::vector<uint32_t>{10, 40}));
  EXPECT_EQ(u32(kQueue + 20 * 1), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kQueue + 20 * 4), 0xFFFFFFFFu);
  EXPECT_EQ(u32(scratch_cursor(1)), scratch_end(1)) << "the first pass is worker 1";
  EXPECT_EQ(u32(scratch_cursor(2)), 0u);

  drain();  // an empty queue still uses up the second admission
  EXPECT_EQ(u32(kDrainCount), 2u);
  queue(0, 70, 3, kSkipPartsAndChains, 0, 1);
  drain();
  EXPECT_EQ(owners.size(), 2u) << "a third pass takes no job";
  EXPECT_EQ(u32(kQueue), 70u);
  EXPECT_EQ(u32(kDrainCount), 2u);

  sub_824894C0(ctx, base);
  queue(0, 70, 3, kSkipPartsAndChains, 0, 1);
  queue(1, 20, 2, kSkipPartsAndChains, 0, 1);
  drain();
  drain();
  EXPECT_EQ(owners, (std::vector<uint32_t>{10, 40, 70, 20}));
  EXPECT_EQ(u32(scratch_cursor(0)), 0u) << "no drain pass is worker 0";
}

TEST_F(GeometryQueueTest, AStaleJobIsTakenAndDoesNothing) {
  put_u32(slots::slot_address(2) + 0xD80C, 6);
  queue(0, 40, 2, kSkipPartsAndChains, 0, 1);
  drain();
  EXPECT_TRUE(owners.empty());
  EXPECT_EQ(u32(kQueue), 0xFFFFFFFFu);
  EXPECT_EQ(u32(scratch_cursor(1)), 0u);
}

// Three geometry workers on three hardware threads over one queue of three
// jobs: the first job's force query waits until a second thread runs a job,
// so both admitted passes work at once; the third worker is refused.
class GeometryWorkerTest : public WorkerLoopTest {
 protected:
  static constexpr uint32_t kWorkerEntry = 0x82A79100;
  static constexpr uint32_t kRecords = 0x82E22750;
  GeometryJobWorld world;
  orun::HostMutex mutex;
  std::vector<uint32_t> owners;
  std::set<std::thread::id> threads;

  void SetUp() override {
    WorkerLoopTest::SetUp();
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      size_t seen;
      {
        std::lock_guard lock(mutex);
        owners.push_back(static_cast<uint32_t>(c.r6));
        threads.insert(std::this_thread::get_id());
        seen = threads.size();
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (seen < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex);
        seen = threads.size();
      }
    });
  }
};

TEST_F(GeometryWorkerTest, TwoAdmittedWorkersDrainTheQueueAndTheThirdTakesNoJob) {
  fake(kWorkerEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_824897F0(c, b);  // returns once its turn can no longer be waited for
    --alive;
  });
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    world.init(b);
    world.add_part({{1}});
    for (uint32_t s = 1; s < 4; ++s) world.job_slot(s);
    world.clear_queue();
    for (uint32_t s = 1; s < 4; ++s) world.queue(s, 10 * s, s, kSkipPartsAndChains, 0, 1);
    for (uint32_t i = 0; i < 3; ++i) start_worker(c, b, kWorkerEntry, kRecords + 64 * i, 1, i);
    auto& sync = velra::game::worker_sync(b);
    for (uint32_t i = 0; i < 3; ++i) kernel.SetEvent(sync.start[i]);
    for (uint32_t i = 0; i < 3; ++i) {
      const auto& p = guest::at<velra::game::WorkerParams>(b, kRecords + 64 * i);
      EXPECT_EQ(kernel.WaitForSingleObject(p.done_event, kLong), orun::kStatusSuccess)
          << "worker " << i << " ends its turn";
    }
    // Stop: the next turn of each worker cannot be waited for.
    for (uint32_t i = 0; i < 3; ++i) world.put(kRecords + 64 * i, 0);
    for (uint32_t i = 0; i < 3; ++i) kernel.SetEvent(sync.start[i]);
  });
  std::lock_guard lock(mutex);
  std::vector<uint32_t> sorted = owners;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<uint32_t>{10, 20, 30})) << "every job ran once";
  EXPECT_EQ(threads.size(), 2u) << "two passes admitted";
  EXPECT_EQ(world.get(GeometryJobWorld::kDrainCount), 2u);
  EXPECT_EQ(world.get(GeometryJobWorld::scratch_cursor(1)), GeometryJobWorld::scratch_end(1));
  EXPECT_EQ(world.get(GeometryJobWorld::scratch_cursor(2)), GeometryJobWorld::scratch_end(2));
  EXPECT_EQ(world.get(GeometryJobWorld::scratch_cursor(0)), 0u);
}

}  // namespace
}  // namespace velra::test
