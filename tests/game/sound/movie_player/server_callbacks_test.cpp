// The movie server: which callback runs the server step by the placement
// word, the suspend word and the drain flag around the idle hook, a server
// step or tick that finds its busy word taken, the per-handle gate, the
// loop-playback and automatic-stop passes, the stop tests and the stop-time
// drain with its bound of ten frame waits.
#include <atomic>
#include <string>
#include <thread>

#include "decoder_instance_fixture.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/server_threads.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using M = MovieModuleBlock;
using H = MovieHandle;
using VDI = MoviePlayer;

// The status routine an armed loop step asks (through the presentation
// status) of its live handle; it answers 0 (not presenting), so the step
// changes nothing.
constexpr uint32_t kStatusRoutine = 0x829BD948;
constexpr const char* kLoopStepNotLive = "movie loop step: the handle is not live";
constexpr uint32_t kHookCode = 0x82A71000;  // pre-pass, post-pass, idle at +0x10 each
constexpr uint32_t kReader = game::stream_layer::kReaderPool + 104 * 5;

class MovieServerTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    put_u32(kInitialised, 1);
    sub_829C1530(ctx, base);  // the movie lock
    // A step takes the instance's pending work; it leaves `work_left`, set
    // as the step ends, on the instance of the handle being decoded.
    use_test_clock();
    step_end = [this](PPCContext&, uint8_t* b) {
      const uint32_t handle = guest::load_u32(b, kDecodingHandle);
      guest::store_u32(b, guest::load_u32(b, handle + H::kInstance) + VDI::kPending, work_left);
    };
    fake(kStatusRoutine, [this](PPCContext& c, uint8_t*) {
      status_asked.push_back(guest::r32(c.r3));
      c.r3 = 0;
    });
    const char* names[] = {"pre", "post", "idle"};
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(module_word(M::kPrePassHook + 8 * i), kHookCode + 0x10 * i);
      put_u32(module_word(M::kPrePassHook + 8 * i + 4), 0x5000 + i);
      fake(kHookCode + 0x10 * i, [this, name = names[i]](PPCContext& c, uint8_t*) {
        hooks.push_back(std::string(name) + " " + std::to_string(guest::r32(c.r3) - 0x5000));
      });
    }
  }
  // Handle i live with its own instance (registered at entry i, state 2).
  uint32_t live_handle(uint32_t i) {
    const uint32_t handle = movie_handle(i);
    put_u32(handle + H::kInUse, 1);
    put_u32(handle + H::kState, 2);
    put_u32(handle + H::kInstance, live_instance(i, 2));
    // The instance reads the test clock while it is the last player that
    // passed the check.
    put_u32(u32(handle + H::kInstance) + VDI::kCounterCallback, kTestClockFn);
    return handle;
  }
  uint32_t module(uint32_t offset) const { return u32(module_word(offset)); }
  // Arms the loop of every handle, so that each loop step shows: a live
  // handle's asks for the presentation status, one not live reports.
  void arm_loops() {
    for (uint32_t i = 0; i < kHandleCount; ++i) {
      put_u32(movie_handle(i) + H::kLoopRequested, 1);
      put_u32(movie_handle(i) + H::kSourceRecorded, 1);
      put_u32(movie_handle(i) + H::kLoopPhase, 1);
    }
  }
  // The live handles whose loop step ran, in call order.
  std::vector<uint32_t> looped_live() const { return status_asked; }
  size_t loop_steps() const { return looped_live().size() + reported(kLoopStepNotLive); }

  // A stop clears the handle's word +120: each handle's is set to a value of
  // its own, and the handles whose word is 0 afterwards were stopped.
  void mark_stop_words() {
    for (uint32_t i = 0; i < kHandleCount; ++i) put_u32(movie_handle(i) + H::kWord120, 0x120 + i);
  }
  std::vector<uint32_t> stopped_handles() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < kHandleCount; ++i) {
      const uint32_t w = u32(movie_handle(i) + H::kWord120);
      if (w == 0)
        out.push_back(movie_handle(i));
      else
        EXPECT_EQ(w, 0x120 + i) << i;
    }
    return out;
  }

  std::vector<std::string> hooks;
  std::vector<uint32_t> status_asked;
  uint32_t work_left = 1;
};

