// The flag sprint at the 30-Hz pace: half clock steps, keyframes blended by
// the frame clock's fraction, the computer runners' countdowns and the gauges.
#include <cmath>
#include <limits>
#include <vector>

#include "flag_sprint_pacing.h"
#include "held_counters.h"
#include "minigame_pacing_test.h"
#include "native60_common.h"

namespace velra::test {
namespace {

constexpr uint32_t kClockA = 0x8398A4B0, kClockB = 0x8398A4B4;
constexpr uint32_t kSprint = 0x40030000;
constexpr uint32_t kOut = 0x40031000, kKeyframe = 0x40032000;
constexpr uint32_t kRace = 0x40033000, kRunners = 0x40034000;
constexpr uint32_t kCpu = 0x74, kGauge = 0x9C, kCountdown = 0xA4;

using FlagSprintPacingTest = MinigamePacingTest;

void clock_body(PPCContext&, uint8_t* base) {
  guest::store_f32(base, kClockA, guest::load_f32(base, kClockA) + 1.0f);
  guest::store_f32(base, kClockB, guest::load_f32(base, kClockB) + 2.0f);
}

TEST_F(FlagSprintPacingTest, CameraClockStepOfOneIsHalvedOtherStepsStay) {
  put_f32(kClockA, 10.0f);
  put_f32(kClockB, 4.0f);
  engine_frames(2);
  native60::HalveFlagsCameraClock(ctx, base, clock_body);
  EXPECT_EQ(f32(kClockA), 11.0f) << "tick scale 1.0";
  EXPECT_EQ(native60::flags_update_marker.load(), 2u);

  half_speed();
  put_f32(kClockA, 10.0f);
  native60::HalveFlagsCameraClock(ctx, base, clock_body);
  EXPECT_EQ(f32(kClockA), 10.5f);
  EXPECT_EQ(f32(kClockB), 8.0f);
  EXPECT_EQ(core_lines("flags camera clock halved: calls=1 clock=10.5 corrected=1").size(), 1u);
}

// A keyframe evaluator: output float i is the record's first float plus i.
void keyframe_body(PPCContext& c, uint8_t* base) {
  const float v = guest::load_f32(base, guest::r32(c.r4));
  for (uint32_t i = 0; i < 16; ++i) {
    guest::store_f32(base, guest::r32(c.r3) + 4 * i, v + static_cast<float>(i));
  }
  c.r3 = 0x1234;
}

// The runner update: evaluates the keyframe record through the hook.
void runner_body(PPCContext& c, uint8_t* base) {
  PPCContext k = c;
  k.r3 = kOut;
  k.r4 = kKeyframe;
  native60::Native60BlendFlagsKeyframe(k, base, keyframe_body);
  guest::store_u32(base, kOut + 64, guest::r32(k.r3));
}

TEST_F(FlagSprintPacingTest, KeyframesBlendByTheFrameClockFraction) {
  half_speed();
  put_f32(kKeyframe, 2.0f);
  put_f32(kKeyframe + 32, 4.0f);
  struct Case {
    float frame_clock;
    float first;  // output float 0
  };
  const Case cases[] = {{37.5f, 3.0f}, {37.0f, 2.0f}, {0.5f, 2.0f}, {150.5f, 2.0f}, {1.25f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame_clock);
    put_f32(kSprint + 16, c.frame_clock);
    ctx.r3 = kSprint;
    native60::PublishFlagsBlend(ctx, base, runner_body);
    EXPECT_EQ(f32(kOut), c.first);
    EXPECT_EQ(f32(kOut + 60), c.first + 15.0f);
    EXPECT_EQ(u32(kOut + 64), 0x1234u) << "the real evaluation's results stay";
  }
  EXPECT_EQ(core_lines("flags keyframe blended: calls=1 fraction=0.5").size(), 1u);

  // Outside the runner update an evaluation is plain.
  PPCContext k = ctx;
  k.r3 = kOut;
  k.r4 = kKeyframe;
  native60::Native60BlendFlagsKeyframe(k, base, keyframe_body);
  EXPECT_EQ(f32(kOut), 2.0f);

  // A result that is not finite keeps the current keyframe's value.
  put_f32(kKeyframe + 32, std::numeric_limits<float>::infinity());
  put_f32(kSprint + 16, 37.5f);
  native60::PublishFlagsBlend(ctx, base, runner_body);
  EXPECT_EQ(f32(kOut), 2.0f);
}

// The race step: every runner's countdown goes down by one.
void race_body(PPCContext&, uint8_t* base) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t a = kRunners + 192 * k + kCountdown;
    guest::store_u32(base, a, guest::load_u32(base, a) - 1);
  }
}

