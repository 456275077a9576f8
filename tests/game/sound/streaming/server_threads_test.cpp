// The server: start and stop by mode with the three threads they make and
// end, the groups the game's tick runs in each state, the failure clean-up,
// the frame wait, the wake routine of thread C and the test-and-set.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "orun/host_sync.h"
#include "library_test.h"
#include "orun/kernel/xthread.h"
#include "platform/kernel/kernel.h"
#include "sound/streaming/server_threads.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using Groups = std::vector<uint32_t>;

constexpr uint32_t kRecorder = 0x82A70400;  // the recorder of group g at + 16 x g
constexpr uint32_t kParamsBlock = 0x83100000;
const Groups kEveryGroup = {0, 1, 2, 3, 4, 5, 6, 7};

class ServerTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    main_thread_ = std::this_thread::get_id();
    for (const auto& [address, value] : std::initializer_list<std::pair<uint32_t, const char*>>{
             {kTextServerStarted, "already started"},
             {kTextServerMode, "bad mode"},
             {kTextServerNotStarted, "not started"},
             {kTextServerStoredMode, "bad stored mode"},
             {kTextPriorityA, "priority A"},
             {kTextPriorityB, "priority B"},
             {kTextPriorityC, "priority C"},
             {kTextWakeGaveUp, "wake gave up"}}) {
      text(address, value);
    }
    put_u32(kServerMode, static_cast<uint32_t>(kModeStopped));
    sub_829B0C80(ctx, base);  // the callback module, as the library's start-up has it
    for (uint32_t group = 0; group < 8; ++group) {
      fake(kRecorder + 16 * group, [this, group](PPCContext& c, uint8_t*) {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() == main_thread_) {
          ticked_.push_back(group);
        } else {
          ++by_threads_[group];
        }
        c.r3 = 0;
      });
      ctx.r3 = group, ctx.r4 = kRecorder + 16 * group, ctx.r5 = 0, ctx.r6 = 0;
      sub_829B10D0(ctx, base);
    }
  }
  void TearDown() override {
    if (block().started != 0u) sub_829A5D30(ctx, base);  // ends threads a failed test left
    LibraryTest::TearDown();
  }

  ServerThreadBlock& block() { return server_threads(base); }
  uint32_t start(uint32_t mode, uint32_t params = 0) {
    ctx.r3 = mode, ctx.r4 = params;
    sub_829A6178(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t stop() {
    sub_829A5D30(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The groups one game tick runs on this thread.
  Groups tick() {
    {
      std::lock_guard lock(mutex_);
      ticked_.clear();
    }
    sub_829A58F0(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    std::lock_guard lock(mutex_);
    return ticked_;
  }
  // Waits (at most 5 s) until the server threads have run group g.
  bool threads_ran(uint32_t group) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (by_threads_[group] != 0) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::vector<uint32_t> handles() { return {block().handle_a, block().handle_b, block().handle_c}; }
  static orun::XThread* thread(uint32_t handle) {
    return platform::kernel::Kernel().LookupObject<orun::XThread>(handle).get();
  }

  std::thread::id main_thread_;
  orun::HostMutex mutex_;
  Groups ticked_;
  std::map<uint32_t, int> by_threads_;
};

struct ModeCase {
  uint32_t mode;
  uint32_t started;  // the start's answer
  bool threads;
  int32_t mode_word;
  Groups ticked;
  std::vector<std::string> texts;  // of start and stop
  uint32_t stopped;                // the stop's answer
};

TEST_F(ServerTest, TheStartModeChoosesThreadsAndTheGroupsOfTheTick) {
  const ModeCase cases[] = {
      {1, 1, false, kModeEveryGroup, kEveryGroup, {}, 1},
      {0, 1, true, kModeGroupFive, {5}, {}, 1},
      {2, 1, true, kModeGroupFive, {5}, {}, 1},
      {3, 0, false, kModeGroupFive, {5}, {"bad mode", "bad stored mode"}, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    hook_texts.clear();
    by_threads_.clear();
    EXPECT_EQ(start(c.mode), c.started);
    EXPECT_EQ(block().started, 1u);
    EXPECT_EQ(u32(kServerStartMode), c.mode);
    EXPECT_EQ(static_cast<int32_t>(u32(kServerMode)), c.mode_word);
    EXPECT_EQ(block().thread_starts, c.threads ? 1 : 0);
    for (uint32_t handle : handles()) EXPECT_EQ(handle != 0, c.threads);
    EXPECT_EQ(tick(), c.ticked);
    if (c.threads) {
      // A runs group 2, B group 4, C group 6; the tick keeps to group 5.
      EXPECT_TRUE(threads_ran(2));
      EXPECT_TRUE(threads_ran(4));
      EXPECT_TRUE(threads_ran(6));
      std::lock_guard lock(mutex_);
      EXPECT_EQ(by_threads_.count(5), 0u);
      EXPECT_NE(block().id_a, 0u);
      EXPECT_NE(block().id_b, 0u);
      EXPECT_NE(block().id_c, 0u);
      EXPECT_EQ(u32(kGroupHooks + 8 * 6), 0x829A5760u);
      EXPECT_EQ(u32(kTestAndSetRoutine), 0x829A5730u);
    }
    EXPECT_EQ(stop(), c.stopped);
    EXPECT_EQ(hook_texts, c.texts);
    EXPECT_EQ(block().started, 0u);
    EXPECT_EQ(block().thread_starts, 0);
    for (uint32_t handle : handles()) EXPECT_EQ(handle, 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kServerMode)), kModeStopped);
    EXPECT_EQ(tick(), kEveryGroup) << "stopped without threads: every group";
  }
}

TEST_F(ServerTest, ASecondStartAndAStopWithoutAStartGiveZeroAndChangeNothing) {
  put_u32(kServerMode, 7);
  EXPECT_EQ(stop(), 0u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"not started"});
  EXPECT_EQ(u32(kServerMode), 7u);

  ASSERT_EQ(start(1), 1u);
  hook_texts.clear();
  EXPECT_EQ(start(0), 0u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"already started"});
  EXPECT_EQ(u32(kServerStartMode), 1u);
  EXPECT_EQ(static_cast<int32_t>(u32(kServerMode)), kModeEveryGroup);
  EXPECT_EQ(block().thread_starts, 0);
  EXPECT_EQ(stop(), 1u);
}

TEST_F(ServerTest, StoppedTheTickRunsGroupFiveWhileThreadsExistElseEveryGroup) {
  // The tick's table by mode word, with and without started threads.
  const struct {
    int32_t mode;
    int32_t thread_starts;
    Groups ticked;
  } cases[] = {
      {kModeStopped, 1, {5}},
      {kModeStopped, 0, kEveryGroup},
      {kModeEveryGroup, 1, kEveryGroup},
      {kModeGroupFive, 0, {5}},
      {kModeGroupsSixSeven, 0, {6, 7}},
      {0, 0, {}},
      {4, 1, {}},
  };
  for (const auto& c : cases) {
    put_u32(kServerMode, static_cast<uint32_t>(c.mode));
    block().thread_starts = c.thread_starts;
    EXPECT_EQ(tick(), c.ticked) << c.mode << " with " << c.thread_starts;
  }
  block().thread_starts = 0;
}

TEST_F(ServerTest, TheThreadsTakeTheCallersParametersAndTheWakeIsAcknowledged) {
  const int32_t params[] = {3, -2, -7, 1, 4, 0};
  for (uint32_t i = 0; i < 6; ++i) put_u32(kParamsBlock + 4 * i, static_cast<uint32_t>(params[i]));
  ASSERT_EQ(start(0, kParamsBlock), 1u);
  EXPECT_EQ(bytes(kServerThreads + 48, 24), bytes(kParamsBlock, 24));
  const auto h = handles();
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(platform::kernel::RecordedThreadPriority(h[i]), params[i]) << i;
    ASSERT_NE(thread(h[i]), nullptr);
    EXPECT_EQ(thread(h[i])->hardware_thread(), params[3 + i]) << i;
  }
  ASSERT_TRUE(threads_ran(6));

  // The wake returns once C has run and cleared the handshake, and leaves C
  // at its own priority.
  sub_829A5760(ctx, base);
  EXPECT_EQ(block().wake_handshake, 0u);
  EXPECT_EQ(platform::kernel::RecordedThreadPriority(h[2]), -7);
  EXPECT_TRUE(hook_texts.empty());
  EXPECT_EQ(stop(), 1u);
  for (uint32_t handle : h) EXPECT_EQ(thread(handle), nullptr) << "closed";
}

