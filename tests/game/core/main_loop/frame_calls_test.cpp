// Edge cases of the frame function and the present call: the gates a frame
// leaves closed, the deformation speed values, the command-buffer kick and
// the display wait.
#include "main_loop_test.h"

namespace velra::test {
namespace {

using namespace velra::game;

constexpr uint32_t kDevice = 0x83E00000;
constexpr uint32_t kVerticalBlanks = offsetof(velra::platform::d3d::GpuDevice, vertical_blanks);

class FrameCallsTest : public WorkerLoopTest {
 protected:
  void SetUp() override {
    WorkerLoopTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    put_u32(kGpuDevicePointer.address, kDevice);
    put_u32(kRenderContext + 1280, 0x83100000);
  }
  // One frame function on a guest thread whose chain ends are already signalled.
  void run_frame() {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      c.r3 = 0;
      oruncrt_ConvertThreadToFiber(c, b);
      kSchedulerFiber(b) = static_cast<uint32_t>(c.r3);
      kCurrentTask(b) = -1;
      for (uint32_t i = 0; i < 5; ++i) kernel.SetEvent(worker_sync(b).chain_end[i]);
      sub_8258E500(c, b);
    });
  }
};

TEST_F(FrameCallsTest, GateCountDecidesWhichGatesTheFrameLeavesClosed) {
  struct Case {
    uint32_t closed;
    std::vector<bool> open_after;  // gates 0..4 after the frame
  };
  const Case cases[] = {{0, {true, true, true, true, true}},
                        {3, {true, true, true, true, true}},
                        {4, {true, true, true, false, true}},
                        {5, {true, true, true, false, false}}};
  create_events(base);
  for (const Case& k : cases) {
    for (uint32_t g = 0; g < 5; ++g) kernel.ResetEvent(worker_sync(base).gate[g]);
    worker_sync(base).closed_gates = k.closed;
    run_frame();
    for (uint32_t g = 0; g < 5; ++g) {
      const bool open =
          kernel.WaitForSingleObject(worker_sync(base).gate[g], 0) == orun::kStatusSuccess;
      EXPECT_EQ(open, k.open_after[g]) << "count " << k.closed << " gate " << g;
    }
  }
}

TEST_F(FrameCallsTest, TileCountFollowsTheIndexOnlyWhileTheTilingWordIsOne) {
  create_events(base);
  struct Case {
    uint32_t tiling, index, count;  // count 77: left as it was
  };
  const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 77}, {0, 2, 77}, {2, 1, 77}};
  for (const Case& c : cases) {
    put_u32(0x82E54F20, c.tiling);
    put_u32(0x82B85498, c.index);
    put_u32(0x82E54F1C, 77);
    run_frame();
    EXPECT_EQ(u32(0x82E54F1C), c.count) << c.tiling << " " << c.index;
  }
}

TEST_F(FrameCallsTest, DeformationEntriesGetTheSpeedStepOrOneForZero) {
  create_events(base);
  put_f32(kConstOne, 1.0f);
  put_f32(kConstZero, 0.0f);
  // Block 0 signed and prepared with two entries, block 1 absent, block 2
  // with a count of -1.
  constexpr uint32_t kSignature = 0x822A7A7C;
  for (const uint32_t at : {kSignature, 0x83110000u}) put_u32(at, 0x44454600);  // "DEF"
  put_u32(0x83C0B780, 0x83110000);
  put_u32(0x83110000 + 20, 1);
  put_u32(0x83110000 + 24, 2);
  put_u32(0x83110000 + 28, 0x83110100);
  put_u32(0x83110100, 0x83114000);
  put_u32(0x83110104, 0x83114100);
  put_u32(0x83C0B780 + 256, 0x83111000);
  put_u32(0x83111000 + 24, static_cast<uint32_t>(-1));
  const uint32_t targets[2] = {0x83112000, 0x83113000};
  put_u32(0x83114000 + 76, targets[0]);
  put_u32(0x83114100 + 76, targets[1]);
  for (float step : {0.5f, 0.0f}) {
    put_f32(0x833B84CC, step);
    put_u32(targets[1] + 196, 9);
    run_frame();
    for (uint32_t t : targets) {
      EXPECT_EQ(f32(t + 160), step == 0.0f ? 1.0f : step);
      EXPECT_EQ(u32(t + 196), 0u);
    }
  }
}

