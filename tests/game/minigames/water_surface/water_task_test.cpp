// The water task on a script fiber: its start, one frame's pass in order, the
// requested steps with the extra sub-steps on the fiber, and the pause.
#include "core/main_loop/main_loop_test.h"
#include "minigames/water_surface/water_records.h"

namespace velra::test {
namespace {

using namespace velra::game::water;

constexpr uint32_t kTaskId = 6;
constexpr uint32_t kBlocks = 0x82E53858;  // the water workers' parameter blocks

class WaterTaskTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    put_u32(0x833B7454, 1);
    for (uint32_t j = 0; j < 4; ++j) put_u32(kBlocks + 64 * j + 32, j + 2);
    put_u32(0x82E71D94, 1);  // the declaration is still to be made
  }
  // Creates the task and runs one scheduler pass per entry of `before`; after
  // each pass the four workers run their step of the frame when `workers` is
  // set. `after` sees the marks of each pass.
  void run(std::vector<std::function<void(uint8_t*)>> before, bool workers,
           std::function<void(size_t, uint8_t*)> after) {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      create_events(b);
      make_scheduler_fiber(c, b);
      create_task(c, b, kTaskId, 0x82655288);
      for (size_t i = 0; i < before.size(); ++i) {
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
  std::vector<uint32_t> counters() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(u32(surface_address(k) + 144));
    return out;
  }
  static std::vector<std::string> moves() {
    return {"826554A0", "82656DA8", "82656DA8", "82656DA8", "82656DA8"};
  }
  static std::vector<std::string> sub_step() {
    std::vector<std::string> out;
    for (int k = 0; k < 4; ++k) {
      for (const char* m : {"82657020", "826572A0", "82657B60", "82657020", "826557B8"})
        out.push_back(m);
    }
    for (const auto& m : moves()) out.push_back(m);
    return out;
  }
};

// The first pass sets the water up, creates the vertex declaration and the
// render resources; each pass then moves the water on, flips the buffer
// index, places the drawn grid, sets the water and physics events and
// yields for one frame.
TEST_F(WaterTaskTest, PassesRunInOrderAndEndWithTheEvents) {
  std::vector<std::vector<std::string>> passes;
  std::vector<int32_t> indexes;
  std::vector<std::string> d3d;
  std::vector<uint64_t> declaration;
  bool events_set = true;
  bool yielded = true;
  run({[](uint8_t*) {},
       [this](uint8_t* b) {
         auto& w = velra::game::worker_sync(b);
         kernel.ResetEvent(w.gate[1]);
         kernel.ResetEvent(w.gate[2]);
       }},
      false, [&](size_t i, uint8_t* b) {
        passes.push_back(marks());
        indexes.push_back(water_header(b).buffer_index);
        if (i == 0) {
          d3d = d3d_calls();
          declaration = velra::platform::d3d::CallLog().records().at(0).args;
        }
        auto& w = velra::game::worker_sync(b);
        events_set &= kernel.WaitForSingleObject(w.gate[2], 0) == orun::kStatusSuccess &&
                      kernel.WaitForSingleObject(w.gate[1], 0) == orun::kStatusSuccess;
        const auto& t = velra::game::task(b, kTaskId);
        yielded &= t.wait.get() == 1 && (t.flags.get() & velra::game::kTaskFresh) == 0;
      });
  ASSERT_EQ(passes.size(), 2u);
  std::vector<std::string> frame = {"82659700"};
  for (const auto& m : moves()) frame.push_back(m);
  frame.push_back("8265AA10");
  std::vector<std::string> first = {"8265A298"};
  first.insert(first.end(), frame.begin(), frame.end());
  EXPECT_EQ(passes[0], first);
  EXPECT_EQ(passes[1], frame);
  EXPECT_EQ(indexes, (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(events_set) << "the water event and the physics event";
  EXPECT_TRUE(yielded);
  EXPECT_EQ(d3d, std::vector<std::string>{"CreateVertexDeclaration"});
  ASSERT_EQ(declaration.size(), 3u);
  EXPECT_EQ(declaration[1], 1u) << "one element before the end marker";
  EXPECT_EQ(u32(0x838FA914), declaration[2]) << "the mesh record receives it";
  EXPECT_EQ(u32(0x82E71D94), 0u) << "only the first start makes it";
  EXPECT_EQ(u8(0x8342D1FA), 1);
}

// With the create-once word clear (a later start of the task) the task makes
// no declaration.
TEST_F(WaterTaskTest, ALaterStartMakesNoDeclaration) {
  put_u32(0x82E71D94, 0);
  std::vector<std::string> d3d = {"not run"};
  run({[](uint8_t*) {}}, false, [&](size_t, uint8_t*) { d3d = d3d_calls(); });
  EXPECT_EQ(d3d, std::vector<std::string>{});
}

// Requested steps s (header +28): s steps for s >= 0, one for s < 0; s - 1
// of them run as extra sub-steps on the fiber, the regular step on the
// workers. The request acts for one frame.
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
    std::vector<uint32_t> first, second;
    int32_t steps = -99, request = -99, parity = -99;
    run({[&](uint8_t* b) { water_header(b).requested_steps = c.requested; }, [](uint8_t*) {}}, true,
        [&](size_t i, uint8_t* b) {
          if (i == 0) {
            pass = marks();
            steps = water_header(b).steps;
            request = water_header(b).requested_steps;
            parity = water_header(b).substep_parity;
            first = counters();
          } else {
            second = counters();
          }
        });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(request, -1);
    EXPECT_EQ(parity, c.sub_steps % 2);
    std::vector<std::string> expected = {"8265A298", "82659700"};
    for (const auto& m : moves()) expected.push_back(m);
    for (int n = 0; n < c.sub_steps; ++n) {
      const auto s = sub_step();
      expected.insert(expected.end(), s.begin(), s.end());
    }
    expected.push_back("8265AA10");
    for (uint32_t w = 2; w <= 5; ++w) {
      for (const char* m : {"82657020", "826572A0", "82657B60", "82657020", "826557B8"})
        expected.push_back(m);
      if (w == 4) expected.push_back("8265A348");
    }
    EXPECT_EQ(pass, expected);
    EXPECT_EQ(first, std::vector<uint32_t>(4, c.growth));
    EXPECT_EQ(second, std::vector<uint32_t>(4, c.growth + 1)) << "the next frame: one step";
  }
}

// Paused: the buffer index, the counters, the request and the sources stand;
// only the drawn-grid placement runs, the events are set and the task
// yields. A pause that starts during the first extra sub-step stops the
// kernels of the next one; its stamping, wave update and placements run.
TEST_F(WaterTaskTest, PauseHoldsTheWaterButTheTaskGoesOn) {
  int32_t index = -1, request = 0;
  std::vector<std::string> paused_pass;
  std::vector<uint32_t> paused_counters;
  run({[](uint8_t*) {},
       [](uint8_t* b) {
         guest::store_u8(b, 0x833B74B1, 1);
         water_header(b).requested_steps = 3;
       }},
      true, [&](size_t i, uint8_t* b) {
        if (i != 1) return;
        paused_pass = marks();
        index = water_header(b).buffer_index;
        request = water_header(b).requested_steps;
        paused_counters = counters();
      });
  EXPECT_EQ(index, 1) << "as after the first pass";
  EXPECT_EQ(request, 3) << "kept for a frame that runs";
  EXPECT_EQ(paused_counters, (std::vector<uint32_t>{1, 1, 1, 1})) << "the first frame's step";
  EXPECT_EQ(paused_pass, (std::vector<std::string>{"8265AA10", "826557B8", "826557B8", "826557B8",
                                                   "8265A348", "826557B8"}))
      << "the pass, then the four workers' stamping and worker 4's upload";
}

// A pause that starts in the frame's wave update (between the moving of the
// water and the sub-steps) cancels the sub-steps; one that starts in the wave
// update of the first sub-step stops the kernels of the next one, whose
// stamping, wave update and placements still run.
TEST_F(WaterTaskTest, PauseDuringTheFrameStopsTheFollowingKernels) {
  for (const int pausing_update : {1, 2}) {
    SCOPED_TRACE(pausing_update);
    int wave_updates = 0;
    answer = [&](uint32_t address, PPCContext&, uint8_t* b) {
      if (address == 0x826554A0 && ++wave_updates == pausing_update)
        guest::store_u8(b, 0x833B74B1, 1);
    };
    std::vector<std::string> pass;
    std::vector<uint32_t> after;
    int32_t index = -1;
    run({[](uint8_t* b) {
          guest::store_u8(b, 0x833B74B1, 0);
          water_header(b).requested_steps = 3;
        }},
        false, [&](size_t, uint8_t* b) {
          pass = marks();
          after = counters();
          index = water_header(b).buffer_index;
        });
    std::vector<std::string> expected = {"8265A298", "82659700"};
    for (const auto& m : moves()) expected.push_back(m);
    if (pausing_update == 2) {
      const auto first = sub_step();
      expected.insert(expected.end(), first.begin(), first.end());
      for (int k = 0; k < 4; ++k) expected.push_back("826557B8");
      for (const auto& m : moves()) expected.push_back(m);
    }
    expected.push_back("8265AA10");
    EXPECT_EQ(pass, expected);
    EXPECT_EQ(after, std::vector<uint32_t>(4, pausing_update == 2 ? 1 : 0));
    EXPECT_EQ(index, 1) << "the frame's flip came before the pause";
  }
}

}  // namespace
}  // namespace velra::test
