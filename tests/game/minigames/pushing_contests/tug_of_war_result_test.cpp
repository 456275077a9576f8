// The tug of war's match result: the winnings and the payout screen, the
// set-up of the winner's victory, the payout sequence, the steps that end
// the event, and the result ambience with its creak.
#include <cmath>

#include "current_girl_money.h"
#include "contest_calls_fixture.h"
#include "minigames/pushing_contests/tug_of_war.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::tug_of_war;

constexpr uint32_t kMoneyGirl = 6;
constexpr uint32_t kMoneyWord = velra::test::money_word_of(kMoneyGirl);
constexpr uint32_t kPayout = 0x8341F988;
constexpr uint32_t kCountdown = 0x8341F984, kPhase = 0x8341F9F8;
constexpr uint32_t kView = 0x839578D0;
constexpr uint32_t kSlots = 0x83E40000;  // the camera player's track slots
constexpr uint32_t kSlotSize = 4144;
constexpr uint32_t kJoints = 0x833B5310;

class TugOfWarResultTest : public ContestCallsTest {
 protected:
  void SetUp() override {
    ContestCallsTest::SetUp();
    velra::test::make_money_girl(base, kMoneyGirl);
    sound.ready({425, 430, 431});
    put_f32(kRestRate, 1.0f);  // the unit value
    put_u32(kMoneyWord, 12345);
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 3);
    put_u32(kPayout, 0xAAAAAAAA);
  }
  void run() { sub_826A0608(ctx, base); }
  void win(uint8_t winner, int32_t wins0, int32_t wins1) {
    auto& s = state_record(base);
    s.winner = winner;
    s.wins[0] = wins0;
    s.wins[1] = wins1;
    s.step = 0;
  }
  // The money credited since the money word was set to 12,345, as one sum.
  std::vector<uint32_t> credits() const {
    const uint32_t added = u32(kMoneyWord) - 12345;
    return added == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{added};
  }
  void motion(uint32_t h, int32_t elapsed, uint16_t length, uint8_t kind) {
    put_u32(kMotionPlayback + 288 * h + 80, static_cast<uint32_t>(elapsed));
    put_u16(kMotionPlayback + 288 * h + 112, length);
    character(base, h).kind = kind;
  }
  SoundProbe sound{ctx, base};
};