TEST_F(MovieServerTest, ThePlacementWordChoosesTheCallbackThatRunsTheServerStep) {
  struct Case {
    uint32_t placement;
    PPCFunc* callback;
    bool server_runs, loop_pass;
  };
  const Case cases[] = {
      {1, sub_829CE910, true, true},  {1, sub_829CE970, false, false},
      {0, sub_829CE910, false, true}, {0, sub_829CE970, true, false},
      {2, sub_829CE910, false, true}, {2, sub_829CE970, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.placement) + (c.callback == sub_829CE910 ? " main" : " stream"));
    neighbours.clear();
    status_asked.clear();
    hooks.clear();
    hook_texts.clear();
    arm_loops();
    const uint32_t handle = live_handle(0);
    const uint32_t instance = u32(handle + H::kInstance);
    put_u32(instance + VDI::kPending, 1);  // a decoder with work
    put_u32(module_word(M::kServerPlacement), c.placement);
    const uint32_t answer = run(c.callback, 0);
    EXPECT_EQ(answer, c.server_runs ? 1u : 0u);
    EXPECT_EQ(stepped_instances(),
              c.server_runs ? std::vector<uint32_t>{instance} : std::vector<uint32_t>{});
    EXPECT_EQ(hooks.size(), c.server_runs ? 2u : 0u);
    EXPECT_EQ(loop_steps(), c.loop_pass ? kHandleCount : 0u);
    EXPECT_EQ(looped_live(), c.loop_pass ? std::vector<uint32_t>{handle} : std::vector<uint32_t>{});
    EXPECT_EQ(module(M::kServerBusy), 0u);
  }
}

TEST_F(MovieServerTest, SuspendWordAndDrainFlagAroundTheIdleHook) {
  // work: the instance's pending work before the pass; left: what its step
  // leaves.
  struct Case {
    uint32_t suspend, drain, work, left;
    uint32_t answer;
    std::vector<std::string> hooks;
    bool steps;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 1, {"pre 0", "post 1"}, true},
      {0, 0, 1, 0, 0, {"pre 0", "post 1", "idle 2"}, true},  // the step took the last work
      {1, 0, 1, 1, 0, {"pre 0", "post 1", "idle 2"}, false},
      {1, 1, 1, 1, 0, {"pre 0", "post 1"}, false},
      {0, 1, 0, 0, 0, {"pre 0", "post 1"}, false},  // the gate refuses every handle during a drain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.suspend) + std::to_string(c.drain) + std::to_string(c.work) +
                 std::to_string(c.left));
    neighbours.clear();
    hooks.clear();
    const uint32_t handle = live_handle(6);
    const uint32_t instance = u32(handle + H::kInstance);
    put_u32(instance + VDI::kPending, c.work);
    work_left = c.left;
    put_u32(kDecodingHandle, 0);
    put_u32(module_word(M::kSuspend), c.suspend);
    put_u32(module_word(M::kDrainFlag), c.drain);
    EXPECT_EQ(run(sub_829CE820, 0), c.answer);
    EXPECT_EQ(hooks, c.hooks);
    // The handle's decoding step ran (it names the handle being decoded) and
    // the instance's step with it.
    EXPECT_EQ(u32(kDecodingHandle), c.steps ? handle : 0u);
    EXPECT_EQ(stepped_instances(),
              c.steps ? std::vector<uint32_t>{instance} : std::vector<uint32_t>{});
  }
}

