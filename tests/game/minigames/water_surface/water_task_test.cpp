// The water task on a script fiber: its start, one frame's pass in order, the
// requested steps with the extra sub-steps on the fiber, and the pause. Of
// the pass only the wave update is still a least form; the order of the
// other steps is read from what they have written by the time it is called.
#include "core/main_loop/main_loop_test.h"
#include "minigames/water_surface/water_records.h"

namespace velra::test {
namespace {

using namespace velra::game::water;

constexpr uint32_t kTaskId = 6;
constexpr uint32_t kBlocks = 0x82E53858;  // the water workers' parameter blocks
constexpr uint32_t kWaveUpdate = 0x826554A0;
constexpr uint32_t kUnwritten = 0xEEEEEEEE;
constexpr uint32_t kElements = 0x82B484E8;  // the render resources' declaration
constexpr uint32_t kRing0 = 0x838FA918;

class WaterTaskTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    put_u32(0x833B7454, 1);
    for (uint32_t j = 0; j < 4; ++j) put_u32(kBlocks + 64 * j + 32, j + 2);
    put_u32(0x82E71D94, 1);  // the declaration is still to be made
    put_u16(kElements, 0xFF);
    // Each surface stays at its own centre, x = 3 + k: the placement copies
    // it into the frame's centre (+128), which the set-up clears.
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(surface_address(k) + 4, 0xFFFFFFFFu);
      put_f32(surface_address(k) + 112, 3.0f + static_cast<float>(k));
    }
  }
  // Creates the task and runs one scheduler pass per entry of `before`; after
  // each pass the four workers run their step of the frame when `workers` is
  // set. `after` sees the marks of each pass. Before each pass the crowding
  // weights and the surfaces' frame centres are marked unwritten.
  void run(std::vector<std::function<void(uint8_t*)>> before, bool workers,
           std::function<void(size_t, uint8_t*)> after) {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      create_events(b);
      make_scheduler_fiber(c, b);
      create_task(c, b, kTaskId, 0x82655288);
      for (size_t i = 0; i < before.size(); ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
          guest::store_u32(b, kCrowdingWeights + 4 * k, kUnwritten);
          guest::store_u32(b, surface_address(k) + 128, kUnwritten);
        }
        before[i](b);
        clear_trace();
        sub_8258CC00(c, b);
        if (workers) {
          for (uint32_t j = 0; j < 4; ++j) {
            c.r3 = kBlocks + 64 * j;
            sub_82659568(c, b);
          }
        }
        after(i, b);
      }
    });
  }
  // What the pass has done so far: C when the crowding weights are written,
  // the number of surfaces placed, the header's buffer index b and the mesh
  // record's vertex buffer g.
  std::string state(uint8_t* b) {
    bool crowding = true;
    int placed = 0;
    for (uint32_t k = 0; k < 4; ++k) {
      crowding &= guest::load_u32(b, kCrowdingWeights + 4 * k) != kUnwritten;
      placed += guest::load_f32(b, surface_address(k) + 128) == 3.0f + static_cast<float>(k);
    }
    return fmt::format("{}{} b{} g{}", crowding ? 'C' : '-', placed,
                       water_header(b).buffer_index.get(), guest::load_u32(b, kWaterMesh + 8));
  }
  std::vector<uint32_t> counters() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(u32(surface_address(k) + 144));
    return out;
  }
  static std::vector<std::string> creations() {
    std::vector<std::string> out;
    for (const auto& r : velra::platform::d3d::CallLog().records()) {
      if (r.name.starts_with("Create")) out.push_back(r.name);
    }
    return out;
  }
  static std::vector<std::string> updates(int n) {
    return std::vector<std::string>(static_cast<size_t>(n), "826554A0");
  }
};

