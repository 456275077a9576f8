// The watercraft race's steps at half rate in 60-Hz mode: the race state's
// frames and start countdown, the racers' bounded counter, and the intro
// bisect of the race-loop functions.
#include "native60_common.h"
#include "native60_test.h"
#include "race_markers.h"
#include "race_pacing.h"

namespace velra::test {
namespace {

constexpr uint32_t kRaceStates = 0x834D8CA0;
constexpr uint32_t kRacer2 = 0x834CD960 + 2 * 836;
constexpr uint32_t kThrustScale = 0x823EBAEC;
constexpr uint64_t kThrottleHeld = uint64_t{0x10} << 32;  // r5: the pad's held buttons

class RacePacingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    native60::race_update_marker.store(native60::EngineFrame());
  }
  uint32_t state(uint32_t n) const { return kRaceStates + 44 * n; }
  void race_state(uint32_t n) {
    ctx.r3 = state(n);
    sub_82640B70(ctx, base);
  }
  void counter(uint32_t racer, bool held) {
    ctx.r3 = racer;
    ctx.r5 = held ? kThrottleHeld : 0;
    sub_82631818(ctx, base);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
};

TEST_F(RacePacingTest, RaceStateFramesMoveOneThenTwoWhereTheBodyAddsThree) {
  // A slot without a racer: the body only counts its state time by 3.
  put_u32(state(1) + 4, 8);
  put_u32(state(1) + 12, 6);
  put_u32(state(1) + 16, 6);
  put_u32(state(1) + 20, 10);
  const int32_t expected[] = {11, 13, 14, 16};
  for (const int32_t frames : expected) {
    race_state(1);
    EXPECT_EQ(s32(state(1) + 20), frames);
  }
  // Another record keeps its own alternation.
  put_u32(state(2) + 4, 8);
  race_state(2);
  EXPECT_EQ(s32(state(2) + 20), 1);
}

TEST_F(RacePacingTest, CountdownFallsOneThenTwoAndItsDigitFollowsThePacedCount) {
  // In the countdown state the body subtracts 3 from the count. The first
  // call of each record takes back 2; the digit is 1 + count / 90 (0 to 3).
  struct Case {
    int32_t count;
    int32_t paced;
    int32_t digit;
  };
  const Case cases[] = {{181, 180, 3}, {180, 179, 2}, {91, 90, 2}, {90, 89, 1}};
  for (uint32_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(cases[n].count);
    put_u32(state(n) + 4, n);  // racer n
    put_u32(state(n) + 12, 1);
    put_u32(state(n) + 16, 1);
    put_u32(state(n) + 24, static_cast<uint32_t>(cases[n].count));
    race_state(n);
    EXPECT_EQ(s32(state(n) + 24), cases[n].paced);
    EXPECT_EQ(s32(state(n) + 28), cases[n].digit);
  }
  // The second call of record 0 keeps two of the body's three: 180 -> 178.
  race_state(0);
  EXPECT_EQ(s32(state(0) + 24), 178);
  EXPECT_EQ(s32(state(0) + 28), 2);
}

TEST_F(RacePacingTest, RaceStateAtTickScaleOneIsTheBody) {
  set_flag("velra_native60_tick_scale", "1.0");
  put_u32(state(0) + 12, 1);
  put_u32(state(0) + 16, 1);
  put_u32(state(0) + 24, 181);
  race_state(0);
  EXPECT_EQ(s32(state(0) + 24), 178);
  EXPECT_EQ(s32(state(0) + 20), 3);
}

TEST_F(RacePacingTest, BoundedCounterHalvesWithACarryRoundedDown) {
  put_f32(kThrustScale, 0.25f);
  put_u32(kRacer2 + 792, 100);
  put_u32(kRacer2 + 784, 50);
  put_u32(kRacer2 + 788, static_cast<uint32_t>(-3));
  counter(kRacer2, true);  // body 47: -3 -> floor(-1.5) = -2, the unit carried
  EXPECT_EQ(s32(kRacer2 + 784), 48);
  put_u32(kRacer2 + 788, 5);
  counter(kRacer2, true);  // body 53: +5 and the carry -> +3
  EXPECT_EQ(s32(kRacer2 + 784), 51);
  EXPECT_EQ(f32(kRacer2 + 772), 51 * 0.25f);
  EXPECT_EQ(f32(kRacer2 + 776), 0.51f);
  counter(kRacer2, false);  // body 43: -8 -> -4
  EXPECT_EQ(s32(kRacer2 + 784), 47);
}

TEST_F(RacePacingTest, BoundedCounterAtItsLimitsKeepsNoCarry) {
  // Above a lowered limit: the body clamps 61 to 50 (-11); the hook stores
  // the limit and drops the odd unit, so a later +1 moves nothing.
  put_u32(kRacer2 + 792, 50);
  put_u32(kRacer2 + 784, 61);
  put_u32(kRacer2 + 788, 1);
  counter(kRacer2, true);
  EXPECT_EQ(s32(kRacer2 + 784), 50);
  put_u32(kRacer2 + 792, 100);
  counter(kRacer2, true);
  EXPECT_EQ(s32(kRacer2 + 784), 50);
  // A limit of 0 holds the counter at 0.
  const uint32_t racer = kRacer2 + 836;
  put_f32(kThrustScale, 0.25f);
  put_u32(racer + 784, 0);
  put_u32(racer + 788, 7);
  counter(racer, true);
  EXPECT_EQ(s32(racer + 784), 0);
  EXPECT_EQ(f32(racer + 772), 0.0f);
}

TEST_F(RacePacingTest, ControlsStartIsReportedAfterRacerZeroWasIdleForMoreThan120Frames) {
  set_flag("velra_native60_tick_scale", "1.0");
  // Calls of racer 0's controls on these engine frames; a report on 121 and
  // 391 only (150 is 29 frames after 121, 270 only 120 after 150).
  for (const uint32_t frame : {0u, 121u, 150u, 270u, 391u}) {
    while (native60::EngineFrame() < frame) RecordEngineFrame();
    ctx.r3 = 0x834CD960;
    sub_82631908(ctx, base);
  }
  const std::vector<std::string> lines = core_lines("jet controls start");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("engine_frame=121 tick_scale=1"), std::string::npos);
  EXPECT_NE(lines[1].find("engine_frame=391"), std::string::npos);
}

