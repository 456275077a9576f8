// The host locks under contention. The threads layer under the Windows C++
// library can lose the wake-up of the first thread that contends for a fresh
// mutex, and its condition wait then fails: here several threads meet at
// thousands of fresh locks and condition variables at once. A lost wake-up
// hangs the run (the test harness's time limit ends it) or aborts it; a lock
// that lets two owners in loses counts. Every bound is a count of iterations.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "orun/host_sync.h"

namespace {

constexpr int kThreads = 4;

// Runs body(t) on kThreads threads that start together.
template <typename Body>
void RunTogether(Body body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      body(t);
    });
  }
  for (auto& thread : threads) thread.join();
}

// Each lock's count is only ever changed under it: with one owner at a time
// every thread's increments are all there.
TEST(HostSyncTest, FreshLocksCountEveryHoldOfEveryThread) {
  constexpr int kLocks = 8192, kHolds = 4;
  struct Counted {
    orun::HostMutex lock;
    int count = 0;
  };
  struct CountedRecursive {
    orun::HostRecursiveMutex lock;
    int count = 0;
  };
  auto plain = std::make_unique<Counted[]>(kLocks);
  auto recursive = std::make_unique<CountedRecursive[]>(kLocks);
  RunTogether([&](int) {
    for (int i = 0; i < kLocks; ++i) {
      for (int h = 0; h < kHolds; ++h) {
        {
          std::lock_guard hold(plain[i].lock);
          ++plain[i].count;
        }
        std::lock_guard outer(recursive[i].lock);
        std::lock_guard inner(recursive[i].lock);  // the owner takes it again
        ++recursive[i].count;
      }
    }
  });
  for (int i = 0; i < kLocks; ++i) {
    ASSERT_EQ(plain[i].count, kThreads * kHolds) << "lock " << i;
    ASSERT_EQ(recursive[i].count, kThreads * kHolds) << "recursive lock " << i;
  }
}

// Pairs of threads hand a token back and forth through fresh condition
// variables: every hand-off needs the other thread's wake-up.
TEST(HostSyncTest, ConditionHandOffsLoseNoWakeUp) {
  constexpr int kPairs = 4096, kRounds = 4;
  struct Baton {
    orun::HostMutex lock;
    orun::HostCondition changed;
    int holder = 0;  // the thread (0 or 1 of its pair) whose turn it is
    int passes = 0;
  };
  // Threads 2p and 2p + 1 share batons[p * kPairs ...].
  auto batons = std::make_unique<Baton[]>(kPairs * (kThreads / 2));
  RunTogether([&](int t) {
    const int pair = t / 2, side = t % 2;
    for (int i = 0; i < kPairs; ++i) {
      Baton& baton = batons[pair * kPairs + i];
      for (int r = 0; r < kRounds; ++r) {
        std::unique_lock hold(baton.lock);
        baton.changed.wait(hold, [&] { return baton.holder == side; });
        ++baton.passes;
        baton.holder = 1 - side;
        baton.changed.notify_one();
      }
    }
  });
  for (int i = 0; i < kPairs * (kThreads / 2); ++i) {
    ASSERT_EQ(batons[i].passes, 2 * kRounds) << "baton " << i;
  }
}

// Writers change two words together under the exclusive lock; readers under
// the shared lock never see them apart.
TEST(HostSyncTest, FreshSharedLocksKeepWritersWhole) {
  constexpr int kLocks = 4096, kTurns = 8;
  struct Pair {
    orun::HostSharedMutex lock;
    int first = 0, second = 0;
  };
  auto pairs = std::make_unique<Pair[]>(kLocks);
  std::atomic<int> torn{0};
  RunTogether([&](int t) {
    for (int i = 0; i < kLocks; ++i) {
      for (int turn = 0; turn < kTurns; ++turn) {
        if ((t + turn) % 2 == 0) {
          std::unique_lock hold(pairs[i].lock);
          ++pairs[i].first;
          std::this_thread::yield();
          ++pairs[i].second;
        } else {
          std::shared_lock hold(pairs[i].lock);
          if (pairs[i].first != pairs[i].second) torn.fetch_add(1);
        }
      }
    }
  });
  EXPECT_EQ(torn.load(), 0);
  for (int i = 0; i < kLocks; ++i) {
    ASSERT_EQ(pairs[i].first, kThreads * kTurns / 2) << "lock " << i;
    ASSERT_EQ(pairs[i].second, kThreads * kTurns / 2) << "lock " << i;
  }
}

}  // namespace