// The first pass sets the water up (its GPU buffers come first in the
// Direct3D log), creates the vertex declaration, then the render resources;
// each pass then works out the crowding weights, runs the wave update,
// places the surfaces, flips the buffer index, places the drawn grid (the
// mesh record's other vertex buffer), sets the water and physics events and
// yields for one frame.
TEST_F(WaterTaskTest, PassesRunInOrderAndEndWithTheEvents) {
  std::vector<std::vector<std::string>> passes;
  std::vector<std::string> at_update, after_pass;
  std::vector<std::vector<std::string>> created;
  std::vector<std::string> first_d3d;
  std::vector<uint64_t> declaration;
  bool events_set = true;
  bool yielded = true;
  answer = [&](uint32_t address, PPCContext&, uint8_t* b) {
    if (address == kWaveUpdate) at_update.push_back(state(b));
  };
  run({[](uint8_t*) {},
       [this](uint8_t* b) {
         auto& w = velra::game::worker_sync(b);
         kernel.ResetEvent(w.gate[1]);
         kernel.ResetEvent(w.gate[2]);
       }},
      false, [&](size_t i, uint8_t* b) {
        passes.push_back(marks());
        after_pass.push_back(state(b));
        created.push_back(creations());
        if (i == 0) {
          first_d3d = d3d_calls();
          for (const auto& r : velra::platform::d3d::CallLog().records("CreateVertexDeclaration")) {
            if (r.args.at(0) != kElements) {
              declaration = r.args;
              break;
            }
          }
        }
        auto& w = velra::game::worker_sync(b);
        events_set &= kernel.WaitForSingleObject(w.gate[2], 0) == orun::kStatusSuccess &&
                      kernel.WaitForSingleObject(w.gate[1], 0) == orun::kStatusSuccess;
        const auto& t = velra::game::task(b, kTaskId);
        yielded &= t.wait.get() == 1 && (t.flags.get() & velra::game::kTaskFresh) == 0;
      });
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0], updates(1));
  EXPECT_EQ(passes[1], updates(1));
  EXPECT_EQ(at_update, (std::vector<std::string>{"C0 b0 g0", "C0 b1 g1"}));
  EXPECT_EQ(after_pass, (std::vector<std::string>{"C4 b1 g1", "C4 b0 g0"}));
  EXPECT_TRUE(events_set) << "the water event and the physics event";
  EXPECT_TRUE(yielded);
  ASSERT_FALSE(first_d3d.empty());
  EXPECT_EQ(first_d3d[0], "SetVertexBufferHeader") << "the set-up's GPU buffers";
  EXPECT_EQ(created[0], (std::vector<std::string>{
                            "CreateVertexDeclaration", "CreateVertexShader", "CreateVertexShader",
                            "CreateVertexShader", "CreateVertexShader", "CreatePixelShader",
                            "CreatePixelShader", "CreatePixelShader", "CreatePixelShader",
                            "CreateVertexDeclaration", "CreateTexture", "CreateRenderTarget",
                            "CreateRenderTarget"}));
  EXPECT_EQ(created[1], std::vector<std::string>{}) << "made once";
  ASSERT_EQ(declaration.size(), 3u);
  EXPECT_EQ(declaration[1], 1u) << "one element before the end marker";
  EXPECT_EQ(u32(0x838FA914), declaration[2]) << "the mesh record receives it";
  EXPECT_EQ(u32(0x82E71D94), 0u) << "only the first start makes it";
  EXPECT_EQ(u8(0x8342D1FA), 1);
}

// With the create-once word clear (a later start of the task) the task makes
// no declaration; the render resources still make theirs.
TEST_F(WaterTaskTest, ALaterStartMakesNoDeclaration) {
  put_u32(0x82E71D94, 0);
  std::vector<uint64_t> declared = {0};
  run({[](uint8_t*) {}}, false, [&](size_t, uint8_t*) {
    declared.clear();
    for (const auto& r : velra::platform::d3d::CallLog().records("CreateVertexDeclaration"))
      declared.push_back(r.args.at(0));
  });
  EXPECT_EQ(declared, std::vector<uint64_t>{kElements});
}

