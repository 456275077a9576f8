// The volleyball pacing: the phase step's minigame marker, the halved spike
// slow motion, the AI countdowns and the block test at whole ball times.
#include <cmath>
#include <limits>
#include <vector>

#include "held_counters.h"
#include "minigame_pacing_test.h"
#include "minigames/volleyball_match/slow_motion.h"
#include "native60_common.h"
#include "volleyball_pacing.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlowActive = 0x83952999, kSlowCounter = 0x8395299A;
constexpr uint32_t kSlowDuration = 0x8395299C, kSlowModifier = 0x839529A0;
constexpr uint32_t kSlowStep = 0x839529A4, kSpeedModifier = 0x834262A4;
constexpr uint32_t kBallTime = 0x8395053C;
constexpr uint32_t kAi = 0x839525C8;

using VolleyballPacingTest = MinigamePacingTest;

// The game's own slow-motion step, the part of the player update the hook
// corrects.
void slow_motion_body(PPCContext&, uint8_t* base) { game::volleyball::step_slow_motion(base); }

TEST_F(VolleyballPacingTest, SlowMotionStepIsHalvedAndItsCounterHeldEveryOtherStep) {
  half_speed();
  put_u8(kSlowActive, 1);
  put_u16(kSlowCounter, 5);
  put_u16(kSlowDuration, 20);
  put_f32(kSlowModifier, 1.0f);
  put_f32(kSlowStep, -0.1f);
  native60::PaceSpikeSlowMotion(ctx, base, slow_motion_body);
  EXPECT_EQ(f32(kSlowModifier), 0.95f);
  EXPECT_EQ(u16(kSlowCounter), 5u) << "first step: the counter is written back";
  EXPECT_EQ(f32(kSpeedModifier), 1.0f) << "the body published the modifier it started from";
  native60::PaceSpikeSlowMotion(ctx, base, slow_motion_body);
  EXPECT_EQ(f32(kSlowModifier), 0.95f + 0.5f * -0.1f);
  EXPECT_EQ(u16(kSlowCounter), 6u) << "second step keeps the counter";
  EXPECT_EQ(core_lines("spike slow motion paced: steps=2 counter=6 duration=20").size(), 1u);
}

TEST_F(VolleyballPacingTest, SlowMotionLeftAloneAtFullSpeedOrWhenTheRampEnds) {
  put_u8(kSlowActive, 1);
  put_u16(kSlowCounter, 5);
  put_u16(kSlowDuration, 20);
  put_f32(kSlowModifier, 1.0f);
  put_f32(kSlowStep, -0.1f);
  native60::PaceSpikeSlowMotion(ctx, base, slow_motion_body);
  EXPECT_EQ(f32(kSlowModifier), 1.0f + -0.1f);
  EXPECT_EQ(u16(kSlowCounter), 6u);

  // The last step ends the ramp on its end modifier: not m0 + a0.
  half_speed();
  put_u16(kSlowCounter, 20);
  const uint32_t end = 0x839529A8;
  put_f32(end, 0.25f);
  native60::PaceSpikeSlowMotion(ctx, base, slow_motion_body);
  EXPECT_EQ(u8(kSlowActive), 0u);
  EXPECT_EQ(u16(kSlowCounter), 20u);
  EXPECT_TRUE(core_lines("spike slow motion paced").empty());
}

int g_block_tests = 0;
void block_body(PPCContext& c, uint8_t*) {
  ++g_block_tests;
  c.r3 = 77;
}

TEST_F(VolleyballPacingTest, BlockTestRunsOnlyAtWholeBallTimes) {
  struct Case {
    bool half;
    float ball_t;
    bool runs;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{true, 12.0f, true},
                        {true, 12.5f, false},
                        {true, 0.0f, true},
                        {true, nan, false},
                        {false, 12.5f, true}};
  int skips = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball_t);
    set_flag("velra_native60_tick_scale", c.half ? "0.5" : "1.0");
    put_f32(kBallTime, c.ball_t);
    g_block_tests = 0;
    ctx.r3 = 3;
    native60::DeferBlockTest(ctx, base, block_body);
    EXPECT_EQ(g_block_tests, c.runs ? 1 : 0);
    EXPECT_EQ(ctx.r3, c.runs ? 77u : 3u);
    skips += c.runs ? 0 : 1;
  }
  EXPECT_EQ(core_lines("block test deferred to 30 Hz instant: skipped=1 ball_t=12.5").size(), 1u);
  // Logged at the first four skips and every 1200th.
  set_flag("velra_native60_tick_scale", "0.5");
  put_f32(kBallTime, 3.25f);
  for (int i = skips; i < 1200; ++i) native60::DeferBlockTest(ctx, base, block_body);
  EXPECT_EQ(core_lines("block test deferred").size(), 5u);
  EXPECT_EQ(core_lines("skipped=1200 ").size(), 1u);
}

