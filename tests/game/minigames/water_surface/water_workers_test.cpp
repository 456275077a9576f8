// The water step of each worker: which surface it takes, when it works at
// all, what a pause leaves standing; and the worker loop on its own guest
// thread, which runs the step once for every frame it is released.
#include "core/main_loop/main_loop_test.h"
#include "minigames/water_surface/water_fixture.h"

namespace velra::test {
namespace {

using namespace water_fixture;
using namespace velra::game::water;

constexpr uint32_t kBlocks = 0x82E53858;  // the four workers' parameter blocks
uint32_t block(uint32_t j) { return kBlocks + 64 * j; }

class WaterStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x833B7454, 1);  // the race's event
    put_u8(0x8342D1FA, 1);   // water set up
    for (uint32_t j = 0; j < 4; ++j) put_u32(block(j) + 32, j + 2);
    for (uint32_t k = 0; k < 4; ++k) put_u32(surface_address(k) + 144, 10 * k);
  }
  // Runs worker number w's step; the calls it made.
  std::vector<std::string> step(uint32_t w) {
    put_u32(block(0) + 32, w);
    ctx.r3 = block(0);
    sub_82659568(ctx, base);
    return calls.take();
  }
  std::vector<uint32_t> counters() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(u32(surface_address(k) + 144));
    return out;
  }
  WaterCalls calls;
};

std::vector<std::string> full_step(uint32_t k, bool upload) {
  auto out = kernel_calls(surface_address(k));
  out.push_back(call(0x826557B8, k));
  if (upload) out.push_back(call(0x8265A348, k));
  return out;
}

// Worker 4 steps the drawn surface d and uploads it; workers 5, 2 and 3 step
// d + 1, d + 2 and d + 3 (mod 4). A drawn surface outside 0..3 is taken
// mod 4. Each step adds one to its surface's counter only.
TEST_F(WaterStepTest, WorkersTakeTheSurfacesAroundTheDrawnOne) {
  struct Case {
    int32_t drawn;
    uint32_t surfaces[4];  // of workers 2, 3, 4, 5
  } cases[] = {{2, {0, 1, 2, 3}},
               {0, {2, 3, 0, 1}},
               {3, {1, 2, 3, 0}},
               {6, {0, 1, 2, 3}},
               {-1, {1, 2, 3, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    water_header(base).drawn_surface = c.drawn;
    for (uint32_t w = 2; w <= 5; ++w) {
      SCOPED_TRACE(w);
      const uint32_t k = c.surfaces[w - 2];
      auto before = counters();
      EXPECT_EQ(step(w), full_step(k, w == 4));
      before[k] += 1;
      EXPECT_EQ(counters(), before);
    }
  }
}

// Outside the race's event, before the water is set up or for a block whose
// number is not 2 to 5 the step does nothing at all.
TEST_F(WaterStepTest, NoWorkOutsideTheRaceOrForAnotherWorker) {
  struct Case {
    const char* name;
    uint32_t event;
    uint8_t ready;
    uint32_t worker;
  } cases[] = {{"event 0", 0, 1, 4},  {"event 2", 2, 1, 4},  {"not ready", 1, 0, 4},
               {"worker 1", 1, 1, 1}, {"worker 6", 1, 1, 6}, {"worker -1", 1, 1, 0xFFFFFFFFu},
               {"worker 0", 1, 1, 0}};
  put_u32(0x838FA908, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(0x833B7454, c.event);
    put_u8(0x8342D1FA, c.ready);
    EXPECT_EQ(step(c.worker), std::vector<std::string>{});
    EXPECT_EQ(counters(), (std::vector<uint32_t>{0, 10, 20, 30}));
    EXPECT_EQ(u32(0x838FA908), 7u);
  }
}

// Paused: no kernels, the counters and the texture frame stand; the stamping
// is still called and worker 4 still uploads. Unpaused, worker 4 alone
// advances the texture frame, round from 19 to 0.
TEST_F(WaterStepTest, PauseStopsKernelsAndCountersButNotTheUpload) {
  water_header(base).drawn_surface = 1;
  put_u32(0x838FA908, 19);
  put_u8(0x833B74B1, 1);
  EXPECT_EQ(step(4), (std::vector<std::string>{call(0x826557B8, 1), call(0x8265A348, 1)}));
  EXPECT_EQ(step(5), (std::vector<std::string>{call(0x826557B8, 2)}));
  EXPECT_EQ(counters(), (std::vector<uint32_t>{0, 10, 20, 30}));
  EXPECT_EQ(u32(0x838FA908), 19u);

  put_u8(0x833B74B1, 0);
  step(5);
  EXPECT_EQ(u32(0x838FA908), 19u) << "only the drawn surface's worker counts frames";
  step(4);
  EXPECT_EQ(u32(0x838FA908), 0u);
  for (int i = 0; i < 19; ++i) step(4);
  EXPECT_EQ(u32(0x838FA908), 19u) << "twenty frames come round again";
}

class WaterWorkerLoopTest : public WorkerLoopTest {};

// The worker on hardware thread 4 (worker 4, index 3): each release of its go
// event, with the water event set, runs one step; when its events can no
// longer be waited for, it ends.
TEST_F(WaterWorkerLoopTest, EachReleasedFrameRunsOneStep) {
  constexpr uint32_t kEntry = 0x82A79600;
  std::atomic<bool> closing{false};
  uint32_t release = 0;
  fake(kEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_826596A8(c, b);
    --alive;
  });
  answer = [&](uint32_t address, PPCContext&, uint8_t*) {
    if (address == 0x8265A348 && closing.exchange(false)) kernel.CloseHandle(release);
  };
  put_u32(0x833B7454, 1);
  put_u8(0x8342D1FA, 1);
  put_u32(block(2) + 32, 4);
  water_header(base).drawn_surface = 3;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    release = velra::game::worker_sync(b).chain_end[3];
    start_worker(c, b, kEntry, block(2), 4, 3);  // flag 4: the water event
    const auto& p = guest::at<velra::game::WorkerParams>(b, block(2));
    EXPECT_EQ(p.gate_count.get(), 1u);
    EXPECT_EQ(p.gates[0].get(), velra::game::worker_sync(b).gate[2].get());
    const uint32_t done = p.done_event;
    for (int frame = 0; frame < 2; ++frame) {
      clear_trace();
      kernel.SetEvent(release);
      ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess);
      EXPECT_EQ(marks(), (std::vector<std::string>{"82657020", "826572A0", "82657B60", "82657020",
                                                   "826557B8", "8265A348"}));
    }
    EXPECT_EQ(guest::load_u32(b, surface_address(3) + 144), 2u);
    closing = true;
    kernel.SetEvent(release);
  });
}

}  // namespace
}  // namespace velra::test
