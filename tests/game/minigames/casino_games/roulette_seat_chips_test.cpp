// The computer seats' chips on the roulette table: a bet growing to its
// target, a bet on a full spot, and the stakes counted from the triples.
#include <vector>

#include "minigames/casino_games/roulette_betting.h"
#include "roulette_betting_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

class RouletteSeatChipsTest : public RouletteBettingFixture {
 protected:
  void grow() {
    ctx.r3 = kRecord;
    sub_8244A968(ctx, base);
  }
  void stakes() {
    ctx.r3 = kRecord;
    sub_8244AA98(ctx, base);
  }
  // Seat k starts a bet on spot s: a fresh triple of her girl on top.
  void start_bet(uint32_t k, uint8_t girl, uint8_t s, uint8_t target, uint8_t per_frame) {
    seat(k).girl_code = girl;
    seat(k).current_spot = s;
    seat(k).target_chips = target;
    seat(k).chips_per_frame = per_frame;
    seat(k).placing = 1;
    seat(k).plan_index = 2;
    auto& e = spot(s);
    e.triples[e.triple_count] = {girl, 0, 0};
    e.edited_triple = e.triple_count;
    e.triple_count = e.triple_count + 1;
    e.growth_frames = 0;
    e.spot_state = cg::kSpotComputerChip;
  }
};

TEST_F(RouletteSeatChipsTest, BetGrowsByItsRateAndEndsOnItsTarget) {
  for (uint32_t k = 0; k < 3; ++k) seat(k).seat_empty = 1;
  seat(1).seat_empty = 0;
  place(20, {{player_girl, 4}});
  start_bet(1, 7, 20, 10, 3);
  const uint8_t counts[] = {3, 6, 9, 10};
  for (uint8_t c : counts) {
    SCOPED_TRACE(int{c});
    grow();
    EXPECT_EQ(spot(20).triples[1].chips, c);
    EXPECT_EQ(spot(20).total_chips, 4 + c);
  }
  EXPECT_EQ(spot(20).triples[0].chips, 4);
  EXPECT_EQ(seat(1).placing, 0);
  EXPECT_EQ(seat(1).plan_index, 3);
  EXPECT_EQ(spot(20).spot_state.get(), cg::kSpotIdle);
  EXPECT_EQ(spot(20).chips_added, 0);
  EXPECT_EQ(spot(20).growth_frames, 0);
  grow();  // nothing more once the bet is placed
  EXPECT_EQ(spot(20).triples[1].chips, 10);
}

TEST_F(RouletteSeatChipsTest, SeatsThatAreEmptyOrNotPlacingDoNotGrow) {
  start_bet(0, 7, 20, 10, 3);
  seat(0).seat_empty = 1;
  start_bet(2, 8, 21, 10, 3);
  seat(2).placing = 2;
  grow();
  EXPECT_EQ(spot(20).triples[0].chips, 0);
  EXPECT_EQ(spot(21).triples[0].chips, 0);
}

TEST_F(RouletteSeatChipsTest, BetOnAFullSpotEndsAtOnceAndIsCutToOneHundred) {
  place(9, {{player_girl, 97}});
  start_bet(0, 7, 9, 10, 3);
  spot(9).triples[1].chips = 3;  // one frame grown already
  spot(9).growth_frames = 1;
  spot(9).chips_added = 3;
  spot(9).total_chips = 100;
  grow();
  EXPECT_EQ(seat(0).placing, 0);
  EXPECT_EQ(spot(9).triples[0].chips, 97);
  EXPECT_EQ(spot(9).triples[1].chips, 3);  // the target 10 less the excess
  EXPECT_EQ(spot(9).total_chips, 100);
  EXPECT_EQ(spot(9).spot_state.get(), cg::kSpotClosed);
}

TEST_F(RouletteSeatChipsTest, BetWithoutItsOwnTripleOnTopEndsWithoutTouchingOthers) {
  // A spot that had no room for the seat's triple: the top is the player's.
  place(9, {{player_girl, 5}});
  seat(0).girl_code = 7;
  seat(0).current_spot = 9;
  seat(0).target_chips = 10;
  seat(0).chips_per_frame = 3;
  seat(0).placing = 1;
  spot(9).spot_state = cg::kSpotComputerChip;
  grow();
  EXPECT_EQ(spot(9).triples[0].chips, 5);
  EXPECT_EQ(seat(0).placing, 0);
  EXPECT_EQ(seat(0).plan_index, 1);
  EXPECT_EQ(spot(9).spot_state.get(), cg::kSpotIdle);
}

TEST_F(RouletteSeatChipsTest, StakesSumEverySeatsTriplesOnAllSpots) {
  seat(0).girl_code = 6;
  seat(1).girl_code = 7;
  seat(2).girl_code = 8;
  seat(2).seat_empty = 1;  // keeps its stake and still counts its girl's chips
  seat(0).round_stake = 50;
  seat(1).round_stake = 50;
  seat(2).round_stake = 11;
  place(1, {{6, 4}, {player_girl, 9}, {7, 2}});
  place(2, {{6, 5}, {6, 1}});
  place(3, {{5, 8}, {8, 3}});        // girl 5 sits nowhere
  spot(4).triples[0] = {6, 40, 40};  // no triple in use on spot 4
  stakes();
  EXPECT_EQ(seat(0).round_stake.get(), 10);
  EXPECT_EQ(seat(1).round_stake.get(), 2);
  EXPECT_EQ(seat(2).round_stake.get(), 14);
}

TEST_F(RouletteSeatChipsTest, StakeOfAGirlInTwoSeatsGoesToTheFirst) {
  seat(0).girl_code = 1;
  seat(1).girl_code = 6;
  seat(2).girl_code = 6;
  place(1, {{6, 4}});
  stakes();
  EXPECT_EQ(seat(1).round_stake.get(), 4);
  EXPECT_EQ(seat(2).round_stake.get(), 0);
}

}  // namespace
}  // namespace velra::test
