// Per-thread objects: one per thread, made on first use, deleted once when
// their thread ends or on a reset, never through thread_local storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "orun/host_sync.h"
#include "orun/thread_owned.h"

namespace {

orun::HostMutex g_deleted_mutex;
std::multiset<int> g_deleted;  // the owner marks of the deleted objects

struct Probe {
  uint64_t words[64] = {};  // value-initialised: zero on every first use
  int owner = -1;
  ~Probe() {
    std::lock_guard hold(g_deleted_mutex);
    g_deleted.insert(owner);
  }
};

orun::ThreadOwned<Probe> g_probes;

size_t deleted(int owner) {
  std::lock_guard hold(g_deleted_mutex);
  return g_deleted.count(owner);
}

TEST(ThreadOwnedTest, EachThreadsObjectIsItsOwnAndIsDeletedOnceWhenTheThreadEnds) {
  constexpr int kThreads = 6;
  Probe& mine = g_probes.get();
  mine.owner = 99;
  std::atomic<int> fresh{0}, kept{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (g_probes.find() != nullptr) return;
      Probe& p = g_probes.get();
      if (p.owner == -1 && p.words[63] == 0) fresh.fetch_add(1);
      p.owner = 10 + t;
      p.words[63] = 0xC0DE;
      if (&g_probes.get() == &p) kept.fetch_add(1);  // a second use finds the same object
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(fresh.load(), kThreads);
  EXPECT_EQ(kept.load(), kThreads);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(deleted(10 + t), 1u) << "thread " << t;
  EXPECT_EQ(deleted(99), 0u) << "the test thread's object lives on";
  EXPECT_EQ(&g_probes.get(), &mine);
}

TEST(ThreadOwnedTest, ResetDeletesTheCallingThreadsObjectOnly) {
  Probe& before = g_probes.get();
  before.owner = 50;
  std::thread([] {
    g_probes.get().owner = 51;
    g_probes.reset();
    EXPECT_EQ(g_probes.find(), nullptr);
  }).join();
  EXPECT_EQ(deleted(51), 1u) << "reset, and not deleted again at the thread's end";
  EXPECT_EQ(g_probes.find(), &before);

  g_probes.reset();
  EXPECT_EQ(deleted(50), 1u);
  EXPECT_EQ(g_probes.find(), nullptr);
  EXPECT_EQ(g_probes.get().owner, -1) << "the next use makes a fresh object";
  g_probes.reset();
}

}  // namespace