TEST_F(MovieServerTest, AStepOrTickThatFindsItsBusyWordTakenDoesNothing) {
  put_u32(u32(live_handle(0) + H::kInstance) + VDI::kPending, 1);
  put_u32(module_word(M::kServerBusy), 1);  // another thread is inside the step
  EXPECT_EQ(run(sub_829CE820, 0), 0u);
  EXPECT_TRUE(hooks.empty());
  EXPECT_TRUE(stepped_instances().empty());
  EXPECT_EQ(module(M::kServerBusy), 1u) << "the owner clears it, not the loser";

  struct Case {
    uint32_t initialised, busy, ticks, busy_after;
  };
  const Case cases[] = {{1, 0, 1, 0}, {1, 1, 0, 1}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    neighbours.clear();
    put_u32(kInitialised, c.initialised);
    put_u32(module_word(M::kTickBusy), c.busy);
    put_u32(kTickCounterA, 41);
    put_u32(kTickCounterB, 0xFFFFFFFF);
    put_u32(kRefreshCount, 70);  // the decoder instances' refresh tick counts here
    EXPECT_EQ(run(sub_829CE618, 0x77), 0u);
    EXPECT_EQ(u32(kRefreshCount), 70u + c.ticks) << c.initialised << c.busy;
    EXPECT_EQ(module(M::kTickBusy), c.busy_after);
    EXPECT_EQ(u32(kTickCounterA), 42u);
    EXPECT_EQ(u32(kTickCounterB), 0u);  // counted whether or not the module is up
  }
  put_u32(kInitialised, 0);
  put_u32(module_word(M::kServerBusy), 0);
  arm_loops();
  neighbours.clear();
  status_asked.clear();
  hook_texts.clear();
  EXPECT_EQ(run(sub_829CE910, 0), 0u);
  EXPECT_EQ(loop_steps(), 0u);
  EXPECT_EQ(module(M::kServerBusy), 0u);
}

TEST_F(MovieServerTest, TheGateStepsOnlyLiveHandlesTheServerIsNotInside) {
  const uint32_t lock = u32(kModuleLock);
  const std::vector<uint8_t> lock_before = bytes(lock, 28);
  for (uint32_t i = 0; i < 5; ++i) put_u32(u32(live_handle(i) + H::kInstance) + VDI::kPending, 1);
  put_u32(movie_handle(1) + H::kInUse, 2);
  put_u32(movie_handle(2) + H::kBusy, 1);
  put_u32(movie_handle(3) + H::kStopRequest, 1);
  put_u32(movie_handle(4) + H::kState, 0);  // idle: decoded, not dispatched
  std::vector<uint32_t> marks;
  use_test_clock();
  step_end = [&](PPCContext&, uint8_t*) {
    const uint32_t h = u32(kDecodingHandle);
    marks.push_back(u32(h + H::kBusy) * 10 + u32(h + H::kDecodingMark));
  };
  run(sub_829CE820, 0);
  EXPECT_EQ(stepped_instances(), (std::vector<uint32_t>{u32(movie_handle(0) + H::kInstance),
                                                        u32(movie_handle(4) + H::kInstance)}));
  EXPECT_EQ(marks, (std::vector<uint32_t>{11, 11}));
  EXPECT_EQ(u32(kDecodingHandle), movie_handle(4));
  EXPECT_EQ(u32(movie_handle(0) + H::kLiveMark), 1u);
  EXPECT_EQ(u32(movie_handle(4) + H::kLiveMark), 0u);
  EXPECT_EQ(u32(movie_handle(0) + H::kBusy), 0u);
  EXPECT_EQ(u32(movie_handle(2) + H::kBusy), 1u);
  EXPECT_EQ(bytes(lock, 28), lock_before) << "the movie lock is left after each handle";

  hook_texts.clear();
  EXPECT_EQ(run(sub_829CE740, 0), 0u);
  EXPECT_EQ(hook_texts.size(), 1u) << "a null handle is reported";
}

TEST_F(MovieServerTest, PassesOfTheGamesThread) {
  // Stop requests on handles 1, 3 and 6: 1 still has its file open, 3 is
  // being decoded, only 6 can be stopped.
  for (uint32_t i : {1u, 3u, 6u}) {
    live_handle(i);
    put_u32(movie_handle(i) + H::kStopRequest, 1);
  }
  put_u32(movie_handle(1) + H::kReader, kReader);
  game::stream_layer::reader_at(base, kReader).file_open = 1;
  put_u32(movie_handle(3) + H::kBusy, 1);
  put_u32(movie_handle(5) + H::kInUse, 1);  // live, no request
  arm_loops();
  mark_stop_words();
  hook_texts.clear();
  run(sub_829CE910, 0);
  const std::vector<uint32_t> stopped = stopped_handles();
  // Every handle's loop step: the live ones in index order, the other four
  // (0, 2, 4, 7) each reporting that it is not live.
  EXPECT_EQ(looped_live(), (std::vector<uint32_t>{movie_handle(1), movie_handle(3), movie_handle(5),
                                                  movie_handle(6)}));
  EXPECT_EQ(reported(kLoopStepNotLive), 4u);
  EXPECT_EQ(stopped, (std::vector<uint32_t>{movie_handle(6)}));

  neighbours.clear();
  status_asked.clear();
  hook_texts.clear();
  mark_stop_words();
  put_u32(module_word(M::kSuspend), 1);
  run(sub_829CE910, 0);
  EXPECT_EQ(loop_steps(), 0u);
  EXPECT_TRUE(stopped_handles().empty());
}

