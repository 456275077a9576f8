// RaceCourseScene's racer overlay (its 16-byte command and the fade of each
// racer's draw value), its water textures and its event's particle bursts.
#include <functional>
#include <string>
#include <vector>

#include "game_test.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

// The overlay is tested from both ends: one fixture checks the queued command, whose second word
// is the address of sub_825E3BC0, and another calls that routine directly and records the value
// drawn for each racer. The water fixture replaces the particle routines with counters and makes
// the resource lookup return 0, so its tests see how often each routine runs and which guest words
// are cleared. Fades and the water frame live in guest memory and carry over from one call to the
// next within a test.
constexpr uint32_t kScene = 0x83E40000;
constexpr uint32_t kProps = 0x83E41000;
constexpr uint32_t kPropTable = 0x83E42000;
constexpr uint32_t kPropCode = 0x82A79500;  // an unused code address

class RaceOverlayQueueTest : public RenderQueueTest {};

TEST_F(RaceOverlayQueueTest, CommandIsSixteenBytesWithItsMarkedWord) {
  lay_out();
  ctx.r3 = kScene;
  sub_825E3D28(ctx, base);
  const uint32_t command = u32(record(5).begin);
  EXPECT_EQ(command, uint32_t{kArena});
  EXPECT_EQ(u32(command), 0xC0000000u);
  EXPECT_EQ(u32(command + 4), 0x825E3BC0u);
  EXPECT_EQ(u32(command + 8), kScene);
  // The arena's next free address moves on by exactly the command's size, so a following command
  // would not overlap it.
  EXPECT_EQ(uint32_t{record(0).next}, command + 16);
}

class RaceOverlayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kScene + 4, kProps);
    put_u32(kProps + 40 * 12, kPropTable);
    put_u32(kPropTable + 32, kPropCode);
    fake(
        kPropCode, +[](PPCContext&, uint8_t*) {});
    fake(0x825B4458,
         [this](PPCContext& c, uint8_t*) { values.push_back(static_cast<float>(c.f1)); });
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228A5C0, 10.0f);  // threshold
    put_f32(0x823E9434, 0.0f);   // reset
    put_f32(0x821CE8EC, 0.5f);   // rate
    put_f32(0x833B84CC, 1.0f);   // increment
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    // Every racer gets the base value 2, which the fade multiplies: a recorded 1.0 means a fade
    // factor of 0.5.
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x834CD960 + 836 * i + 772, 2.0f);
  }
  void run() {
    values.clear();
    // The scene is passed in r4 here, while the queueing routine takes it in r3.
    ctx.r4 = kScene;
    sub_825E3BC0(ctx, base);
  }
  std::vector<float> values;
};

TEST_F(RaceOverlayTest, FadeGrowsBelowTheThresholdAndRestartsAtIt) {
  // Racer 0 stays below; racer 1 sits at the threshold; racers 2, 3 above.
  put_f32(0x83CA3050 + 716, 5.0f);
  // A value exactly equal to the threshold pins the comparison: 10 is not below 10, so this racer
  // restarts.
  put_f32(0x83CA3050 + 736 + 716, 10.0f);
  for (uint32_t i = 2; i < 4; ++i) put_f32(0x83CA3050 + 736 * i + 716, 20.0f);
  // Starts racer 1 at 3 so that the restart to 0 is visible; memory that was already 0 would prove
  // nothing.
  put_f32(0x834BDB34 + 4, 3.0f);
  run();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_FLOAT_EQ(values[0], 2.0f * 0.5f) << "a = 1: f = 1 - 0.5";
  EXPECT_FLOAT_EQ(f32(0x834BDB34 + 4), 0.0f) << "at the threshold the fade restarts";
  EXPECT_FLOAT_EQ(values[1], 2.0f) << "f = w is held at the upper clamp";
  // The fade of racer 0 carries on from the last run. With rate 0.5 and increment 1, its factor
  // goes 0.5, 0, then -0.5 held at 0.
  run();
  EXPECT_FLOAT_EQ(values[0], 0.0f) << "a = 2: f = 0";
  run();
  EXPECT_FLOAT_EQ(values[0], 0.0f) << "a = 3: a negative f is held at the lower clamp";
  EXPECT_EQ(u16(kProps + 40 * 12 + 8), 2u);
}

class RaceWaterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x8253A680, [this](PPCContext&, uint8_t*) { ++spawns; });
    fake(0x8253A848, [this](PPCContext&, uint8_t*) { ++steps; });
    fake(0x82539858, [this](PPCContext&, uint8_t*) { ++setups; });
    // A null result stands for an absent resource, the case in which the texture words must become
    // 0.
    fake(
        0x8273FAB8, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  }
  int spawns = 0, steps = 0, setups = 0;
};

TEST_F(RaceWaterTest, WaterFrameHoldsWhilePausedAndTexturesAreZeroWithoutAResource) {
  put_u32(0x8398521C, 39);
  // The nonzero start values show that the routine really writes the zeros expected below.
  put_u32(0x83986650, 7);
  put_u32(0x83986654, 7);
  ctx.r3 = kScene;
  sub_825E3800(ctx, base);
  EXPECT_EQ(u32(0x8398521C), 0u) << "wraps at 40";
  EXPECT_EQ(u32(0x83986650), 0u);
  EXPECT_EQ(u32(0x83986654), 0u);
  put_u32(0x82E2DD3C, 1);
  ctx.r3 = kScene;
  sub_825E3800(ctx, base);
  // Without the pause the frame would have moved from 0 to 1.
  EXPECT_EQ(u32(0x8398521C), 0u) << "paused";
}

TEST_F(RaceWaterTest, BurstsOnlyInTheirTimerWindowOfState16) {
  // In sub-state 21 a timer of 90 spawns nothing and 91 spawns ten, so the window opens after 90.
  // Sub-state 20 runs the set-up instead of a burst, and a wrong mode or id skips even the step.
  struct Case {
    uint8_t mode;
    uint16_t id;
    uint16_t sub_state;
    float timer;
    int spawns;
    int steps;
    int setups;
  } cases[] = {
      {1, 16, 21, 90.0f, 0, 1, 0},  {1, 16, 21, 91.0f, 10, 1, 0}, {1, 16, 19, 105.9f, 10, 1, 0},
      {1, 16, 22, 106.0f, 0, 1, 0}, {1, 16, 18, 95.0f, 0, 1, 0},  {1, 16, 20, 121.0f, 0, 1, 1},
      {1, 16, 20, 301.0f, 0, 1, 1}, {1, 15, 21, 95.0f, 0, 0, 0},  {2, 16, 21, 95.0f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    // The counters belong to the fixture and would add up across the rows if they were not
    // cleared.
    spawns = steps = setups = 0;
    put_u8(0x833B4C68, c.mode);
    put_u16(0x833B4C6E, c.id);
    put_u16(0x833B4C6C, c.sub_state);
    put_f32(0x833B4C84, c.timer);
    sub_825E3FA0(ctx, base);
    EXPECT_EQ(spawns, c.spawns);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(setups, c.setups);
  }
}

TEST_F(RaceWaterTest, ParticlePoolSetUpEmptiesThePoolAndZeroesTexturesWithoutAResource) {
  put_u32(0x834BDBF8, 7);
  put_u32(0x834419F0 + 60, 1);
  // Marks the first and last of 1024 records of 80 bytes, so a clearing loop that stops early is
  // caught.
  put_u32(0x834419F0 + 80 * 1023 + 60, 1);
  ctx.r3 = kScene;
  sub_825E3E00(ctx, base);
  EXPECT_EQ(u32(0x834BDBF8), 0u);
  EXPECT_EQ(u32(0x834419F0 + 60), 0u);
  EXPECT_EQ(u32(0x834419F0 + 80 * 1023 + 60), 0u);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(u32(0x834419CC), 0x834BDBF8u);
  EXPECT_EQ(u32(0x834419D4), 4u);
}

}  // namespace
}  // namespace velra::test