// Requested steps s (header +28): s steps for s >= 0, one for s < 0; s - 1
// of them run as extra sub-steps on the fiber (each surface's kernels, then
// the next wave update), the regular step on the workers. The request acts
// for one frame.
TEST_F(WaterTaskTest, RequestedStepsAddSubStepsOnTheFiber) {
  struct Case {
    int32_t requested;
    int32_t steps;    // header +24
    uint32_t growth;  // of each step counter in the frame
    int sub_steps;
  } cases[] = {{3, 3, 3, 2}, {2, 2, 2, 1}, {0, 0, 1, 0}, {-1, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    std::vector<std::string> pass;
    std::vector<std::vector<uint32_t>> at_update;
    std::vector<uint32_t> first, second;
    int32_t steps = -99, request = -99, parity = -99;
    bool first_pass = true;
    answer = [&](uint32_t address, PPCContext&, uint8_t*) {
      if (address == kWaveUpdate && first_pass) at_update.push_back(counters());
    };
    run({[&](uint8_t* b) { water_header(b).requested_steps = c.requested; }, [](uint8_t*) {}}, true,
        [&](size_t i, uint8_t* b) {
          if (i == 0) {
            pass = marks();
            steps = water_header(b).steps;
            request = water_header(b).requested_steps;
            parity = water_header(b).substep_parity;
            first = counters();
            first_pass = false;
          } else {
            second = counters();
          }
        });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(request, -1);
    EXPECT_EQ(parity, c.sub_steps % 2);
    EXPECT_EQ(pass, updates(1 + c.sub_steps));
    std::vector<std::vector<uint32_t>> expected;
    for (int n = 0; n <= c.sub_steps; ++n)
      expected.push_back(std::vector<uint32_t>(4, static_cast<uint32_t>(n)));
    EXPECT_EQ(at_update, expected) << "each sub-step's kernels before its wave update";
    EXPECT_EQ(first, std::vector<uint32_t>(4, c.growth));
    EXPECT_EQ(second, std::vector<uint32_t>(4, c.growth + 1)) << "the next frame: one step";
  }
}

// Paused: the buffer index, the crowding weights, the surfaces, the drawn
// grid, the counters and the request stand and there is no wave update; the
// events are set, the task yields and worker 4 still uploads (ring 0 moves
// to the drawn surface's origin for the frame's buffer, less one cell).
TEST_F(WaterTaskTest, PauseHoldsTheWaterButTheTaskGoesOn) {
  int32_t request = 0;
  std::string paused_state;
  std::vector<std::string> paused_pass = {"not run"};
  std::vector<uint32_t> paused_counters;
  float ring = 0, origin = 1;
  bool events_set = false;
  run({[](uint8_t*) {},
       [](uint8_t* b) {
         guest::store_u8(b, 0x833B74B1, 1);
         water_header(b).requested_steps = 3;
         guest::store_u32(b, kRing0, 0);
         guest::store_u32(b, kRing0 + 24, 1);
         guest::store_f32(b, kRing0 + 12, 1.0f);
         guest::store_f32(b, kRing0 + 4, 1000.0f);
       }},
      true, [&](size_t i, uint8_t* b) {
        if (i != 1) return;
        paused_pass = marks();
        paused_state = state(b);
        request = water_header(b).requested_steps;
        paused_counters = counters();
        ring = guest::load_f32(b, kRing0 + 4);
        origin = guest::load_f32(b, kWaterMesh + 28 + 8 * guest::load_u32(b, kWaterMesh + 8));
        auto& w = velra::game::worker_sync(b);
        events_set = kernel.WaitForSingleObject(w.gate[2], 0) == orun::kStatusSuccess;
      });
  EXPECT_EQ(paused_state, "-0 b1 g1") << "as after the first pass";
  EXPECT_EQ(request, 3) << "kept for a frame that runs";
  EXPECT_EQ(paused_counters, (std::vector<uint32_t>{1, 1, 1, 1})) << "the first frame's step";
  EXPECT_EQ(paused_pass, std::vector<std::string>{});
  EXPECT_TRUE(events_set);
  EXPECT_EQ(ring, origin - 1.0f);
}

// A pause that starts in the frame's wave update (between the moving of the
// water and the sub-steps) cancels the sub-steps; one that starts in the wave
// update of the first sub-step stops the kernels of the next one, whose
// wave update and placements still run.
TEST_F(WaterTaskTest, PauseDuringTheFrameStopsTheFollowingKernels) {
  for (const int pausing_update : {1, 2}) {
    SCOPED_TRACE(pausing_update);
    int wave_updates = 0;
    answer = [&](uint32_t address, PPCContext&, uint8_t* b) {
      if (address == kWaveUpdate && ++wave_updates == pausing_update)
        guest::store_u8(b, 0x833B74B1, 1);
    };
    std::vector<std::string> pass;
    std::vector<uint32_t> after;
    std::string placed;
    run({[](uint8_t* b) {
          guest::store_u8(b, 0x833B74B1, 0);
          water_header(b).requested_steps = 3;
        }},
        false, [&](size_t, uint8_t* b) {
          pass = marks();
          after = counters();
          placed = state(b);
        });
    EXPECT_EQ(pass, updates(pausing_update == 2 ? 3 : 1));
    EXPECT_EQ(after, std::vector<uint32_t>(4, pausing_update == 2 ? 1 : 0));
    EXPECT_EQ(placed, "C4 b1 g0") << "the frame's flip came before the pause; the paused grid "
                                     "placement keeps its buffer";
  }
}

}  // namespace
}  // namespace velra::test