TEST_F(MovieServerTest, StopTests) {
  struct Case {
    uint32_t reader;
    uint8_t file_open;
    uint32_t in_use, busy;
    uint32_t no_file, not_busy, stoppable;
  };
  const Case cases[] = {
      {kReader, 0, 1, 0, 1, 1, 1}, {kReader, 2, 1, 0, 1, 1, 1}, {kReader, 1, 1, 0, 0, 1, 0},
      {kReader, 0, 1, 1, 1, 0, 0}, {kReader, 0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 1, 1},
  };
  const uint32_t handle = movie_handle(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_open) + std::to_string(c.in_use) + std::to_string(c.busy));
    put_u32(handle + H::kReader, c.reader);
    game::stream_layer::reader_at(base, kReader).file_open = c.file_open;
    put_u32(handle + H::kInUse, c.in_use);
    put_u32(handle + H::kBusy, c.busy);
    EXPECT_EQ(run(sub_829CE2C8, handle), c.no_file);
    EXPECT_EQ(run(sub_829CE1E8, handle), c.not_busy);
    EXPECT_EQ(run(sub_829BEF40, handle), c.stoppable);
  }
  hook_texts.clear();
  EXPECT_EQ(run(sub_829CE1E8, 0), 0u);
  EXPECT_EQ(hook_texts.size(), 1u);
}

TEST_F(MovieServerTest, ADrainOfAHandleThatStaysBusyEndsAfterTenFrameWaits) {
  auto& timing = game::streaming::server_threads(base);
  const uint32_t handle = movie_handle(4);
  // Not busy: the marks are set and cleared once and no frame is waited for.
  put_u32(handle + H::kDrainMark, 7);
  put_u32(module_word(M::kDrainFlag), 7);
  run(sub_829CE6E8, handle);
  EXPECT_EQ(u32(handle + H::kDrainMark), 0u);
  EXPECT_EQ(module(M::kDrainFlag), 0u);
  EXPECT_EQ(timing.timing_ready, 0u);

  // Busy for good: exactly ten waits of 1 ms each, then the stop goes on.
  timing.timing_ready = 1;
  timing.ticks_per_frame = 0;
  timing.ticks_per_ms = 1;
  put_u32(handle + H::kBusy, 1);
  EXPECT_EQ(drain_busy_handle(ctx, base, handle), kStopDrainPasses);
  EXPECT_EQ(kStopDrainPasses, 10u);
  run(sub_829CE6E8, handle);
  EXPECT_EQ(u32(handle + H::kBusy), 1u);
  EXPECT_EQ(u32(handle + H::kDrainMark), 0u);
  EXPECT_EQ(module(M::kDrainFlag), 0u);

  // The step inside the handle finishes during the first wait: the drain
  // ends with that wait.
  timing.timing_ready = 0;  // real frame waits, giving the other thread time
  std::atomic<bool> done{false}, cleared{false};
  std::thread server([&] {
    while (!done && u32(handle + H::kDrainMark) != 1) std::this_thread::yield();
    if (done) return;
    put_u32(handle + H::kBusy, 0);
    cleared = true;
  });
  const uint32_t passes = drain_busy_handle(ctx, base, handle);
  done = true;
  server.join();
  EXPECT_TRUE(cleared);
  EXPECT_LT(passes, kStopDrainPasses);
  EXPECT_EQ(u32(handle + H::kDrainMark), 0u);
}

}  // namespace
}  // namespace velra::test