// The platform answers a refused hardware thread with a failure status (not
// -1): each refusal is reported with its thread's text, and the others are
// still placed.
TEST_F(ServerTest, AHardwareThreadThePlatformRefusesIsReported) {
  text(kTextProcessorA, "processor A");
  text(kTextProcessorB, "processor B");
  text(kTextProcessorC, "processor C");
  const int32_t params[] = {2, 1, -15, 4, 9, 3};  // hardware thread 9 does not exist
  for (uint32_t i = 0; i < 6; ++i) put_u32(kParamsBlock + 4 * i, static_cast<uint32_t>(params[i]));
  ASSERT_EQ(start(0, kParamsBlock), 1u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"processor B"});
  const auto h = handles();
  ASSERT_NE(thread(h[0]), nullptr);
  ASSERT_NE(thread(h[2]), nullptr);
  EXPECT_EQ(thread(h[0])->hardware_thread(), 4);
  EXPECT_EQ(thread(h[2])->hardware_thread(), 3);
  EXPECT_EQ(stop(), 1u);
}

TEST_F(ServerTest, AWakeWithoutThreadCGivesUpAfterItsAttempts) {
  sub_829A5760(ctx, base);
  EXPECT_EQ(block().wake_handshake, 1u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"wake gave up"});
}

TEST_F(ServerTest, APriorityThatCannotBeSetUndoesTheThreadsButKeepsTheCount) {
  const int32_t params[] = {2, 16, -15, 5, 5, 3};  // 16 is above the highest priority
  for (uint32_t i = 0; i < 6; ++i) put_u32(kParamsBlock + 4 * i, static_cast<uint32_t>(params[i]));
  EXPECT_EQ(start(2, kParamsBlock), 1u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"priority B"});
  for (uint32_t handle : handles()) EXPECT_EQ(handle, 0u);
  EXPECT_EQ(block().thread_starts, 1);
  EXPECT_EQ(static_cast<int32_t>(u32(kCallbackCount)), 1) << "the start's own module start undone";
  // The stop still runs the counted stop, which takes the count to 0.
  EXPECT_EQ(stop(), 1u);
  EXPECT_EQ(block().thread_starts, 0);
}

