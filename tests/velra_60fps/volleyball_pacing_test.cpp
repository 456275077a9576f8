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

// A slow-motion step the hook sees as a full one: counter + 1, modifier + step.
void full_slow_step(PPCContext&, uint8_t* base) {
  guest::store_u16(base, 0x8395299A, static_cast<uint16_t>(guest::load_u16(base, 0x8395299A) + 1));
  guest::store_f32(base, 0x839529A0,
                   guest::load_f32(base, 0x839529A0) + guest::load_f32(base, 0x839529A4));
}

TEST_F(VolleyballPacingTest, SlowMotionReportsItsFirstFourStepsThenEvery600th) {
  half_speed();
  put_u8(kSlowActive, 1);
  put_f32(kSlowModifier, 0.0f);
  put_f32(kSlowStep, 0.0f);
  for (int i = 0; i < 1200; ++i) native60::PaceSpikeSlowMotion(ctx, base, full_slow_step);
  const auto lines = core_lines("spike slow motion paced");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].rfind("VELRA native60 spike slow motion paced: steps=600 ", 0), 0u)
      << lines[4];
  EXPECT_EQ(lines[5].rfind("VELRA native60 spike slow motion paced: steps=1200 ", 0), 0u)
      << lines[5];
}

// Counts every countdown of player r3's AI record down by one.
void all_countdowns_body(PPCContext& ctx, uint8_t* base) {
  const uint32_t record = kAi + 92 * guest::r32(ctx.r3);
  for (const uint32_t off : {10u, 12u, 14u}) {
    guest::store_u16(base, record + off,
                     static_cast<uint16_t>(guest::load_u16(base, record + off) - 1));
  }
}

TEST_F(VolleyballPacingTest, AiCountdownReportsTheFirstSixThenEvery600th) {
  half_speed();
  const uint32_t p1 = kAi + 92 * 1;
  put_u16(p1 + 10, 40000);
  put_u16(p1 + 12, 0);
  put_u16(p1 + 14, 0);
  ctx.r3 = 1;
  // Every other call holds: 2,400 calls are 1,200 reports.
  for (int i = 0; i < 2400; ++i)
    native60::HoldAiCountdowns(ctx, base, all_countdowns_body, "82679A30", nullptr);
  const auto lines = core_lines("AI countdown held");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0],
            "VELRA native60 AI countdown held: site=82679A30 player=1 held=1 delay10=40000 "
            "delay12=65535 blend14=65535");
}

TEST_F(VolleyballPacingTest, BlockTestSkipsReportTheFirstFourThenEvery1200th) {
  half_speed();
  put_f32(kBallTime, 0.5f);
  for (int i = 0; i < 2400; ++i) native60::DeferBlockTest(ctx, base, slow_motion_body);
  const auto lines = core_lines("block test deferred");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "VELRA native60 block test deferred to 30 Hz instant: skipped=1 ball_t=0.5");
  EXPECT_EQ(lines[4],
            "VELRA native60 block test deferred to 30 Hz instant: skipped=1200 ball_t=0.5");
}

// The match flow's counters through the hooks over the game's own steps.
constexpr uint32_t kPhaseFrames = 0x839525B4, kPhase = 0x839528DC, kRequestedPhase = 0x839528E0;
constexpr uint32_t kIntroCounter = 0x839528C8, kIntroStep = 0x839528CC;
constexpr uint32_t kIntroType = 0x833B8516, kIntroSideFlags = 0x8394E874;
constexpr uint32_t kResultsStep = 0x8395059C, kResultsCountdown = 0x8341F984;
constexpr uint32_t kResultsFrames = 0x839525BC;

TEST_F(VolleyballPacingTest, PhaseIntroAndResultsCountersAdvanceOncePerTwoUpdates) {
  half_speed();
  // Words beside each counter that the steps leave alone.
  put_u32(kPhaseFrames - 4, 50);
  put_u32(kPhaseFrames + 4, 60);
  put_u32(kResultsCountdown, 100);
  put_u32(kResultsCountdown - 4, 70);
  put_u32(kResultsCountdown + 4, 80);
  // A running intro step of type 1 whose players still play.
  put_u8(kIntroType, 1);
  put_u32(kIntroStep, 0x82F00000);
  put_u8(0x82F00000, 1);
  for (uint32_t side = 0; side < 4; ++side) put_u8(kIntroSideFlags + side, 1);
  for (int i = 0; i < 4; ++i) {
    sub_82687C20(ctx, base);
    sub_82689E58(ctx, base);
    sub_82689370(ctx, base);
  }
  EXPECT_EQ(u32(kPhaseFrames), 2u);
  EXPECT_EQ(u32(kIntroCounter), 2u);
  EXPECT_EQ(u32(kResultsCountdown), 98u);
  EXPECT_EQ(u32(kResultsFrames), 2u);
  EXPECT_EQ(u32(kPhaseFrames - 4), 50u);
  EXPECT_EQ(u32(kPhaseFrames + 4), 60u);
  EXPECT_EQ(u32(kResultsCountdown - 4), 70u);
  EXPECT_EQ(u32(kResultsCountdown + 4), 80u);
}

TEST_F(VolleyballPacingTest, PhaseIntroAndResultsStepLinesAreWhole) {
  set_flag("velra_native60_counter_scan", "true");
  engine_frames(2);
  // Phase 1 -> 3 after five frames.
  put_u32(kPhase, 1);
  put_u32(kRequestedPhase, 3);
  put_u32(kPhaseFrames, 5);
  sub_82687C20(ctx, base);
  EXPECT_EQ(core_lines("volley phase"),
            std::vector<std::string>{"VELRA native60 volley phase: 1 -> 3 after_frames=5 "
                                     "match_phase=3 engine_frame=2"});
  // The intro's last step (type 1) ends: the list's end (type 0) follows.
  put_u8(kIntroType, 1);
  put_u32(kIntroStep, 0x82F00000);
  put_bytes(0x82F00000, {1, 0});
  put_u32(kIntroCounter, 12);
  sub_82689E58(ctx, base);
  EXPECT_EQ(core_lines("intro step"),
            std::vector<std::string>{"VELRA native60 intro step: ended_at=12 step_type=1 "
                                     "next_type=0 done=1 engine_frame=2"});
  // The results countdown runs out: step 0 -> 1, the frame counter as the
  // step leaves it.
  put_u32(kResultsStep, 0);
  put_u32(kResultsCountdown, 1);
  put_u32(kResultsFrames, 7);
  ctx.r3 = 0x5A;
  sub_82689370(ctx, base);
  EXPECT_EQ(core_lines("results step"),
            std::vector<std::string>{"VELRA native60 results step: 0 -> 1 countdown=1 frames=8 "
                                     "done=0 engine_frame=2"});
}

}  // namespace
}  // namespace velra::test
