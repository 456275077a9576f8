// Detached host threads: every body runs once, also when the threads end
// slowly and each start comes while earlier threads are still on their way
// out. On Windows this binary holds every ending thread in an exit callback
// that runs before the threads layer's own, which is where a thread detached
// after its start used to lose the next thread's body; it slows every
// thread's end, so no other test shares the binary.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "orun/host_sync.h"
#include "orun/host_thread.h"

#ifdef _WIN32
#include <windows.h>

namespace {

std::atomic<int> g_slowed_exits{0};

// The loader runs the image's thread callbacks in the order of their section
// names: .CRT$XLE comes before the threads layer's .CRT$XLF, so a thread
// waits here after its body returned while the layer still holds its record.
void NTAPI SlowThreadExit(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_DETACH) return;
  Sleep(20);
  g_slowed_exits.fetch_add(1);
}

}  // namespace

extern "C" {
__attribute__((section(".CRT$XLE"), used)) PIMAGE_TLS_CALLBACK velra_slow_thread_exit =
    SlowThreadExit;
}
#endif

namespace {

constexpr int kThreads = 40;

// Shared with the bodies, which may outlive a failed test.
struct Runs {
  orun::HostMutex mutex;
  orun::HostCondition changed;
  std::vector<int> count = std::vector<int>(kThreads, 0);
  int distinct = 0;
};

TEST(DetachedThreadTest, EveryBodyRunsOnceWhileEarlierThreadsAreStillEnding) {
  auto runs = std::make_shared<Runs>();
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_FALSE(orun::StartDetachedThread([runs, i] {
      std::lock_guard lock(runs->mutex);
      if (runs->count[i]++ == 0) ++runs->distinct;
      runs->changed.notify_all();
    }));
    // Long enough for the thread to have run its body and to be ending, short
    // enough that the next start meets it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::unique_lock lock(runs->mutex);
    // A lost thread never runs its body: the wait then ends at its bound.
    runs->changed.wait_for(lock, std::chrono::seconds(60),
                           [&] { return runs->distinct == kThreads; });
    EXPECT_EQ(runs->distinct, kThreads) << "bodies that never ran";
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(runs->count[i], 1) << "thread " << i;
  }
#ifdef _WIN32
  // The slowed exits were in force: every thread passed the callback.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (g_slowed_exits.load() < kThreads && std::chrono::steady_clock::now() < bound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(g_slowed_exits.load(), kThreads);
#endif
}

}  // namespace
