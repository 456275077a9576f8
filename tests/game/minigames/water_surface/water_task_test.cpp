// The water task on a script fiber: its start, one frame's pass in order, the
// requested steps with the extra sub-steps on the fiber, and the pause, read
// from what each step of the pass leaves: the crowding weights, the wave
// update's cleared word and a held source's timer (three ticks less per
// update), the surfaces' frame centres, the buffer index, the drawn grid's
// vertex buffer and the step counters.
#include "core/main_loop/main_loop_test.h"
#include "minigames/water_surface/water_records.h"

namespace velra::test {
namespace {

using namespace velra::game::water;

constexpr uint32_t kTaskId = 6;
constexpr uint32_t kBlocks = 0x82E53858;  // the water workers' parameter blocks
constexpr uint32_t kSource = 0x834F0E88;  // list A's first slot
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
    put_f32(kImageOne, 1.0f);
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
        guest::store_u32(b, kUpdateWord, kUnwritten);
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
  // What the pass has done: C when the crowding weights are written, U when
  // the wave update ran, the number of surfaces placed, the header's buffer
  // index b and the mesh record's vertex buffer g.
  std::string state(uint8_t* b) {
    bool crowding = true;
    int placed = 0;
    for (uint32_t k = 0; k < 4; ++k) {
      crowding &= guest::load_u32(b, kCrowdingWeights + 4 * k) != kUnwritten;
      placed += guest::load_f32(b, surface_address(k) + 128) == 3.0f + static_cast<float>(k);
    }
    return fmt::format("{}{}{} b{} g{}", crowding ? 'C' : '-',
                       guest::load_u32(b, kUpdateWord) == 0 ? 'U' : '-', placed,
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
  // A source of list A held at timer 900 of 1000 (the set-up clears it).
  static void hold_source(uint8_t* b) {
    guest::store_u32(b, kSource, 0);
    guest::store_u32(b, kSource + 4, 1);
    guest::store_u32(b, kSource + 20, 900);
    guest::store_u32(b, kSource + 24, 1000);
  }
  // Wave updates since hold_source, from the source's timer.
  static int updates_seen(uint8_t* b) {
    return (900 - static_cast<int32_t>(guest::load_u32(b, kSource + 20))) / 3;
  }
};

// The first pass sets the water up (its GPU buffers come first in the
// Direct3D log), creates the vertex declaration, then the render resources;
// each pass then works out the crowding weights, runs the wave update once,
// places the surfaces, flips the buffer index, places the drawn grid (the
// mesh record's other vertex buffer), sets the water and physics events and
// yields for one frame. Every routine of the pass is built.
TEST_F(WaterTaskTest, PassesRunInOrderAndEndWithTheEvents) {
  std::vector<std::vector<std::string>> passes;
  std::vector<std::string> after_pass;
  std::vector<std::vector<std::string>> created;
  std::vector<std::string> first_d3d;
  std::vector<uint64_t> declaration;
  int second_updates = -1;
  bool events_set = true;
  bool yielded = true;
  run({[](uint8_t*) {},
       [this](uint8_t* b) {
         auto& w = velra::game::worker_sync(b);
         kernel.ResetEvent(w.gate[1]);
         kernel.ResetEvent(w.gate[2]);
         hold_source(b);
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
        } else {
          second_updates = updates_seen(b);
        }
        auto& w = velra::game::worker_sync(b);
        events_set &= kernel.WaitForSingleObject(w.gate[2], 0) == orun::kStatusSuccess &&
                      kernel.WaitForSingleObject(w.gate[1], 0) == orun::kStatusSuccess;
        const auto& t = velra::game::task(b, kTaskId);
        yielded &= t.wait.get() == 1 && (t.flags.get() & velra::game::kTaskFresh) == 0;
      });
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0], std::vector<std::string>{}) << "no least form left in the pass";
  EXPECT_EQ(passes[1], std::vector<std::string>{});
  EXPECT_EQ(after_pass, (std::vector<std::string>{"CU4 b1 g1", "CU4 b0 g0"}));
  EXPECT_EQ(second_updates, 1);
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
// of them run as extra sub-steps on the fiber (each surface's kernels and a
// wave update), the regular step on the workers. The request acts for one
// frame. Asked for in the second frame (the first sets the water up).
TEST_F(WaterTaskTest, RequestedStepsAddSubStepsOnTheFiber) {
  struct Case {
    int32_t requested;
    int32_t steps;    // header +24
    uint32_t growth;  // of each step counter in the frame
    int sub_steps;
  } cases[] = {{3, 3, 3, 2}, {2, 2, 2, 1}, {0, 0, 1, 0}, {-1, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    std::vector<uint32_t> counted[3];
    int updates[3] = {-1, -1, -1};
    int32_t steps = -99, request = -99, parity = -99;
    run({[](uint8_t*) {},
         [&](uint8_t* b) {
           water_header(b).requested_steps = c.requested;
           hold_source(b);
         },
         [](uint8_t* b) { hold_source(b); }},
        true, [&](size_t i, uint8_t* b) {
          counted[i] = counters();
          updates[i] = updates_seen(b);
          if (i == 1) {
            steps = water_header(b).steps;
            request = water_header(b).requested_steps;
            parity = water_header(b).substep_parity;
          }
        });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(request, -1);
    EXPECT_EQ(parity, c.sub_steps % 2);
    EXPECT_EQ(updates[1], 1 + c.sub_steps);
    EXPECT_EQ(updates[2], 1) << "the next frame: one update";
    EXPECT_EQ(counted[0], std::vector<uint32_t>(4, 1));
    EXPECT_EQ(counted[1], std::vector<uint32_t>(4, 1 + c.growth));
    EXPECT_EQ(counted[2], std::vector<uint32_t>(4, 2 + c.growth)) << "the next frame: one step";
  }
}

// Paused: the buffer index, the crowding weights, the sources, the surfaces,
// the drawn grid, the counters and the request stand; the events are set,
// the task yields and worker 4 still uploads (ring 0 moves to the drawn
// surface's origin for the frame's buffer, less one cell).
TEST_F(WaterTaskTest, PauseHoldsTheWaterButTheTaskGoesOn) {
  int32_t request = 0;
  std::string paused_state;
  std::vector<uint32_t> paused_counters;
  int updates = -1;
  float ring = 0, origin = 1;
  bool events_set = false;
  run({[](uint8_t*) {},
       [](uint8_t* b) {
         guest::store_u8(b, 0x833B74B1, 1);
         water_header(b).requested_steps = 3;
         hold_source(b);
         guest::store_u32(b, kRing0, 0);
         guest::store_u32(b, kRing0 + 24, 1);
         guest::store_f32(b, kRing0 + 12, 1.0f);
         guest::store_f32(b, kRing0 + 4, 1000.0f);
       }},
      true, [&](size_t i, uint8_t* b) {
        if (i != 1) return;
        paused_state = state(b);
        updates = updates_seen(b);
        request = water_header(b).requested_steps;
        paused_counters = counters();
        ring = guest::load_f32(b, kRing0 + 4);
        origin = guest::load_f32(b, kWaterMesh + 28 + 8 * guest::load_u32(b, kWaterMesh + 8));
        auto& w = velra::game::worker_sync(b);
        events_set = kernel.WaitForSingleObject(w.gate[2], 0) == orun::kStatusSuccess;
      });
  EXPECT_EQ(paused_state, "--0 b1 g1") << "as after the first pass";
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(request, 3) << "kept for a frame that runs";
  EXPECT_EQ(paused_counters, (std::vector<uint32_t>{1, 1, 1, 1})) << "the first frame's step";
  EXPECT_TRUE(events_set);
  EXPECT_EQ(ring, origin - 1.0f);
}

}  // namespace
}  // namespace velra::test
