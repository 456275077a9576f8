// The poolside chain event: the chain reset every frame or once with its
// pre-run, the reset state, the frame toggle, and the chain draw from the
// event camera with the draw flags of mode 1.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kResetState = 0x82B7F734;
constexpr uint32_t kSourceB = 0x83957910;
constexpr uint32_t kSourceD = 0x83957912;
constexpr uint32_t kSourceC = 0x83957928;
constexpr uint32_t kEventReset = 0x833B852B;
constexpr uint32_t kElements = 0x83C65CA0;
constexpr uint32_t kRest = 0x83C6D340;
constexpr uint32_t kView = 0x83C21AF0;
constexpr uint32_t kDrawFlags = 0x8398509C;
constexpr uint32_t kScene = 0x83E00000;

// The fixture replaces the chain's refresh, step, draw and camera routines, so the tests see which
// were called and what the flag word held at that time, while the reset itself runs on real guest
// memory.
class PoolsideChainEventTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x825B2F08, [this](PPCContext&, uint8_t*) { ++refreshes; });
    fake(0x825B1348, [this](PPCContext&, uint8_t*) { ++steps; });
    fake(0x825B1ED8, [this](PPCContext& c, uint8_t*) {
      calls.push_back("draw r4=" + std::to_string(guest::r32(c.r4)) +
                      " flags=" + std::to_string(u32(kDrawFlags)));
    });
    fake(0x82546DA0, [this](PPCContext& c, uint8_t*) {
      calls.push_back("preset");
      c.r3 = 0x83E02000;
    });
    fake(0x82545A68, [this](PPCContext& c, uint8_t*) {
      // The camera address is logged as its offset from kView, so the expected strings name a
      // camera block inside the view record: 1120, 1904 or 2336.
      calls.push_back("camera " + std::to_string(guest::r32(c.r3) - kView));
    });
    fake(0x82546658, [this](PPCContext& c, uint8_t*) {
      calls.push_back("reselect " + std::to_string(guest::r32(c.r4)));
    });
    put_u32(kScene + 36, 1);
  }
  // Sets up an event that passes the gate: active, id 3 and both source flags on. The argument is
  // the source word that decides between a reset on each frame (5 in the cases) and the one-time
  // reset (0).
  void chain_event(uint32_t c) {
    put_u32(kEventActive, 1);
    put_u32(kEventId, 3);
    put_u8(kSourceB, 1);
    put_u8(kSourceD, 1);
    put_u32(kSourceC, c);
  }
  // Gives each of the 41 rest vectors a different x and overwrites the first 64 bytes of each
  // element with -1. A reset then has to copy the element's own rest value and write the zeros,
  // since neither is there beforehand.
  void mark_elements() {
    for (uint32_t n = 0; n < 41; ++n) {
      put_f32(kRest + 16 * n, 1.0f + n);
      for (uint32_t i = 0; i < 64; i += 4) put_f32(kElements + 112 * n + i, -1.0f);
    }
  }
  // Samples four floats per element: +0 and +16 must equal the rest x, +32 and +60 must be zero.
  // One element that differs makes the result false.
  bool elements_reset() const {
    for (uint32_t n = 0; n < 41; ++n) {
      const uint32_t e = kElements + 112 * n;
      if (f32(e) != 1.0f + n || f32(e + 16) != 1.0f + n || f32(e + 32) != 0.0f ||
          f32(e + 60) != 0.0f)
        return false;
    }
    return true;
  }
  void frame() {
    ctx.r3 = kScene;
    sub_825E9C58(ctx, base);
  }
  void draw(uint32_t mode) {
    ctx.r3 = kScene;
    ctx.r4 = mode;
    sub_825EB1B0(ctx, base);
  }
  int refreshes = 0, steps = 0;
  std::vector<std::string> calls;
};

