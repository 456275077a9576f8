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
constexpr uint32_t kSource = kCourseSources;  // a live wave source far from every surface
constexpr uint32_t kRing0 = 0x838FA918;

// The step's work is read from what it leaves: a surface's step counter for
// its kernels, the live source's presence for that surface for its stamping
// (one presence step down while its crest does not touch the surface), and
// ring 0's offset for the upload.
class WaterStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x833B7454, 1);  // the race's event
    put_u8(0x8342D1FA, 1);   // water set up
    for (uint32_t j = 0; j < 4; ++j) put_u32(block(j) + 32, j + 2);
    for (uint32_t k = 0; k < 4; ++k) put_u32(surface_address(k) + 144, 10 * k);
    put_f32(kImageOne, 1.0f);
    put_f32(0x821CE4BC, 0.125f);  // presence step
    put_u32(kSource, 0);          // slot 0, moving
    put_u32(kSource + 4, 1);
    put_f32(kSource + 108, 1000.0f);
    put_f32(kSource + 112, 1000.0f);
    put_u32(kSource + 48, 2);
    put_f32(kSource + 76, 1.0f);
    put_f32(0x838FA850 + 28, 100.0f);  // the drawn surface's origin x for buffer 0
    put_u32(kRing0, 0);
    put_f32(kRing0 + 12, 3.0f);
    put_u32(kRing0 + 24, 16);
    put_u32(kRing0 + 132, static_cast<uint32_t>(-1));  // ring 1 not drawn
  }
  // Runs worker number w's step; what it did.
  std::vector<std::string> step(uint32_t w) {
    for (uint32_t k = 0; k < 4; ++k) put_f32(kSource + 28 + 4 * k, 0.5f);
    put_f32(kRing0 + 4, -1.0f);
    const auto before = counters();
    put_u32(block(0) + 32, w);
    ctx.r3 = block(0);
    sub_82659568(ctx, base);
    std::vector<std::string> out;
    const auto after = counters();
    for (uint32_t k = 0; k < 4; ++k) {
      if (after[k] != before[k]) out.push_back(fmt::format("step {} +{}", k, after[k] - before[k]));
    }
    for (uint32_t k = 0; k < 4; ++k) {
      const float p = f32(kSource + 28 + 4 * k);
      if (p != 0.5f) out.push_back(fmt::format("stamp {} {}", k, p));
    }
    const float ring = f32(kRing0 + 4);
    if (ring != -1.0f) out.push_back(fmt::format("upload {}", ring));
    EXPECT_EQ(calls.take(), std::vector<std::string>{}) << "every routine of the step is built";
    return out;
  }
  std::vector<uint32_t> counters() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(u32(surface_address(k) + 144));
    return out;
  }
  WaterCalls calls;
};

std::vector<std::string> full_step(uint32_t k, bool upload) {
  std::vector<std::string> out = {fmt::format("step {} +1", k), fmt::format("stamp {} 0.375", k)};
  if (upload) out.push_back("upload 52");  // 100 - 16 x 3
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
      EXPECT_EQ(step(w), full_step(c.surfaces[w - 2], w == 4));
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

// Paused: no kernels and no stamping, the counters and the texture frame
// stand; worker 4 still uploads. Unpaused, worker 4 alone
// advances the texture frame, round from 19 to 0.
TEST_F(WaterStepTest, PauseStopsKernelsAndCountersButNotTheUpload) {
  water_header(base).drawn_surface = 1;
  put_u32(0x838FA908, 19);
  put_u8(0x833B74B1, 1);
  EXPECT_EQ(step(4), (std::vector<std::string>{"upload 52"}));
  EXPECT_EQ(step(5), (std::vector<std::string>{}));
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
// event, with the water event set, runs one step (the drawn surface's counter
// grows by one and its upload moves ring 0); when its events can no longer be
// waited for (here its done event is closed), it ends.
TEST_F(WaterWorkerLoopTest, EachReleasedFrameRunsOneStep) {
  constexpr uint32_t kEntry = 0x82A79600;
  fake(kEntry, [this](PPCContext& c, uint8_t* b) {
    ++alive;
    sub_826596A8(c, b);
    --alive;
  });
  put_u32(0x833B7454, 1);
  put_u8(0x8342D1FA, 1);
  put_u32(block(2) + 32, 4);
  water_header(base).drawn_surface = 3;
  put_u32(kRing0, 0);
  put_u32(kRing0 + 24, 1);
  put_f32(kRing0 + 12, 1.0f);
  put_u32(kRing0 + 132, static_cast<uint32_t>(-1));
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    create_events(b);
    const uint32_t release = velra::game::worker_sync(b).chain_end[3];
    start_worker(c, b, kEntry, block(2), 4, 3);  // flag 4: the water event
    const auto& p = guest::at<velra::game::WorkerParams>(b, block(2));
    EXPECT_EQ(p.gate_count.get(), 1u);
    EXPECT_EQ(p.gates[0].get(), velra::game::worker_sync(b).gate[2].get());
    const uint32_t done = p.done_event;
    for (uint32_t frame = 1; frame <= 2; ++frame) {
      clear_trace();
      guest::store_f32(b, kRing0 + 4, 7.0f);
      kernel.SetEvent(release);
      ASSERT_EQ(kernel.WaitForSingleObject(done, kLong), orun::kStatusSuccess);
      EXPECT_EQ(marks(), std::vector<std::string>{});
      EXPECT_EQ(guest::load_u32(b, surface_address(3) + 144), frame);
      EXPECT_EQ(guest::load_f32(b, kRing0 + 4), -1.0f) << "the upload: origin 0 less one cell";
    }
    // The worker now waits for its go event; with its done event closed, the
    // next frame's report fails and the loop ends.
    kernel.CloseHandle(done);
    kernel.SetEvent(release);
  });
}

}  // namespace
}  // namespace velra::test