TEST_F(ServerTest, TheFrameWaitSleepsToTheNextBoundaryPlusOneMillisecond) {
  constexpr int64_t kFrame = 833'333, kMs = 50'000;  // a 50 MHz counter
  const struct {
    int64_t now, period, per_ms;
    uint32_t sleep;
  } cases[] = {
      {7 * kFrame, kFrame, kMs, 16 + 1},       // on a boundary: a whole frame
      {8 * kFrame - kMs, kFrame, kMs, 1 + 1},  // 1 ms before one
      {8 * kFrame - 1, kFrame, kMs, 0 + 1},    // one tick before one
      {7 * kFrame + 1, kFrame, kMs, 16 + 1},   // just past one: 833,332 ticks
      {123'456, 0, kMs, 1},                    // no period yet
      {123'456, 0, 1, 1},                      // no period: never a wrapped wait
      {7 * kFrame, kFrame, 0, 1},              // no millisecond length
      {INT64_MIN, -1, -1, 1},                  // quotients that do not fit: no trap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame_wait_ms(c.now, c.period, c.per_ms), c.sleep) << c.now << "/" << c.period;
  }

  // The first wait keeps the counter's ticks per frame and per millisecond.
  ctx.r3 = 0x83100100;
  sub_82782490(ctx, base);
  const auto frequency = static_cast<int64_t>(u64(0x83100100));
  sub_829A5C80(ctx, base);
  EXPECT_EQ(block().timing_ready, 1u);
  EXPECT_EQ(block().ticks_per_frame, frequency / 60);
  EXPECT_EQ(block().ticks_per_ms, frequency / 1000);

  // Timing kept without a period returns after its 1 ms instead of a wait
  // of the counter's whole value.
  block().ticks_per_frame = 0;
  block().ticks_per_ms = 1;
  sub_829A5C80(ctx, base);
  EXPECT_EQ(block().ticks_per_frame, 0);
}

TEST_F(ServerTest, TestAndSetAnswersOneOnlyForAZeroWord) {
  const struct { uint32_t before, answer; } cases[] = {{0, 1}, {1, 0}, {0x100, 0}};
  for (const auto& c : cases) {
    put_u32(kParamsBlock, c.before);
    put_u32(kParamsBlock + 4, 0xC0FFEE11);
    ctx.r3 = kParamsBlock;
    sub_829A5730(ctx, base);
    EXPECT_EQ(ctx.r3, c.answer) << c.before;
    EXPECT_EQ(u32(kParamsBlock), 1u);
    EXPECT_EQ(u32(kParamsBlock + 4), 0xC0FFEE11u);
  }
}

}  // namespace
}  // namespace velra::test