TEST_F(PoolsideChainEventTest, ResetsEveryFrameOrOnceWithThePreRun) {
  // The state word runs 0 idle, 1 waiting, 2 done. With source 0, a single frame goes from 0
  // through 1 to 2, and the ten steps are the pre-run. With the reset byte set, the reset and
  // pre-run still happen, but the frame ends at 0.
  struct Case {
    uint32_t c, state_before;
    uint8_t reset_byte;
    bool reset;
    int steps;
    uint32_t state_after;
  };
  const Case cases[] = {
      {5, 0, 0, true, 0, 1},  // a copying source resets every frame, never pre-runs
      {5, 1, 0, true, 0, 1},
      {0, 0, 0, true, 10, 2},  // idle to waiting, then the one-time reset and pre-run
      {0, 2, 0, false, 0, 2},  // done: nothing more
      {0, 1, 1, true, 10, 0},  // the reset byte returns to idle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c * 100 + c.state_before * 10 + c.reset_byte);
    chain_event(c.c);
    put_u32(kResetState, c.state_before);
    put_u8(kEventReset, c.reset_byte);
    // The marks must be renewed for each case, or the values from an earlier reset would make a
    // frame that does nothing look like one that reset the elements.
    mark_elements();
    steps = refreshes = 0;
    frame();
    EXPECT_EQ(elements_reset(), c.reset);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(u32(kResetState), c.state_after);
    EXPECT_EQ(refreshes, 1);
  }
  put_u8(kSourceD, 0);  // both source flags are needed
  // State 1 led to a reset in the cases above, so the missing flag is what holds it back here.
  put_u32(kResetState, 1);
  mark_elements();
  frame();
  EXPECT_FALSE(elements_reset());
}

TEST_F(PoolsideChainEventTest, TogglesTheFrameBitAlsoWithoutAnEvent) {
  put_u32(0x834A3510, 0x400);
  // Starting from 6 shows that just the lowest bit flips: 6 becomes 7 and then 6 again. Without
  // bit 0x400 in the control word the value stays.
  put_u32(0x83985690, 6);
  frame();
  EXPECT_EQ(u32(0x83985690), 7u);
  frame();
  EXPECT_EQ(u32(0x83985690), 6u);
  EXPECT_EQ(refreshes, 0);
  put_u32(0x834A3510, 0);
  frame();
  EXPECT_EQ(u32(0x83985690), 6u);
}

TEST_F(PoolsideChainEventTest, DrawsFromTheEventCameraWithModeOneFlags) {
  struct Case {
    uint32_t view_mode, sub_mode, fixed, mode;
    std::vector<std::string> calls;
  };
  // View mode 2, or 3 with sub-mode 2, goes through the preset. Mode 3 otherwise takes one of two
  // stored cameras, chosen by the fixed word, and mode 1 sets no camera. The chain is drawn with
  // r4 = 2 whatever mode was passed in, and camera 1 is selected again at the end.
  const Case cases[] = {
      {2, 0, 0, 1, {"preset", "camera 1120", "draw r4=2 flags=11", "reselect 1"}},
      {3, 2, 0, 0, {"preset", "camera 1120", "draw r4=2 flags=1", "reselect 1"}},
      {3, 0, 0, 0, {"camera 1904", "draw r4=2 flags=1", "reselect 1"}},
      {3, 0, 1, 2, {"camera 2336", "draw r4=2 flags=1", "reselect 1"}},
      {1, 0, 0, 0, {"draw r4=2 flags=1", "reselect 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view_mode * 100 + c.sub_mode * 10 + c.mode);
    chain_event(0);
    put_u32(kView, c.view_mode);
    put_u32(kView + 0x18, c.sub_mode);
    put_u32(kView + 0x30, c.fixed);
    // Bit 0 is set first so that added bits can be told from a plain overwrite. Draw mode 1 gives
    // 1 | 0xA = 11 during the call, and the word must be back at 1 afterwards.
    put_u32(kDrawFlags, 1);
    calls.clear();
    draw(c.mode);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(u32(kDrawFlags), 1u);
  }
  // The event set by the last case is still active here, so the empty log comes from the stage
  // byte alone.
  put_u8(0x833B745D, 7);  // the stage that shows no chain
  calls.clear();
  draw(1);
  EXPECT_TRUE(calls.empty());
  put_u8(0x833B745D, 0);
  put_u32(kEventActive, 0);  // the presentation code also shows it
  put_u8(0x833B851B, 2);
  put_u16(0x833B4C6E, 26);
  draw(0);
  EXPECT_FALSE(calls.empty());
}

}  // namespace
}  // namespace velra::test