TEST_F(TugOfWarResultTest, PlayerZeroIsPaidFiftyThousandForAShutoutElseTwentyThousand) {
  struct Case {
    const char* name;
    uint8_t winner;
    int32_t wins0, wins1;
    std::vector<uint32_t> credits;
    uint32_t bonus;
  } const cases[] = {
      {"3-0", 0, 3, 0, {50000}, 30000},
      {"3-2", 0, 3, 2, {20000}, 0},
      {"player 1 wins", 1, 0, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(kPayout, 0xAAAAAAAA);
    put_u32(kMoneyWord, 12345);
    put_u32(kCountdown, 7);
    put_u32(kPhase, 7);
    win(c.winner, c.wins0, c.wins1);
    run();
    EXPECT_EQ(credits(), c.credits);
    EXPECT_EQ(state_record(base).step, 1);
    if (c.credits.empty()) {
      EXPECT_EQ(u32(kPayout), 0xAAAAAAAAu);  // no payout screen
      EXPECT_EQ(u32(kCountdown), 7u);
      continue;
    }
    EXPECT_EQ(u32(kMoneyWord), 12345 + c.credits[0]);
    EXPECT_EQ(u32(kPayout), 3u);          // tug of war
    EXPECT_EQ(u32(kPayout + 4), 12345u);  // the money before the credit
    EXPECT_EQ(u32(kPayout + 12), 20000u);
    EXPECT_EQ(u32(kPayout + 16), c.bonus);
    EXPECT_EQ(u32(kPayout + 36), 2u);
    EXPECT_EQ(u32(kPayout + 40), 0x82E71DA8u);
    EXPECT_EQ(u32(kCountdown), 90u);
    EXPECT_EQ(u32(kPhase), 0u);
  }
}

TEST_F(TugOfWarResultTest, FirstStepStartsTheVictoryTheCameraTheSoundAndTheFadeOut) {
  put_f32(0x821CB044, 7.5f);
  auto& winner = character(base, 1);
  winner.position[0] = 2.0f;
  winner.position[2] = -3.0f;
  winner.request = 0xFFFF;
  character(base, 0).participant = 1;
  put_u8(0x833B8515, 1);
  put_u32(kSlots + 3620, 1);  // slot 0 active
  for (uint32_t offset : {3536u, 3548u, 3552u, 4132u}) put_u32(kSlots + offset, 9);
  put_u32(kView + 48, 9);
  hud_fade(base).step = 1;
  win(1, 1, 3);
  run();
  EXPECT_EQ(uint16_t{winner.request}, 37);
  EXPECT_EQ(winner.flag11, 1);
  EXPECT_EQ(character(base, 0).participant, 0);
  EXPECT_EQ(f32(kView), 2.0f);
  EXPECT_EQ(f32(kView + 4), 7.5f);
  EXPECT_EQ(f32(kView + 8), -3.0f);
  EXPECT_EQ(u32(kView + 48), 0u);
  EXPECT_EQ(hud_fade(base).step, -1);
  EXPECT_EQ(kCueWord(base), 5);
  EXPECT_EQ(kModeWord(base), 1);
  // Slot 0 takes mode 8 on winner 1 and becomes the current slot.
  EXPECT_EQ(u32(kSlots + 2928), 8u);
  EXPECT_EQ(u32(kSlots + 2880 + 4), 1u);
  EXPECT_EQ(u32(kSlots + 2880 + 8), 1u);
  EXPECT_EQ(u32(kSlots + 2880 + 16), 1u);
  for (uint32_t offset : {3536u, 3548u, 3552u, 4132u}) EXPECT_EQ(u32(kSlots + offset), 0u);
  EXPECT_EQ(u32(0x839BC4B8), 0u);
  EXPECT_EQ(u32(kSlots + 3600), 12u);
  EXPECT_EQ(sound.cues(), std::vector<uint32_t>{425});
}

TEST_F(TugOfWarResultTest, PayoutScreenClosesSixtyFramesAfterTheCredit) {
  win(0, 3, 1);
  run();
  motion(0, 0, 500, 3);
  for (int i = 0; i < 89; ++i) run();
  EXPECT_EQ(u32(kCountdown), 1u);
  EXPECT_EQ(u32(kPhase), 0u);
  run();
  EXPECT_EQ(u32(kPhase), 1u);
  EXPECT_EQ(u8(0x8341F9A5), 1);  // the payout record still waits
  run();
  EXPECT_EQ(u32(kPhase), 1u);
  put_u32(0x8341F9A8, 2);  // credited
  run();
  EXPECT_EQ(u32(kPhase), 2u);
  EXPECT_EQ(u32(kCountdown), 60u);
  for (int i = 0; i < 60; ++i) run();
  EXPECT_EQ(u32(kPhase), 3u);
  EXPECT_EQ(state_record(base).step, 1);
}

TEST_F(TugOfWarResultTest, StepsEndWithTheVictoryMotionOfKindSeven) {
  win(1, 0, 3);
  run();
  // Near the end but not yet the victory kind: the result waits.
  motion(1, 85, 100, 6);
  run();
  EXPECT_EQ(state_record(base).step, 1);
  motion(1, 84, 100, 7);
  run();
  EXPECT_EQ(state_record(base).step, 1);
  motion(1, 85, 100, 7);
  run();
  EXPECT_EQ(state_record(base).step, 2);
  EXPECT_EQ(u16(0x833BC7AC + 18), 0u);
  EXPECT_EQ(u32(0x833BC7AC + 8), 1u);  // the template's word +4
  EXPECT_EQ(kEventFinished(base), 0);
  motion(1, 99, 100, 7);
  run();
  EXPECT_EQ(state_record(base).step, 2);
  motion(1, 100, 100, 7);
  run();
  EXPECT_EQ(state_record(base).step, 3);
  EXPECT_EQ(kEventFinished(base), 1);
  kEventFinished(base) = 0;
  run();
  EXPECT_EQ(kEventFinished(base), 1);
}

TEST_F(TugOfWarResultTest, WithoutAWinnerTheEventJustEnds) {
  win(0xFF, 0, 0);
  run();
  EXPECT_EQ(kEventFinished(base), 1);
  EXPECT_EQ(state_record(base).step, 0);
  EXPECT_TRUE(sound.cues().empty());
  EXPECT_TRUE(calls.empty());
}

class TugOfWarResultAmbienceTest : public TugOfWarResultTest {
 protected:
  void SetUp() override {
    TugOfWarResultTest::SetUp();
    put_f32(0x823EB93C, 0.001f);  // small length
    put_f32(0x820BD90C, 0.25f);   // default balance
    put_f32(0x82064494, 0.1f);    // gain z
    put_f32(0x821CD7CC, 0.2f);    // gain x
    put_f32(0x82064320, 3.0f);
    put_f32(0x823EB8E8, -3.0f);
    put_f32(0x821E0854, 6.0f);
    put_f32(0x82064468, 0.5f);  // rate damping
    put_f32(0x823EC718, 0.1f);  // creak threshold
    put_f32(0x823EC714, 2.0f);  // loudness gain
    put_f32(0x82289490, 5.0f);  // loudness cap
    put_f32(0x823EBDE4, 1.0f);  // loud above
    put_f32(0x821CE540, 0.5f);  // restart margin
    // Character 1's supports at (2, 4) and (-2, 0), its root half-way.
    joint(1, 240, {2.0f, 9.0f, 4.0f});
    joint(1, 624, {-2.0f, -9.0f, 0.0f});
    joint(1, 176, {0.0f, 5.0f, 2.0f});
    const float view[4] = {1.0f, 7.0f, 3.0f, 0.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kView + 4 * i, view[i]);
  }
  void joint(uint32_t h, uint32_t row, std::array<float, 3> p) {
    for (uint32_t i = 0; i < 3; ++i) put_f32(kJoints + 2048 * h + row + 4 * i, p[i]);
  }
  void ambience() {
    ctx.r3 = 1;
    sub_826A0C48(ctx, base);
  }
};

TEST_F(TugOfWarResultAmbienceTest, BalanceIsTheRootsPlaceOnTheSupportsOrTheDefault) {
  ctx.r3 = 1;
  sub_826A0AD0(ctx, base);
  EXPECT_EQ(ctx.f1, 0.5);
  // Supports on one point (heights differ, masked away).
  joint(1, 624, {2.0f, -9.0f, 4.0f});
  ctx.r3 = 1;
  sub_826A0AD0(ctx, base);
  EXPECT_EQ(ctx.f1, 0.25);
}

TEST_F(TugOfWarResultAmbienceTest, WeightSwaysTheRatesAndALoudCreakHoldsOffQuieterOnes) {
  put_f32(kView + 20, 9.0f);
  put_f32(kView + 28, 9.0f);
  ambience();
  // Weight point (1, 5) from the view point plus the supports: e_z = -0.5,
  // e_x = -0.2; the angles stay level.
  EXPECT_EQ(f32(kView + 32), -0.25f);
  EXPECT_FLOAT_EQ(f32(kView + 36), -0.1f);
  for (uint32_t offset : {16u, 20u, 24u, 28u}) EXPECT_EQ(f32(kView + offset), 0.0f);
  // E = 0.7: loudness 1.4, loud.
  EXPECT_EQ(u32(kView + 40), 1u);
  EXPECT_FLOAT_EQ(f32(kView + 44), 1.4f);
  EXPECT_EQ(u32(kView + 48), 70u);
  const auto voices = sound.voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].cue, 430u);
  EXPECT_EQ(f32(voices[0].address + 64), 1.0f);
  EXPECT_EQ(f32(voices[0].address + 68), 7.0f);
  EXPECT_EQ(f32(voices[0].address + 72), 3.0f);
  // The same sway again: not louder by the margin while held off.
  ambience();
  EXPECT_EQ(u32(kView + 48), 69u);
  EXPECT_EQ(sound.voices().size(), 1u);
  EXPECT_FLOAT_EQ(f32(kView + 32), -0.375f);
  // Capped at 1.25, the loudness is not above the last 0.75 plus the margin
  // (no restart while held off); it is above 0.625 plus the margin.
  put_f32(0x82289490, 1.25f);
  put_f32(kView + 44, 0.75f);
  ambience();
  EXPECT_EQ(sound.voices().size(), 1u);
  EXPECT_EQ(u32(kView + 48), 68u);
  put_f32(kView + 44, 0.625f);
  ambience();
  EXPECT_EQ(sound.voices().size(), 2u);
  EXPECT_EQ(f32(kView + 44), 1.25f);
  EXPECT_EQ(u32(kView + 48), 70u);
}

TEST_F(TugOfWarResultAmbienceTest, QuietSwayCreaksSoftlyAndAMovingViewStaysSilent) {
  put_f32(0x823EC714, 1.0f);  // loudness 0.7: not loud
  ambience();
  EXPECT_EQ(u32(kView + 48), 50u);
  EXPECT_EQ(sound.cues(), std::vector<uint32_t>{431});
  sound.forget();
  // Rates of a unit or more: no creak, nothing changes in the sound state.
  put_u32(kView + 48, 0);
  put_f32(kView + 32, -1.0f);
  put_f32(kView + 44, 0.0f);
  ambience();
  EXPECT_TRUE(sound.cues().empty());
  EXPECT_EQ(u32(kView + 48), 0u);
}

}  // namespace
}  // namespace velra::test