// An AI routine that counts player r3's delay10 and blend14 down by one.
void ai_body(PPCContext& c, uint8_t* base) {
  const uint32_t record = kAi + 92 * guest::r32(c.r3);
  for (const uint32_t off : {10u, 14u}) {
    const uint16_t v = guest::load_u16(base, record + off);
    if (v != 0) guest::store_u16(base, record + off, static_cast<uint16_t>(v - 1));
  }
}

TEST_F(VolleyballPacingTest, AiCountdownsHeldEveryOtherStepButNeverFromOneToZero) {
  half_speed();
  const uint32_t p2 = kAi + 92 * 2;
  put_u16(p2 + 10, 5);
  put_u16(p2 + 12, 9);  // not counted by this routine: stays
  put_u16(p2 + 14, 1);
  ctx.r3 = 2;
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(p2 + 10), 5u) << "written back";
  EXPECT_EQ(u16(p2 + 12), 9u);
  EXPECT_EQ(u16(p2 + 14), 0u) << "a step from 1 to 0 stays";
  EXPECT_EQ(core_lines("AI countdown held: site=82679A30 player=2 held=1 delay10=5 delay12=9 "
                       "blend14=0")
                .size(),
            1u);
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(p2 + 10), 4u) << "the player's byte was 1: the step stays";

  // Player 2's byte is 0 again; player 1's own byte is apart. A lone step
  // 1 -> 0 flips the byte without holding anything.
  put_u16(p2 + 10, 1);
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(p2 + 10), 0u);
  put_u16(p2 + 10, 5);
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(p2 + 10), 4u) << "the 1 -> 0 step had flipped the byte to 1";

  // Player 4 and more: a plain call.
  ctx.r3 = 4;
  put_u16(kAi + 92 * 4 + 10, 5);
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(kAi + 92 * 4 + 10), 4u);
}

TEST_F(VolleyballPacingTest, AiCountdownsOfAFiberPacedAlreadyAreLeftToTheScheduler) {
  half_speed();
  fibers_paced();
  native60::minigame_update_marker.store(native60::EngineFrame(), std::memory_order_relaxed);
  engine_frames(2);
  put_u16(kAi + 10, 5);
  ctx.r3 = 0;
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(kAi + 10), 4u);
  // Three frames after the last minigame update the fiber is no longer paced.
  engine_frames(1);
  put_u16(kAi + 10, 5);
  native60::HoldAiCountdowns(ctx, base, ai_body, "82679A30", nullptr);
  EXPECT_EQ(u16(kAi + 10), 5u);
}

// A jump step: its frame counter goes up by one, or (a new jump) back to 0.
void jump_body(PPCContext&, uint8_t* base) {
  const uint8_t v = guest::load_u8(base, 0x83950595);
  guest::store_u8(base, 0x83950595, v == 40 ? 0 : static_cast<uint8_t>(v + 1));
}

TEST_F(VolleyballPacingTest, JumpFramesAdvanceOncePerTwoStepsAndRestartsStay) {
  constexpr uint32_t kJump = 0x83950595;
  half_speed();
  put_u8(kJump, 255);  // the 8-bit step 255 -> 0 is a step of one
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    native60::HoldJumpFrames(ctx, base, jump_body);
    seen.push_back(u8(kJump));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{255, 0, 0, 1}));
  put_u8(kJump, 40);
  native60::HoldJumpFrames(ctx, base, jump_body);
  EXPECT_EQ(u8(kJump), 0u) << "a restart is no step of one";
}

TEST_F(VolleyballPacingTest, PhaseStepMarksTheMinigameUpdateAtAnyTickScale) {
  engine_frames(3);
  sub_82687C20(ctx, base);
  EXPECT_EQ(native60::minigame_update_marker.load(), 3u);
}

}  // namespace
}  // namespace velra::test
