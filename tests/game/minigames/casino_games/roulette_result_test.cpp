// The roulette's spin and result step: payout of the winning pocket, the
// result record, the reaction sound, the settlement into the table money and
// the waits that move the phases on.
#include "minigames/casino_games/roulette_result.h"

#include <numbers>
#include <vector>

#include "minigames/casino_games/roulette_ball.h"
#include "minigame_dialogue_probe.h"
#include "roulette_round_fixture.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

// The money panel's counts on the shared money counters: a money change
// counts over 10 frames, a result over 20.
constexpr uint32_t kHudCounters = 0x83975640;
// The counters prepared for a roll since the mark: counter 0 (the money's
// change) or the result counters.
std::vector<uint32_t> counts_on(uint8_t* base, bool money) {
  std::vector<uint32_t> out;
  for (uint32_t n : prepared_counters(base))
    if ((n == 0) == money) out.push_back(n);
  return out;
}

using namespace game::casino_games;

namespace bs = ball_sim;

constexpr uint32_t kCounter = 0x83AB38C0;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueActive = 0x83983E12;

class RouletteResultTest : public RouletteRoundTest {
 protected:
  void SetUp() override {
    RouletteRoundTest::SetUp();
    for (uint8_t k = 0; k < 3; ++k) record().seats[k].girl_code = static_cast<uint8_t>(5 + k);
  }
  uint32_t step() {
    ctx.r3 = kRecord;
    sub_82449378(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_phase(uint8_t p) { put_u8(kRoulettePhase, p); }
  uint8_t phase() const { return u8(kRoulettePhase); }
  void list_pocket(uint8_t pocket, std::initializer_list<uint8_t> spots) {
    PocketList& list = record().pockets[pocket];
    uint8_t k = 0;
    for (const uint8_t s : spots) list.spots[k++] = s;
    list.count = k;
  }
  void player_chips(uint32_t spot, uint8_t chips, uint8_t multiplier) {
    RouletteBetSpot& s = record().spots[spot];
    s.triples[s.triple_count++] = {player_girl, chips, chips};
    s.total_chips = static_cast<uint8_t>(s.total_chips + chips);
    s.multiplier = multiplier;
  }

  // The wheel at angle 0.5 and the ball at angle 1 in the kinematic ride,
  // each turning by `rate` a frame, the ball at radius 2 and height 0.5.
  void place_wheel_and_ball(float rate) {
    put_f32(bs::kFullTurn, static_cast<float>(2 * std::numbers::pi));
    put_f64(bs::kFullTurnF64, 2 * std::numbers::pi);
    put_f32(bs::kWheelAngle, 0.5f);
    put_f32(bs::kWheelRate, rate);
    RouletteBall& ball = bs::roulette_ball(base);
    ball.theta = 1.0f;
    ball.omega = rate;
    ball.r = 2.0f;
    ball.h = 0.5f;
    ball.in_flight = 0;
  }

  // The shared frame wait (in the table money record) as if `counted` frames
  // of its period had passed.
  void put_frame_wait(uint32_t counted) {
    put_u8(kCasinoTableMoney + 40, 1);
    put_u32(kCasinoTableMoney + 44, counted);
    put_u32(kCasinoTableMoney + 48, 0);
    put_u8(kCasinoTableMoney + 52, 1);
  }
  std::vector<uint8_t> listed_steps() const {
    std::vector<uint8_t> out;
    for (uint32_t j = 0; j < 8; ++j) out.push_back(u8(kStepList + 32 + j));
    return out;
  }
};

TEST_F(RouletteResultTest, ThePayoutPaysTheCoveringSpotsWithChipsAndFillsTheResult) {
  block().chip_value = 100;
  record().chip_delta = -25;  // 25 chips put on the table
  record().chip_result = 0;
  record().winning_pocket = 7;
  record().spin_counter = 20;
  for (uint8_t i = 0; i < 20; ++i) record().history[i] = static_cast<uint8_t>(i + 10);
  put_u8(kResultSpots + 7, 61);
  // Pocket 7: 19 entries, an empty one (255) in the middle; only spots 21
  // (straight, 10 chips) and 150 (dozen, 15 chips) carry chips.
  list_pocket(7, {21, 40, 255, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 150});
  player_chips(21, 10, 36);
  player_chips(150, 15, 3);
  record().spots[40].multiplier = 18;  // no chips: not paid
  record().spots[40].triples[0] = {player_girl, 9, 9};
  record().spots[40].triple_count = 1;
  set_phase(5);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(block().winnings.get(), (10 * 36 + 15 * 3) * 100);
  EXPECT_EQ(record().chip_result.get(), -25 + 360 + 45);
  // The history shifts and the newest pocket goes last.
  EXPECT_EQ(record().history[0], 11);
  EXPECT_EQ(record().history[18], 29);
  EXPECT_EQ(record().history[19], 7);
  EXPECT_EQ(record().spin_counter.get(), 21);
  // Seventeen winning spots; the empty entry repeats the one before it.
  EXPECT_EQ(u8(kResultRecord + 17), 17);
  EXPECT_EQ(bytes(kResultRecord, 5), (std::vector<uint8_t>{21, 40, 40, 60, 61}));
  EXPECT_EQ(u8(kResultRecord + 16), 73);
  EXPECT_EQ(u8(kResultRecord + 18), 61);
  // The player's girl and the girls of seats 0..2.
  EXPECT_EQ(bytes(kResultRecord + 19, 4), (std::vector<uint8_t>{player_girl, 5, 6, 7}));
  EXPECT_EQ(phase(), 6);
}

TEST_F(RouletteResultTest, APocketPaysEveryBetThatCoversItAtTheTableOdds) {
  // A layout of six bets, each with one chip of the player at a chip value
  // of 10: straight up on 7 and on 8, the split 7-8, the first dozen, red
  // and odd. The multipliers include the stake: 35 to 1, 17 to 1, 2 to 1 and
  // even money return 36, 18, 3 and 2 chips.
  constexpr uint32_t kDescriptors = 0x8228A188, kHandlers = 0x8228A480;
  const uint32_t handlers[] = {0x8244C050, 0x8244C080, 0x8244C520, 0x8244C6D0, 0x8244C688};
  for (uint32_t k = 0; k < 5; ++k) put_u32(kHandlers + 4 * k, handlers[k]);
  for (uint32_t s = 0; s < kRouletteSpotCount; ++s) put_bytes(kDescriptors + 3 * s, {0, 99, 0});
  put_bytes(kDescriptors + 3 * 30, {7, 0, 0});
  put_bytes(kDescriptors + 3 * 31, {8, 0, 0});
  put_bytes(kDescriptors + 3 * 32, {7, 1, 0});
  put_bytes(kDescriptors + 3 * 143, {1, 2, 0});
  put_bytes(kDescriptors + 3 * 153, {0, 3, 0});
  put_bytes(kDescriptors + 3 * 151, {0, 4, 0});
  ctx.r3 = kRecord;
  sub_8244BF60(ctx, base);
  struct Spin {
    uint8_t pocket;
    int32_t chips;
  };
  const Spin spins[] = {{7, 36 + 18 + 3 + 2 + 2}, {8, 36 + 18 + 3}, {19, 2 + 2}, {37, 0}};
  block().chip_value = 10;
  for (const Spin& spin : spins) {
    for (const uint32_t s : {30u, 31u, 32u, 143u, 153u, 151u}) {
      RouletteBetSpot& spot = record().spots[s];
      spot.triples[0] = {player_girl, 1, 1};
      spot.triple_count = 1;
      spot.total_chips = 1;
    }
    block().winnings = 0;
    record().chip_result = 0;
    record().chip_delta = 0;
    record().winning_pocket = spin.pocket;
    set_phase(5);
    step();
    EXPECT_EQ(record().chip_result.get(), spin.chips) << int(spin.pocket);
    EXPECT_EQ(block().winnings.get(), 10 * spin.chips) << int(spin.pocket);
  }
}

TEST_F(RouletteResultTest, AShortHistoryTakesThePocketAtTheCountersPosition) {
  record().winning_pocket = 37;
  record().spin_counter = 3;
  record().history[4] = 99;
  set_phase(5);
  step();
  EXPECT_EQ(record().history[3], 37);
  EXPECT_EQ(record().history[4], 99);
  EXPECT_EQ(record().history[0], 0);
  // A counter that has wrapped negative keeps the history in bounds.
  record().spin_counter = 0x8000;
  record().winning_pocket = 12;
  const uint32_t below = kRecord + 19278 - 0x8000;  // where a position of -32,768 points
  put_u8(below, 0x5A);
  set_phase(5);
  step();
  EXPECT_EQ(record().history[19], 12);
  EXPECT_EQ(record().history[2], 37);
  EXPECT_EQ(u8(below), 0x5A);
  EXPECT_EQ(record().spin_counter.get(), 0x8001);
}

TEST_F(RouletteResultTest, TheSettlementCapsTheTableMoney) {
  struct Case {
    int32_t money, winnings, money_after, change;
  };
  const Case cases[] = {
      {99999990, 50, 99999999, 9},
      {1000, 36000, 37000, 36000},
      {100, 0x7FFFFFF0, 99999999, 99999899},  // a huge amount never wraps under the cap
  };
  for (const Case& c : cases) {
    calls.clear();
    block().table_money = c.money;
    block().winnings = c.winnings;
    set_phase(8);
    put_u32(kHudCounters + 12, 0);  // the previous case's roll has ended
    mark_counter_rolls(base);
    EXPECT_EQ(step(), 3u);
    EXPECT_EQ(block().table_money.get(), c.money_after) << c.money << " + " << c.winnings;
    EXPECT_EQ(static_cast<int64_t>(u64(kCounter + 24)), c.change);
    EXPECT_EQ(static_cast<int64_t>(u64(kCounter + 32)), c.money_after);
    EXPECT_EQ(static_cast<int64_t>(u64(kCounter + 56)), c.money_after);
    ASSERT_EQ(counts_on(base, true).size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(u32(kHudCounters + 8) - u32(kHudCounters + 4)), c.change);
    // Result kinds 0 and then 2: no count, the panel keeps kind 2.
    EXPECT_TRUE(counts_on(base, false).empty());
    EXPECT_EQ(u8(kCounter + 64), 2);
    EXPECT_EQ(phase(), 9);
    EXPECT_EQ(record().presentation.get(), 4u);
  }
}

TEST_F(RouletteResultTest, TheReactionFollowsTheBiggestWinInChips) {
  struct Case {
    int32_t winnings, chip_value;
    int16_t gross, stake;
    uint8_t empty;
    uint32_t event;
  };
  const Case cases[] = {
      {0, 100, 0, 0, 0, 4778},        // nobody won
      {49900, 100, 0, 0, 0, 647},     // 499 chips
      {50000, 100, 0, 0, 0, 4736},    // 500 chips
      {499900, 100, 0, 0, 0, 4770},   // 4,999 chips
      {500000, 100, 0, 0, 0, 4787},   // 5,000 chips
      {1000, 0, 0, 0, 0, 4778},       // a chip value of 0 counts as no win
      {100, 100, 1200, 10, 0, 4774},  // a seat won more than the player
      {100, 100, 1200, 0, 0, 647},    // a seat that did not stake does not count
      {100, 100, 1200, 10, 1, 647},   // nor an empty seat
  };
  for (const Case& c : cases) {
    block().winnings = c.winnings;
    block().chip_value = c.chip_value;
    record().seats[1].round_payout = c.gross;
    record().seats[1].round_stake = c.stake;
    record().seats[1].seat_empty = c.empty;
    EXPECT_EQ(roulette_reaction_event(base, kRecord), c.event)
        << c.winnings << " / " << c.chip_value << ", seat " << c.gross;
  }
}

TEST_F(RouletteResultTest, TheBallWaitTakesARestingPocketThenThirtyFrames) {
  // A ball standing still inside ring 5 and below the settle height: at 1
  // against the wheel's 0.5 it lies in wheel slot 27 (slot scale 4), which
  // holds pocket 23. The ball starts out above the settle height.
  place_wheel_and_ball(0.0f);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  put_f32(bs::kRingRadii + 4 * bs::kSettleRing, 3.0f);
  put_f32(bs::kSettleHeight, 0.25f);
  put_f32(bs::kPocketSlotScale, 4.0f);
  for (uint32_t slot = 0; slot < bs::kWheelSlots; ++slot) put_u8(bs::kPocketNumbers + slot, 1);
  put_u8(bs::kPocketNumbers + 27, 23);
  record().winning_pocket = 9;
  set_phase(4);
  step();  // the wait starts
  step();  // the ball still rolls
  EXPECT_EQ(phase(), 4);
  EXPECT_EQ(u8(kRouletteSubStep), 1);
  // Down in the pocket, it is taken once the ball has rested there on 21
  // frames in a row.
  put_f32(bs::kSettleHeight, 1.0f);
  for (int frame = 1; frame < 21; ++frame) step();
  EXPECT_EQ(record().winning_pocket, 9);
  EXPECT_EQ(u8(kRouletteSubStep), 1);
  step();
  EXPECT_EQ(record().winning_pocket, 23);
  EXPECT_EQ(u8(kRouletteSubStep), 2);
  step();
  EXPECT_EQ(phase(), 4);
  EXPECT_FALSE(dialogue.opened());
  // The wait is 30 frames of the table money record's timer: 29 are not
  // enough.
  put_frame_wait(29);
  step();
  EXPECT_EQ(phase(), 4);
  record().set_up = 1;
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(phase(), 5);
  EXPECT_EQ(record().set_up, 0);
  EXPECT_TRUE(dialogue.opened());
  EXPECT_EQ(u8(kRouletteSubStep), 0);
}

TEST_F(RouletteResultTest, TheRoundEndsWhenTheMoneyCounterHasFinished) {
  place_wheel_and_ball(0.25f);
  set_phase(9);
  for (uint32_t j = 0; j < 8; ++j) put_u8(kStepList + 32 + j, j < 3 ? 3 - j : 0xFF);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(phase(), 9);
  // In phase 9 the wheel and the ball stand still.
  EXPECT_FLOAT_EQ(f32(bs::kWheelAngle), 0.5f);
  EXPECT_FLOAT_EQ(bs::roulette_ball(base).theta, 1.0f);
  put_u32(kCounter + 12, 1);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(phase(), 1);
  EXPECT_EQ(listed_steps(), (std::vector<uint8_t>{2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "step 3 removed";
  // Back at phase 1 the wheel and the ball step again, once.
  EXPECT_FLOAT_EQ(f32(bs::kWheelAngle), 0.75f);
  EXPECT_FLOAT_EQ(bs::roulette_ball(base).theta, 1.25f);
}

TEST_F(RouletteResultTest, TheSpinStartResetsTheRoundBytes) {
  const uint32_t row = kRouletteGirlParams;
  put_bytes(row + 4, {1, 0, 0, 2});       // girl 0 seated at seat 1
  put_bytes(row + 26 + 4, {2, 0, 0, 1});  // girl 1 left her seat
  record().spots[159].round_flag78 = 1;
  record().spots[3].round_flag79 = 1;
  record().set_up = 1;
  record().pause = 1;
  set_phase(0);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(phase(), 1);
  EXPECT_EQ(bytes(row + 4, 4), (std::vector<uint8_t>{1, 0, 0, 2}));
  EXPECT_EQ(bytes(row + 26 + 4, 4), (std::vector<uint8_t>{255, 0, 0, 3}));
  EXPECT_EQ(record().spots[159].round_flag78, 0);
  EXPECT_EQ(record().spots[3].round_flag79, 0);
  EXPECT_EQ(record().input_enabled, 1);
  EXPECT_EQ(record().pause, 0);
  EXPECT_EQ(record().set_up, 0);
  EXPECT_EQ(bytes(kRecord + 19244, 11),
            (std::vector<uint8_t>{127, 127, 127, 127, 127, 127, 127, 127, 0, 0, 1}));
}

TEST_F(RouletteResultTest, TheSpinCameraPlaysTrack681) {
  constexpr uint32_t kSlots = 0x40010000, kSlot = kSlots + 4144 * 2;
  put_u32(0x839BC490, kSlots);
  put_u32(0x839BC4B8, 2);
  put_u32(kSlot + 3620, 1);
  put_u32(kSlot + 3552, 9);
  put_u32(kSlot + 3696, 0xFFFFFFFF);
  put_u32(kSlot + 3740, 0xFFFFFFFF);
  put_u32(kSlot + 3744, 0xABCD);  // past the six doublewords
  put_u32(0x82E15A30 + 4 * 681, 0x82F00000);
  put_f32(0x823E9434, 0.75f);
  put_u32(kSeatReactions + 12 * 3 + 8, 1);
  put_u32(kDialogueWindow, 2);  // the dialogue window is open
  put_u8(kDialogueActive, 1);
  record().presentation = 3;
  record().prompt_choice = 2;
  set_phase(1);
  step();
  EXPECT_EQ(u32(kSlot + 3548), 681u);
  EXPECT_EQ(u32(kSlot + 3536), 0x82F00000u);
  EXPECT_EQ(u32(kSlot + 3552), 0u);
  EXPECT_FLOAT_EQ(f32(kSlot + 3540), 0.75f);
  EXPECT_FLOAT_EQ(f32(kSlot + 3544), 0.75f);
  EXPECT_EQ(u32(kSlot + 3696), 0u);
  EXPECT_EQ(u32(kSlot + 3700), 1u);
  EXPECT_EQ(u32(kSlot + 3740), 0u);
  EXPECT_EQ(u32(kSlot + 3744), 0xABCDu);
  EXPECT_EQ(record().presentation.get(), 1u);
  EXPECT_EQ(record().mode_changed, 1);
  EXPECT_EQ(record().prompt_choice, 0);
  EXPECT_EQ(static_cast<int32_t>(u32(kSeatReactions + 12 * 3)), -1);
  EXPECT_EQ(u32(kSeatReactions + 12 * 3 + 8), 0u);
  EXPECT_EQ(static_cast<int32_t>(u32(0x82D6E654)), -1);
  // The dialogue closes over eight frames.
  EXPECT_EQ(u32(kDialogueWindow), 4u);
  EXPECT_EQ(u16(kDialogueWindow + 14), 8u);
  EXPECT_EQ(u8(kDialogueActive), 0);
  EXPECT_EQ(phase(), 2);
}

TEST_F(RouletteResultTest, TheWinCountRunsFromStepThreeToStepSix) {
  block().winnings = 4200;
  record().presentation = 3;
  put_u8(kResultRecord + 24, 1);
  put_u8(0x83DC9D51, 1);
  set_phase(7);
  mark_counter_rolls(base);
  step();  // the presentation has not reached step 3 yet
  EXPECT_TRUE(counts_on(base, false).empty());
  put_u8(kResultRecord + 24, 3);
  step();
  // A result of kind 1: 4200 counted on counter 1.
  ASSERT_EQ(counts_on(base, false).size(), 1u);
  EXPECT_EQ(u8(kCounter + 64), 1);
  EXPECT_EQ(counts_on(base, false)[0], 1u);  // counter 1
  EXPECT_EQ(u32(kHudCounters + 32 + 8) - u32(kHudCounters + 32 + 4), 4200u);
  mark_counter_rolls(base);  // no further count follows
  EXPECT_EQ(u8(kResultRecord + 28), 1);
  EXPECT_EQ(record().presentation.get(), 6u);
  EXPECT_EQ(u8(0x83DC9D51), 3);
  // Step 6 before the 30 frames are over changes nothing.
  put_u8(kResultRecord + 24, 6);
  step();
  EXPECT_EQ(phase(), 7);
  put_frame_wait(30);
  step();  // the 30 frames end: the count is shown, the 105-frame wait runs
  EXPECT_EQ(u8(kResultRecord + 27), 1);
  EXPECT_EQ(u8(0x83DC9D50), 1);
  EXPECT_EQ(phase(), 7);
  EXPECT_EQ(u32(kCasinoTableMoney + 44), 1u) << "the next wait has counted its first frame";
  put_frame_wait(104);
  step();
  EXPECT_EQ(phase(), 8);
  EXPECT_EQ(u8(kCasinoTableMoney + 40), 1) << "104 frames of the 105: still running";
  EXPECT_EQ(u32(kCasinoTableMoney + 44), 105u);
  EXPECT_TRUE(counts_on(base, false).empty());
}

TEST_F(RouletteResultTest, StepTwoIsListedWaitedForAndRemoved) {
  for (uint32_t j = 0; j < 8; ++j) put_u8(kStepList + 32 + j, 0xFF);
  ctx.r3 = kRecord;
  sub_8244B138(ctx, base);
  EXPECT_EQ(listed_steps(), (std::vector<uint8_t>{2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Step 2 sits in slot 1 and in slot 4; the last match is the one watched.
  put_u8(kStepList + 33, 2);
  put_u8(kStepList + 36, 2);
  put_u32(kStepList + 4 * 1, 1);
  sub_8244B138(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(listed_steps(), (std::vector<uint8_t>{2, 2, 0xFF, 0xFF, 2, 0xFF, 0xFF, 0xFF}))
      << "nothing removed";
  put_u32(kStepList + 4 * 4, 1);
  sub_8244B138(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(listed_steps(), (std::vector<uint8_t>{2, 0xFF, 0xFF, 2, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "the first 2 removed";
  sub_8244B138(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u8(kRouletteSubStep), 0);
}

}  // namespace
}  // namespace velra::test
