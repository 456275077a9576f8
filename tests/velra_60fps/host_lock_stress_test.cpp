// The locks the game, the hooks and the log contend for every frame, taken by
// several threads at once: the race scenery's lock (worker and render
// threads), the log (category lookup, the repeated-report table, the sinks'
// fan-out) and fresh capture stores, whose first contention is where the
// Windows threads layer's mutex loses a wake-up. A lost wake-up hangs the run
// (the harness's time limit ends it); a lock that lets two owners in loses
// counts. Every bound is a count of iterations.
#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture_stores.h"
#include "guest_test.h"
#include "orun/logging.h"
#include "scene/motion_prop_scenes/race_course_scenery.h"

namespace velra::test {
namespace {

using HostLockStressTest = GuestTest;

TEST_F(HostLockStressTest, ThreadsThroughTheSceneryLockTheLogAndFreshCaptureStores) {
  // Each round starts fresh threads at fresh stores: a lock's first
  // contention is met 4 * 2048 times per round.
  constexpr int kRounds = 4, kThreads = 4, kStores = 2048, kNotes = 8;
  constexpr uint64_t kReports = uint64_t(kRounds) * kThreads * kStores * kNotes;
  uint64_t scenery_holds = 0;  // changed only under the scenery lock
  const spdlog::source_loc where{"lock_stress.cpp", 7, "stress"};

  for (int round = 0; round < kRounds; ++round) {
    auto stores = std::make_unique<std::unique_ptr<native60::CaptureEdgeStore>[]>(kStores);
    for (int i = 0; i < kStores; ++i)
      stores[i] = std::make_unique<native60::CaptureEdgeStore>(native60::kCaptureStoreMaxEntries);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        native60::CaptureCall call;
        call.fn = 0x825B0050;
        call.caller = 0x825B016C;
        call.thread = native60::ThreadTag();  // one identity per thread and store
        for (int i = 0; i < kStores; ++i) {
          for (int n = 0; n < kNotes; ++n) {
            stores[i]->Note(call);
            {
              // The fill holds the lock and takes it again, as the preparation does.
              std::lock_guard outer(game::location_scenes::race_scenery_lock());
              std::lock_guard inner(game::location_scenes::race_scenery_lock());
              ++scenery_holds;
            }
            orun::LogRepeatLimited(orun::GetCategoryLogger("lock_stress"), spdlog::level::warn,
                                   where, "contended");
            orun::FlushLogging();
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();

    for (int i = 0; i < kStores; ++i) {
      const auto contents = stores[i]->Read();
      ASSERT_EQ(contents.used, uint64_t(kThreads)) << "round " << round << ", store " << i;
      ASSERT_EQ(contents.events, uint64_t(kThreads) * kNotes)
          << "round " << round << ", store " << i;
      for (const auto& edge : contents.entries) ASSERT_EQ(edge.calls, uint64_t(kNotes));
    }
  }
  EXPECT_EQ(scenery_holds, kReports);
  // Every report was counted once: the first, then at each power of ten, then
  // the whole count (262,144) at the flush. The lines are written after the
  // count is taken, so two threads' lines may come in either order.
  orun::FlushRepeatedReports();
  EXPECT_THAT(log_texts("lock_stress"),
              ::testing::UnorderedElementsAre(
                  "contended", "contended (repeated 10 times)", "contended (repeated 100 times)",
                  "contended (repeated 1000 times)", "contended (repeated 10000 times)",
                  "contended (repeated 100000 times)", "contended (repeated 262144 times)"));
}

}  // namespace
}  // namespace velra::test