TEST_F(FlagSprintPacingTest, ComputerRunnersCountdownsStepOncePerTwoRaceSteps) {
  half_speed();
  put_u32(kRace + 32, kRunners);
  put_u32(kRunners + kCpu, 1);            // runner 0: computer
  put_u32(kRunners + 192 * 2 + kCpu, 1);  // runner 2: computer, never touched
  for (uint32_t k = 0; k < 3; ++k) put_u32(kRunners + 192 * k + kCountdown, 9);
  ctx.r3 = kRace;
  std::vector<uint32_t> cpu, player;
  for (int i = 0; i < 4; ++i) {
    native60::PaceFlagsRaceStep(ctx, base, race_body);
    cpu.push_back(u32(kRunners + kCountdown));
    player.push_back(u32(kRunners + 192 + kCountdown));
  }
  EXPECT_EQ(cpu, (std::vector<uint32_t>{9, 8, 8, 7}));
  EXPECT_EQ(player, (std::vector<uint32_t>{8, 7, 6, 5}));
  EXPECT_EQ(u32(kRunners + 192 * 2 + kCountdown), 5u);
}

// The gauge step: the decay of band 1 (0.02), plus a gain of 0.1 for a
// computer runner.
void gauge_body(PPCContext& c, uint8_t* base) {
  const uint32_t r = guest::r32(c.r3);
  float g = guest::load_f32(base, r + kGauge) - 0.02f;
  if (guest::load_u32(base, r + kCpu) != 0) g += 0.1f;
  guest::store_f32(base, r + kGauge, g);
}

TEST_F(FlagSprintPacingTest, GaugeDecayHalvedForThePlayerGainWeakenedForTheComputer) {
  half_speed();
  // Bands: below 0.25 band 0, below 0.75 band 1.
  put_f32(0x820BD90C, 0.25f);
  put_f32(0x821CE4A4, 0.75f);
  put_f32(0x821CB16C, 0.9f);
  put_f32(0x821CB0C0, 0.04f);
  put_f32(0x82064494, 0.02f);
  const uint32_t runner = kRunners;
  ctx.r3 = runner;
  put_f32(runner + kGauge, 0.5f);
  native60::PaceFlagsGauge(ctx, base, gauge_body);
  EXPECT_EQ(f32(runner + kGauge), 0.5f + 0.5f * 0.02f - 0.02f);

  // The body's change is 0.08: a gross gain of 0.1 less the decay 0.02. A
  // strength inside (0, 1) scales the gain only; every change is halved.
  const float h = (0.5f - 0.02f + 0.1f) - 0.5f;
  struct Case {
    const char* strength;
    float change;
  };
  const Case cases[] = {{"0.85", (h + 0.02f) * 0.85f - 0.02f}, {"1.0", h}, {"0", h}, {"-2", h}};
  put_u32(runner + kCpu, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    set_flag("velra_native60_flags_cpu_strength", c.strength);
    put_f32(runner + kGauge, 0.5f);
    native60::PaceFlagsGauge(ctx, base, gauge_body);
    EXPECT_EQ(f32(runner + kGauge), 0.5f + 0.5f * c.change);
  }
  EXPECT_NEAR(0.5f * cases[0].change, 0.0325f, 1e-6f);
  EXPECT_EQ(core_lines("flags gauge: calls=2 cpu=true before=0.5").size(), 1u);
}

TEST_F(FlagSprintPacingTest, FiberPacedGaugeStepIsNotCorrectedNorCounted) {
  half_speed();
  fibers_paced();
  native60::minigame_update_marker.store(0, std::memory_order_relaxed);
  put_f32(0x82064494, 0.02f);
  put_f32(0x821CE4A4, 0.75f);
  ctx.r3 = kRunners;
  put_f32(kRunners + kGauge, 0.5f);
  native60::PaceFlagsGauge(ctx, base, gauge_body);
  EXPECT_EQ(f32(kRunners + kGauge), 0.5f - 0.02f);
  EXPECT_TRUE(core_lines("flags gauge").empty());
}

}  // namespace
}  // namespace velra::test
