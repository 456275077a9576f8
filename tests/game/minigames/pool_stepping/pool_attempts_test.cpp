// Finish and results of the pool game: the clear and time bonus of the single
// variant, the win bonus of the versus variant, the three result poses with
// their caption and payout, and the course reversed for the way back.
#include "pool_state_fixture.h"

namespace velra::test {
namespace {

namespace sf = state_field;
namespace sd = side_field;
namespace pf = position_field;

constexpr uint32_t kPayoutRecord = 0x8341F988;
constexpr uint32_t kMoneyWord = 0x83986D9C;  // the money word the look-up names
constexpr uint32_t kPlayer = 0x833B8520, kRival = 0x833B8650;
constexpr int32_t kPar = 300, kClearBonus = 5000;

class PoolAttemptsTest : public PoolStateFixture {
 protected:
  void SetUp() override {
    PoolStateFixture::SetUp();
    // Level 0: par time and clear bonus.
    put_u32(0x82AC1DA0 + 8, kPar);
    put_u32(0x82AC1DA0 + 12, kClearBonus);
    set_word(sf::kGoal, 6);
    put_u32(side(false) + sd::kCharacter, kPlayer);
    put_u32(side(true) + sd::kCharacter, kRival);
    put_u32(side(true) + sd::kSlot, 4);
    put_u16(side(false) + sd::kPendingCode, 0xFFFF);
    put_u16(side(true) + sd::kPendingCode, 0xFFFF);
    // One result motion per list for character number 0 (code byte 0).
    put_u16(0x82AC2C00, 0x1234);
    put_u32(0x82AC2C00 + 4, 5);
    put_u32(0x82AC2C00 + 12, 7);
    put_u16(0x82AC2C00 + 16, 0xFFFF);
    put_u16(0x82AC2ED0, 0x4321);
    put_u16(0x82AC2ED0 + 16, 0xFFFF);
    // Result places: single and versus tables, level 0.
    put_f32(0x82AC1E40, 11.0f);
    put_u32(0x82AC1E40 + 16, 111);
    put_f32(0x82AC1E00, 22.0f);
    put_u32(0x82AC1E00 + 16, 222);
    put_f32(0x823EC424, -1.0f);  // the result motion's own placement, replaced
    put_u8(0x8349E1F7, 0xAA);
    put_u32(kMoneyWord, 0);
  }
  // One frame of state 4 with the countdown at 1: the tally, then the results.
  void tally() {
    set_word(sf::kState, 4);
    set_word(sf::kCountdown, 1);
    sub_82696DB0(ctx, base);
  }
  static uint8_t character_left(uint32_t character, uint32_t leaving) {
    return character == leaving ? 0 : 1;
  }
  // The money added since the last look (the money starts at 0).
  std::vector<uint32_t> money_added() {
    const uint32_t money = u32(kMoneyWord);
    put_u32(kMoneyWord, 0);
    return money == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{money};
  }
};

TEST_F(PoolAttemptsTest, SingleClearEarnsTheClearBonusAndTimeUnderPar) {
  struct Case {
    int32_t time, bonus;
  };
  for (const Case c : {Case{kPar, kClearBonus}, Case{kPar - 1, kClearBonus + 100},
                       Case{kPar - 3, kClearBonus + 100}, Case{kPar - 4, kClearBonus + 200},
                       Case{kPar + 50, kClearBonus}}) {
    SCOPED_TRACE(c.time);
    calls.clear();
    set_word(sf::kVersus, 0);
    set_word(sf::kLegBack, 1);
    set_word(sf::kFinished, 1);
    set_word(sf::kPlayTime, c.time);
    set_word(sf::kTimingPoints, 30);
    set_word(sf::kMatchPoints, 40);
    set_word(sf::kMoneyCarried, 1000);
    tally();
    // Shown in display order (bonus, timing, matching), then added as one sum.
    EXPECT_EQ(u32(kPayoutRecord + 12), static_cast<uint32_t>(c.bonus));
    EXPECT_EQ(u32(kPayoutRecord + 16), 30u);
    EXPECT_EQ(u32(kPayoutRecord + 20), 40u);
    EXPECT_EQ(u32(kPayoutRecord + 4), 1000u);
    EXPECT_EQ(money_added(), std::vector<uint32_t>{static_cast<uint32_t>(c.bonus + 70)});
    EXPECT_EQ(word(sf::kMoneyCarried), 1000 + c.bonus + 70);
    EXPECT_EQ(word(sf::kClearBonus), 0);
    EXPECT_EQ(word(sf::kState), 7);
  }
}

TEST_F(PoolAttemptsTest, ResultCasesPoseCaptionAndPay) {
  struct Case {
    const char* name;
    int32_t versus, won, leg;
    bool rival_poses;
    uint16_t motion;
    int32_t caption;
    uint8_t event_team;
    uint32_t paid;     // 0: not paid
    uint32_t leaving;  // character whose byte +10 is cleared, 0 none
  };
  for (const Case c : {
           Case{"versus won", 1, 1, 0, false, 0x1234, 13, 0, 10000 + 70, kRival},
           Case{"versus draw", 1, 0, 0, true, 0x1234, 13, 1, 0, kPlayer},
           Case{"single back", 0, 1, 1, false, 0x4321, 7, 0xAA, kClearBonus + 70, 0},
       }) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(kPayoutRecord + 12, 0xDEAD);
    put_u8(0x8349E1F7, 0xAA);
    put_u8(kPlayer + 10, 1);
    put_u8(kRival + 10, 1);
    set_word(sf::kVersus, c.versus);
    set_word(sf::kPlayerWon, c.won);
    set_word(sf::kLegBack, c.leg);
    // Both sides at the goal in the same frame: the goal watch cleared the
    // player-won flag, so the draw is the rival's.
    set_word(sf::kFinished, 1);
    put_u32(side(false) + sd::kResult, 2);
    put_u32(side(true) + sd::kResult, 2);
    set_word(sf::kPlayTime, kPar);
    set_word(sf::kTimingPoints, 30);
    set_word(sf::kMatchPoints, 40);
    tally();
    const uint32_t poser = side(c.rival_poses);
    const uint32_t character = c.rival_poses ? kRival : kPlayer;
    EXPECT_EQ(u16(poser + sd::kMotionCode), c.motion);
    EXPECT_EQ(u32(poser + sd::kResultWords), c.motion == 0x1234 ? 2u : 0u);
    EXPECT_EQ(f32(character + 12), c.versus ? 22.0f : 11.0f);
    EXPECT_EQ(u32(character + 24), c.versus ? 222u : 111u);
    EXPECT_EQ(u32(0x82E253F4), static_cast<uint32_t>(c.caption));
    EXPECT_EQ(u8(0x8349E1F7), c.event_team);
    EXPECT_EQ(word(sf::kDisplayState), 3);
    EXPECT_EQ(word(sf::kPresentation), 1);
    if (c.paid != 0) {
      EXPECT_EQ(money_added(), std::vector<uint32_t>{c.paid});
      EXPECT_EQ(u32(kPayoutRecord + 12), c.paid - 70);
    } else {
      EXPECT_TRUE(money_added().empty());
      EXPECT_EQ(u32(kPayoutRecord + 12), 0xDEADu) << "no payout screen";
      EXPECT_EQ(word(sf::kPayoutOpen), 0);
    }
    EXPECT_EQ(u8(kPlayer + 10), character_left(kPlayer, c.leaving));
    EXPECT_EQ(u8(kRival + 10), character_left(kRival, c.leaving));
    set_word(sf::kPayoutOpen, 0);
  }
}

TEST_F(PoolAttemptsTest, WayOutReversesTheCourseAndPlaysOn) {
  set_word(sf::kVersus, 0);
  set_word(sf::kLegBack, 0);
  set_word(sf::kFinished, 1);
  set_word(sf::kPlayTime, kPar);
  set_word(sf::kHeading, -16384);
  for (int32_t i = 0; i <= 6; ++i) {
    put_u32(position(false, i) + pf::kFloatNumber, 10 + i);
    put_f32(position(false, i) + pf::kPoint, static_cast<float>(i));
  }
  tally();
  for (int32_t i = 0; i <= 6; ++i) {
    EXPECT_EQ(float_number(false, i), 16 - i) << i;
    EXPECT_EQ(f32(position(false, i) + pf::kPoint), static_cast<float>(6 - i)) << i;
  }
  // The player stands on the old goal edge, turned half a turn.
  EXPECT_EQ(f32(kPlayer + 12), 6.0f);
  EXPECT_EQ(u32(kPlayer + 24), 0x4000u);
  EXPECT_EQ(word(sf::kLegBack), 1);
  EXPECT_EQ(word(sf::kState), 3);
  EXPECT_EQ(word(sf::kStartGate), 1);
  EXPECT_EQ(money_added(), std::vector<uint32_t>{static_cast<uint32_t>(kClearBonus)});
}

TEST_F(PoolAttemptsTest, EndAfterAFinishWaitsForTheConfirmingPress) {
  struct Case {
    int32_t versus;
    uint32_t press;
    bool goes_on;
  };
  for (const Case c :
       {Case{0, 0x10, true}, Case{0, 0x100, false}, Case{1, 0x100, true}, Case{1, 0x20, false}}) {
    SCOPED_TRACE(testing::Message() << c.versus << " " << c.press);
    set_word(sf::kVersus, c.versus);
    set_word(sf::kFinished, 1);
    set_word(sf::kState, 7);
    set_word(sf::kCountdown, 0);
    set_word(sf::kEndCountdown, 0);
    set_word(sf::kSceneActive, 1);
    put_u32(kPayoutRecord + 32, 0);
    put_u32(0x82E253F4, 0);
    put_u32(0x834A3508 + 8, c.press);
    sub_826973B8(ctx, base);
    EXPECT_EQ(u32(kPayoutRecord + 32), c.goes_on ? 2u : 0u) << "credited";
    EXPECT_EQ(word(sf::kCountdown), c.goes_on ? 15 : 0);
    if (!c.goes_on) continue;
    // Fifteen frames later the teardown runs (its cue reset shows it).
    put_u32(0x834A3508 + 8, 0);
    for (int f = 0; f < 14; ++f) sub_826973B8(ctx, base);
    EXPECT_EQ(u32(0x82E253F4), 0u);
    sub_826973B8(ctx, base);
    EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
  }
}

TEST_F(PoolAttemptsTest, AttemptSetUpReadiesBothSidesAndTheVersusStartGate) {
  constexpr uint32_t kSlots = 0x40010000;
  put_u32(0x839BC490, kSlots);
  put_u32(0x839BC4B8, 1);
  put_u32(kSlots + 4144 + 3620, 1);
  put_u32(0x83426238 + 4 * 2, 1);  // pad slot 2 is the first in use
  for (const int32_t vs : {0, 1}) {
    SCOPED_TRACE(vs);
    // Two ready-motion draws, then the gate's: 7 of 0..10.
    const uint32_t words[3] = {0, 0, 0xB0000000u};
    for (uint32_t i = 0; i < 3; ++i) put_u32(kEngineRandom + 4 * i, untempered_word(words[i]));
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 100);
    set_word(sf::kVersus, vs);
    set_word(sf::kLevel, 1);
    put_u32(side(true) + sd::kPosition, 9);
    put_u32(side(true) + sd::kSlot, 0);
    for (uint32_t k = 0; k < 4; ++k) put_u8(kPlayer + 152 * k + 10, 5);
    sub_826966F0(ctx, base);
    EXPECT_EQ(word(sf::kState), 1);
    EXPECT_EQ(word(sf::kCountdown), 200);
    EXPECT_EQ(u32(side(false) + sd::kSlot), 2u);
    EXPECT_EQ(u32(side(false) + sd::kCharacter), kPlayer);
    EXPECT_EQ(u32(side(true) + sd::kPosition), 0u);
    EXPECT_EQ(u16(side(true) + sd::kPendingCode), 0xFFFFu);
    EXPECT_EQ(u32(side(true) + sd::kSlot), vs ? 4u : 0u);
    EXPECT_EQ(word(sf::kStartGate), vs ? 42 + 6 * 7 : 1);
    const uint8_t active[4] = {1, vs ? uint8_t{0} : uint8_t{5}, vs ? uint8_t{1} : uint8_t{5},
                               vs ? uint8_t{0} : uint8_t{5}};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(kPlayer + 152 * k + 10), active[k]) << k;
    // Camera mode 3 with the level's parameter.
    EXPECT_EQ(u32(kSlots + 4144 + 2928), 3u);
    EXPECT_EQ(u32(kSlots + 4144 + 2880 + 8), 2u);
    EXPECT_EQ(u32(kSlots + 4144 + 2880 + 20), 768u);
    EXPECT_EQ(word(sf::kDisplayState), 0);
  }
  // No pad slot in use: slot 0. The word after the four slot words is not one.
  put_u32(0x83426238 + 4 * 2, 0);
  put_u32(0x83426238 + 4 * 4, 1);
  set_word(sf::kVersus, 0);
  put_u32(side(false) + sd::kSlot, 9);
  sub_826966F0(ctx, base);
  EXPECT_EQ(u32(side(false) + sd::kSlot), 0u);
}

}  // namespace
}  // namespace velra::test
