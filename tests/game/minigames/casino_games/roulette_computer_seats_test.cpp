// The roulette's computer seats: the weighted pick, the strategy choice, the
// betting step over a plan, the stacking chance and the seat reset.
#include <cstring>
#include <set>

#include "roulette_seats_fixture.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

class RouletteComputerTest : public RouletteSeatsTest {
 protected:
  uint32_t pick(uint32_t row, int32_t n) {
    ctx.r4 = row;
    ctx.r5 = guest::sign_extend(n);
    sub_8244DFC0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void choose(uint32_t k) {
    ctx.r3 = kRecord;
    ctx.r4 = k;
    sub_8244D240(ctx, base);
  }
  void step(uint32_t k) {
    ctx.r3 = kRecord;
    ctx.r4 = k;
    sub_8244D3C0(ctx, base);
  }
  uint32_t stacks(uint32_t s, uint32_t g) {
    ctx.r3 = spot_address(kRecord, s);
    ctx.r4 = g;
    sub_8244D7F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Girl 2 in seat 0 at participant place 1, with a plan that builds
  // nothing new (strategy 5).
  void girl_two_seated() {
    participants({8, 2, 9, 9});
    occupy(0, 2);
    seat(0).strategy = 5;
    for (uint32_t j = 0; j < 4; ++j) reaction(j) = {-1, 0, 0};
  }
};

TEST_F(RouletteComputerTest, WeightedPickGivesTheFirstNonZeroWeightTheDrawZero) {
  put_bytes(kRows, {0, 5, 0, 3});
  std::set<uint32_t> residues;
  for (int i = 0; i < 64; ++i) {
    const uint32_t r = next_raw() % 8;
    residues.insert(r);
    EXPECT_EQ(pick(kRows, 4), r <= 5 ? 1u : 3u) << "draw " << r;
  }
  EXPECT_EQ(residues.size(), 8u);
  // A single weight always wins; weights adding up to 0 give 0 and take no
  // draw; a negative count sums nothing.
  put_bytes(kRows + 16, {0, 0, 7, 0, 0});
  for (int i = 0; i < 4; ++i) {
    next_raw();
    EXPECT_EQ(pick(kRows + 16, 5), 2u);
  }
  put_bytes(kRows + 32, {0, 0, 0});
  ctx.r3 = 99;
  EXPECT_EQ(pick(kRows + 32, 3), 0u);
  EXPECT_EQ(pick(kRows, -1), 0u);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteComputerTest, StrategyChoiceSetsTheParameterOfEachStrategy) {
  struct Case {
    uint8_t strategy;
    uint32_t modulus;  // of the parameter draw, 0 for none
  } cases[] = {{0, 2}, {1, 3}, {2, 3}, {4, 0}};
  for (const Case& c : cases) {
    uint8_t row[5] = {};
    row[c.strategy] = 9;
    weights(kStrategyWeights, 4, {row[0], row[1], row[2], row[3], row[4]});
    occupy(1, 4);
    seat(1).strategy_param = 77;
    next_raw();  // the strategy pick
    const uint32_t param = c.modulus ? (next_raw() & 0x7FFFFFFF) % c.modulus : 77;
    choose(1);
    EXPECT_EQ(seat(1).strategy, c.strategy);
    EXPECT_EQ(seat(1).strategy_param, param) << int(c.strategy);
    EXPECT_TRUE(in_step()) << int(c.strategy);
  }
  // An empty seat is left alone and draws nothing.
  seat(2).girl_code = 4;
  seat(2).strategy = 9;
  choose(2);
  EXPECT_EQ(seat(2).strategy, 9);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteComputerTest, FollowStrategyTakesTheBestOtherBalanceAboveTheFloor) {
  weights(kStrategyWeights, 4, {0, 0, 0, 1, 0});
  struct Case {
    bool occupied0, occupied2;
    int32_t balance0, balance2;
    uint8_t strategy, followed;
  } cases[] = {
      {true, true, -1500, -1500, 4, 254},  // nobody above the floor: free choice
      {false, false, 0, 0, 4, 254},        // nobody seated
      {true, true, 300, 300, 3, 0},        // equal balances: the lower seat
      {true, true, -1499, -1600, 3, 0},
      {false, true, 900, -1499, 3, 2},  // an empty seat is passed over
      {true, true, 100, 101, 3, 2},
  };
  for (const Case& c : cases) {
    occupy(1, 4);
    seat(0).seat_empty = c.occupied0 ? 0 : 1;
    seat(2).seat_empty = c.occupied2 ? 0 : 1;
    seat(0).balance = c.balance0;
    seat(2).balance = c.balance2;
    seat(1).balance = 5000;  // the seat itself is never followed
    choose(1);
    EXPECT_EQ(seat(1).strategy, c.strategy) << c.balance0 << " " << c.balance2;
    EXPECT_EQ(seat(1).strategy_param, c.followed) << c.balance0 << " " << c.balance2;
  }
}

TEST_F(RouletteComputerTest, TurnHandsEachEntryToTheChipPlacingAndEndsAtTheMarker) {
  girl_two_seated();
  seat(0).act_frame = 7;
  seat(0).cycle_counter = 7;
  plan(0, {{40, 6, 2}, {41, 3, 1}, {254, 254, 254}});
  spot(40).growth_frames = 9;
  spot(40).chips_added = 5;
  spot(40).triples[0] = {7, 9, 9};  // stale bytes of an earlier round
  spot(41).spot_state = kSpotClosed;

  step(0);  // the turn starts; both chance tests concern the empty spot 40
  EXPECT_EQ(seat(0).acting, 1);
  EXPECT_EQ(reaction(1).event.get(), kReactionBetting);
  EXPECT_EQ(seat(0).current_spot, 40);
  EXPECT_EQ(seat(0).target_chips, 6);
  EXPECT_EQ(seat(0).chips_per_frame, 2);
  EXPECT_EQ(seat(0).placing, 1);
  EXPECT_EQ(spot(40).spot_state.get(), uint32_t{kSpotComputerChip});
  EXPECT_EQ(spot(40).growth_frames, 0);
  // Girl 2's fresh triple opens on spot 40 (a second opening would stack
  // another one of hers on it).
  EXPECT_EQ(spot(40).triple_count, 1);
  EXPECT_EQ(spot(40).edited_triple, 0);
  EXPECT_EQ(spot(40).triples[0].bettor, 2);
  EXPECT_EQ(spot(40).triples[0].chips, 0);
  EXPECT_EQ(spot(40).triples[0].shown, 0);
  EXPECT_EQ(spot(40).chips_added, 0);
  EXPECT_EQ(spot(41).triple_count, 0);
  EXPECT_EQ(seat(0).cycle_counter.get(), 7);  // no count while acting

  step(0);  // the bet still grows
  EXPECT_EQ(spot(40).triple_count, 1);
  // The growth ends the bet as the chip placing does.
  seat(0).placing = 0;
  seat(0).plan_index = 1;
  spot(40).spot_state = kSpotIdle;
  step(0);  // spot 41 is closed: dropped
  EXPECT_EQ(seat(0).plan_index, 2);
  EXPECT_EQ(seat(0).current_spot, 41);
  step(0);  // the marker ends the turn, and the counter runs on at once
  EXPECT_EQ(seat(0).acting, 0);
  EXPECT_EQ(seat(0).plan_index, 0);
  EXPECT_EQ(seat(0).cycle_counter.get(), 8);
  EXPECT_EQ(spot(40).triple_count, 1);
  EXPECT_EQ(spot(41).triple_count, 0);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteComputerTest, EntryIsPlacedDroppedOrRetriedBySpotAndChance) {
  weights(kStackingPercents, 2, {0, 0, 0, 0, 0, 100, 0, 0, 0});  // stacks on girl 5 only
  struct Case {
    uint32_t state;
    int top;  // girl on top of the spot, -1 for no chips
    bool placed;
    uint8_t index_after;
  } cases[] = {
      {kSpotIdle, -1, true, 0},          {kSpotOpen, -1, true, 0},   {kSpotClosed, -1, false, 1},
      {kSpotComputerChip, -1, false, 0}, {2, -1, false, 0},          {kSpotIdle, 7, false, 1},
      {kSpotIdle, 5, true, 0},           {kSpotClosed, 5, false, 1},
  };
  for (const Case& c : cases) {
    girl_two_seated();
    seat(0).acting = 1;
    seat(0).act_frame = 50;
    seat(0).plan_index = 0;
    seat(0).placing = 0;
    plan(0, {{60, 4, 1}, {254, 254, 254}});
    spot(60) = {};
    spot(60).spot_state = c.state;
    if (c.top >= 0) {
      chips_on(60, 3, 2);
      chips_on(60, static_cast<uint8_t>(c.top), 2);
      if (c.top == 5) next_raw();  // the chance draw; 0 percent draws nothing
    }
    const uint8_t triples = spot(60).triple_count;
    step(0);
    // A placed entry opens girl 2's triple on top of the spot.
    EXPECT_EQ(spot(60).triple_count, triples + (c.placed ? 1 : 0)) << c.state << " " << c.top;
    if (c.placed) {
      EXPECT_EQ(spot(60).edited_triple, triples) << c.state << " " << c.top;
      EXPECT_EQ(spot(60).triples[triples].bettor, 2) << c.state << " " << c.top;
    }
    EXPECT_EQ(seat(0).plan_index, c.index_after) << c.state << " " << c.top;
    EXPECT_EQ(seat(0).acting, 1);
    EXPECT_TRUE(in_step()) << c.state << " " << c.top;
  }
  // A plan entry on a spot past the table is dropped.
  girl_two_seated();
  seat(0).acting = 1;
  seat(0).plan_index = 0;
  plan(0, {{200, 4, 1}, {254, 254, 254}});
  step(0);
  EXPECT_EQ(seat(0).plan_index, 1);
}

TEST_F(RouletteComputerTest, StackingChanceDrawsAgainstThePercentageOfTheTopBettor) {
  weights(kStackingPercents, 2, {0, 37, 100, 0});
  chips_on(12, 3, 1);  // percentage 0: refused without a draw
  EXPECT_EQ(stacks(12, 2), 0u);
  EXPECT_TRUE(in_step());
  chips_on(12, 1, 1);  // girl 1 is now on top: 37 percent
  for (int i = 0; i < 20; ++i) EXPECT_EQ(stacks(12, 2), next_raw() % 100 < 37 ? 1u : 0u);
  chips_on(12, 2, 1);  // 100: every draw accepts
  for (int i = 0; i < 5; ++i) {
    next_raw();
    EXPECT_EQ(stacks(12, 2), 1u);
  }
  // A top triple past the spot's triples refuses.
  spot(12).edited_triple = 30;
  EXPECT_EQ(stacks(12, 2), 0u);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteComputerTest, NewCycleDrawsTheActFrameAndKeepsTheOldFirstEntry) {
  girl_two_seated();
  seat(0).cycle_running = 0;
  seat(0).acting = 1;
  seat(0).cycle_counter = 0;
  plan(0, {{33, 5, 2}, {254, 254, 254}});
  const uint16_t act = static_cast<uint16_t>(next_raw() % 200);
  step(0);
  EXPECT_EQ(seat(0).act_frame.get(), act);
  EXPECT_EQ(record().previous_first[0].spot, 33);
  EXPECT_EQ(record().previous_first[0].amount, 5);
  EXPECT_EQ(record().previous_first[0].step, 2);
  EXPECT_EQ(seat(0).cycle_running, 1);
  EXPECT_EQ(seat(0).acting, act == 0 ? 1 : 0);

  // An end marker as entry 0: the turn begins and ends on one frame with no
  // reaction 3; reaction 2 comes once the counter is more than 30 past the
  // act frame, and only while nothing is pending.
  girl_two_seated();
  plan(0, {{254, 254, 254}});
  seat(0).act_frame = 10;
  seat(0).cycle_counter = 10;
  step(0);
  EXPECT_EQ(seat(0).acting, 0);
  EXPECT_EQ(reaction(1).event.get(), -1);
  for (uint16_t c = 11; c < 40; ++c) step(0);
  EXPECT_EQ(seat(0).cycle_counter.get(), 40);
  EXPECT_EQ(reaction(1).event.get(), -1);
  reaction(1).pending = 1;
  step(0);
  EXPECT_EQ(reaction(1).event.get(), -1);
  reaction(1).pending = 0;
  step(0);
  EXPECT_EQ(reaction(1).event.get(), kReactionTurnOver);
  EXPECT_EQ(seat(0).cycle_counter.get(), 42);

  // The counter wraps at the period and the next step starts a new cycle.
  params(2).period = 43;
  step(0);
  EXPECT_EQ(seat(0).cycle_counter.get(), 0);
  EXPECT_EQ(seat(0).cycle_running, 0);
}

TEST_F(RouletteComputerTest, GirlMissingFromTheListQueuesNothing) {
  girl_two_seated();
  participants({8, 9, 9, 9});
  put_bytes(kRouletteInputFlags, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::vector<uint8_t> before(base + kSeatReactions, base + kSeatReactions + 60);
  seat(0).act_frame = 3;
  seat(0).cycle_counter = 3;
  plan(0, {{40, 1, 1}, {254, 254, 254}});
  step(0);  // would queue reaction 3
  EXPECT_EQ(seat(0).placing, 1);
  seat(0).placing = 0;
  seat(0).plan_index = 1;
  seat(0).act_frame = 0;
  seat(0).cycle_counter = 50;
  step(0);  // would queue reaction 2
  EXPECT_EQ(seat(0).acting, 0);
  EXPECT_EQ(std::vector<uint8_t>(base + kSeatReactions, base + kSeatReactions + 60), before);
}

TEST_F(RouletteComputerTest, PeriodZeroKeepsTheCycleAtFrameZero) {
  girl_two_seated();
  params(2).period = 0;
  seat(0).cycle_running = 0;
  plan(0, {{254, 254, 254}});
  for (int i = 0; i < 3; ++i) {
    step(0);
    EXPECT_EQ(seat(0).act_frame.get(), 0);
    EXPECT_EQ(seat(0).cycle_counter.get(), 0);
    EXPECT_EQ(seat(0).cycle_running, 0);
  }
}

TEST_F(RouletteComputerTest, ResetEmptiesTheSeatsAndKeepsTheStrategyBytes) {
  for (uint32_t k = 0; k < 3; ++k) std::memset(&seat(k), 0xAA, sizeof(RouletteSeat));
  ctx.r3 = kRecord;
  sub_8244CA20(ctx, base);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t at = roulette_seat_address(kRecord, k);
    const std::vector<uint8_t> want = {
        0,   0,   0, 0, 0,   0, 0,    0,    0, 0, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0,
        255, 254, 1, 0, 255, 0, 0xAA, 0xAA, 1, 1, 1,    1,    1, 1, 0, 0, 0, 127, 0, 0, 0, 0xAA};
    EXPECT_EQ(std::vector<uint8_t>(base + at, base + at + 44), want) << k;
  }
}

}  // namespace
}  // namespace velra::test