TEST_F(RacePacingTest, JetCountersOfTheUsualStepMoveAtHalfRate) {
  // Without ground contact the body counts +668 up by 3 per update; +664
  // stands (the craft word is 0) and is left alone.
  const uint32_t racer = 0x834CD960 + 836;
  put_u32(racer, 1);  // its index
  put_u32(racer + 664, 40);
  const int32_t seen[] = {1, 3, 4, 6};
  for (const int32_t frames : seen) {
    ctx.r3 = racer;
    sub_82630458(ctx, base);
    EXPECT_EQ(s32(racer + 668), frames);
  }
  EXPECT_EQ(s32(racer + 664), 0);
}

TEST_F(RacePacingTest, OnlyTheEightRecordAddressesArePaced) {
  for (const uint32_t r3 : {kRacer2 + 4, 0x834CD960u + 8 * 836}) {
    SCOPED_TRACE(r3);
    put_u32(r3 + 792, 100);
    put_u32(r3 + 784, 50);
    put_u32(r3 + 788, 6);
    counter(r3, true);
    EXPECT_EQ(s32(r3 + 784), 56);
  }
}

TEST_F(RacePacingTest, IntroBisectSkipsItsGroupOnOddIntroFramesOnly) {
  set_flag("velra_native60_intro_bisect", "3");
  struct Case {
    const char* name;
    uint32_t frame;       // engine frame of the call
    uint32_t race_state;  // state word of race-state record 0
    uint32_t marker_age;
    int32_t group;
    bool skips;
  };
  const Case cases[] = {
      {"odd intro frame", 5, 0, 0, 3, true},  {"even intro frame", 6, 0, 0, 3, false},
      {"after the intro", 5, 1, 0, 3, false}, {"marker 2 old", 5, 0, 2, 3, true},
      {"marker 3 old", 5, 0, 3, 3, false},    {"other group", 5, 0, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngineFrameStatistics();
    for (uint32_t i = 0; i < c.frame; ++i) RecordEngineFrame();
    native60::race_update_marker.store(c.frame - c.marker_age);
    put_u32(kRaceStates + 16, c.race_state);
    EXPECT_EQ(native60::IntroBisectSkips(base, c.group), c.skips);
  }
}

TEST_F(RacePacingTest, BisectMemberRunsItsBodyOnEvenIntroFramesOnly) {
  // The craft-command handover (group 4) clears each racer's place word.
  set_flag("velra_native60_intro_bisect", "4");
  put_u32(0x834CD944, 1);
  for (const uint32_t frame : {1u, 2u}) {
    SCOPED_TRACE(frame);
    ResetEngineFrameStatistics();
    for (uint32_t i = 0; i < frame; ++i) RecordEngineFrame();
    native60::race_update_marker.store(frame);
    put_u32(0x834D8110, 1);
    guest::call_indirect(ctx, base, 0x826328D8);
    EXPECT_EQ(u32(0x834D8110), frame == 1 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