TEST_F(FrameCallsTest, PresentKicksOnRequestAndWaitsForTheDisplayCounter) {
  put_u32(kDevice + 10780, 41);  // fence of the commands being written
  put_u8(0x8342D1EE, 1);
  put_u32(0x83984F40, 3);
  // The device has counted 100 blanks, and its vertical-blank routine (the
  // graphics set-up's) publishes the count in the display counter.
  put_u32(kDevice + kVerticalBlanks, 100);
  put_u32(kDevice + 15120, 0x8273CAE8);
  put_u32(0x8398A40C, 100);
  put_u32(0x834A391C, 7);
  put_u32(0x83DC53EC, 1);
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) { sub_8258E0D8(c, b); });

  EXPECT_EQ(u32(0x8398A40C), 103u);
  EXPECT_EQ(u32(kDevice + kVerticalBlanks), 103u);
  EXPECT_EQ(u32(0x83984F40), 0u);
  EXPECT_EQ(u32(0x834A3248), 41u);
  EXPECT_EQ(u8(0x8342D1EF), 1u);
  EXPECT_EQ(u32(0x834A391C), 8u);
  EXPECT_EQ(u32(0x83DC53EC), 0u);
  std::vector<std::string> ours;
  for (const auto& n : d3d_calls()) {
    if (n == "KickCommandBuffer" || n == "SetShaderGPRAllocation" || n == "Suspend" ||
        n == "Resume") {
      ours.push_back(n);
    }
  }
  // The engine's present may kick again after the split; the wait's suspend
  // and resume close the present.
  ASSERT_GE(ours.size(), 4u);
  EXPECT_EQ(ours[0], "KickCommandBuffer");
  EXPECT_EQ(ours[1], "SetShaderGPRAllocation");
  EXPECT_EQ(ours[ours.size() - 2], "Suspend");
  EXPECT_EQ(ours.back(), "Resume");

  velra::platform::d3d::CallLog().clear();
  put_u8(0x8342D1EE, 0);
  sub_8258E0D8(ctx, base);
  EXPECT_EQ(u32(0x834A3248), 0u);
  EXPECT_EQ(u8(0x8342D1EF), 0u);
  EXPECT_EQ(velra::platform::d3d::CallLog().records("Suspend").size(), 0u) << "no wait asked";
}

// The display wait ends after the blanks it asks for, at most 60 of them,
// whether or not the counter follows the blanks.
TEST_F(FrameCallsTest, DisplayWaitEndsAfterTheBlanksItAsksForAtMostASecond) {
  struct Case {
    const char* what;
    uint32_t routine, steps, counter_after, blanks_after;
  } cases[] = {
      {"counter follows", 0x8273CAE8, 2, 102, 102},
      {"no routine registered", 0, 5, 100, 105},
      {"1000 blanks asked", 0x8273CAE8, 1000, 160, 160},
      {"a count near 2^31", 0x8273CAE8, 0x7FFFFFFF, 160, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kDevice + kVerticalBlanks, 100);
    put_u32(kDevice + 15120, c.routine);
    put_u32(0x8398A40C, 100);
    put_u32(0x83984F40, c.steps);
    sub_8258C910(ctx, base);
    EXPECT_EQ(u32(0x8398A40C), c.counter_after);
    EXPECT_EQ(u32(kDevice + kVerticalBlanks), c.blanks_after);
    EXPECT_EQ(u32(0x83984F40), 0u);
    EXPECT_EQ(u32(kDevice + offsetof(velra::platform::d3d::GpuDevice, suspended)), 0u) << "resumed";
  }
}

}  // namespace
}  // namespace velra::test
