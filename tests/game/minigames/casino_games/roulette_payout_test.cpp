// Payout of a winning roulette spot and the settlement of the computer seats.
#include "minigames/casino_games/roulette_payout.h"

#include "roulette_round_fixture.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

class RoulettePayoutTest : public RouletteRoundTest {
 protected:
  void SetUp() override {
    RouletteRoundTest::SetUp();
    // Seats 0..2 hold girls 5, 6 and 7.
    for (uint8_t k = 0; k < 3; ++k) record().seats[k].girl_code = static_cast<uint8_t>(5 + k);
  }
  void bet(uint32_t spot, std::initializer_list<BetTriple> triples, uint8_t multiplier) {
    RouletteBetSpot& s = record().spots[spot];
    uint8_t k = 0;
    for (const BetTriple& t : triples) s.triples[k++] = t;
    s.triple_count = k;
    s.multiplier = multiplier;
  }
  void pay(uint32_t spot) {
    ctx.r3 = kRecord;
    ctx.r4 = 0xFFFFFF00u | spot;  // only the low byte names the spot
    sub_8244B348(ctx, base);
  }
};

TEST_F(RoulettePayoutTest, TheWinningsGrowByChipsTimesMultiplierTimesChipValue) {
  block().chip_value = 100;
  block().winnings = 500;  // an earlier payout of the same spin
  record().chip_result = -10;
  bet(17, {{3, 10, 10}}, 36);  // ten straight-up chips of the player
  pay(17);
  EXPECT_EQ(block().winnings.get(), 500 + 36000);
  EXPECT_EQ(record().chip_result.get(), -10 + 360);
}

TEST_F(RoulettePayoutTest, EachTriplePaysItsOwnBettor) {
  block().chip_value = 50;
  // A dozen bet: the player twice, seats 1 and 0, and the player's girl code
  // also held by seat 2 (the player is paid, not the seat).
  record().seats[2].girl_code = 3;
  record().seats[1].round_result = 4;
  bet(150, {{3, 2, 2}, {6, 7, 7}, {5, 1, 1}, {3, 5, 5}}, 3);
  pay(150);
  EXPECT_EQ(block().winnings.get(), (2 + 5) * 3 * 50);
  EXPECT_EQ(record().chip_result.get(), 21);
  EXPECT_EQ(record().seats[0].round_result.get(), 3);
  EXPECT_EQ(record().seats[1].round_result.get(), 4 + 21);
  EXPECT_EQ(record().seats[2].round_result.get(), 0);
}

TEST_F(RoulettePayoutTest, SeatOnlySpotsAndEmptySpotsLeaveTheWinnings) {
  block().chip_value = 100;
  bet(40, {{7, 4, 4}}, 18);
  bet(41, {{3, 9, 9}}, 18);
  record().spots[41].triple_count = 0;
  pay(40);
  pay(41);
  EXPECT_EQ(block().winnings.get(), 0);
  EXPECT_EQ(record().chip_result.get(), 0);
  EXPECT_EQ(record().seats[2].round_result.get(), 72);
}

TEST_F(RoulettePayoutTest, TheTripleCountNeverReachesPastTheSpot) {
  block().chip_value = 1;
  RouletteBetSpot& s = record().spots[20];
  for (BetTriple& t : s.triples) t = {3, 1, 1};
  s.triple_count = 200;
  s.multiplier = 2;
  // The bytes after the triples, read as triples, would pay the player again.
  record().spots[21].triples[0] = {3, 50, 50};
  pay(20);
  EXPECT_EQ(block().winnings.get(), 25 * 2);
}

TEST_F(RoulettePayoutTest, TheSettlementTurnsPaymentsIntoNetResults) {
  struct Case {
    int16_t paid, stake;
    int32_t balance;
    int16_t gross, net;
    int32_t balance_after;
  };
  const Case cases[] = {
      {36, 20, 100, 36, 16, 116},               // staked 20, paid 36
      {0, 0, 55, 0, 0, 55},                     // did not bet
      {0, 30, 10, 0, -30, -20},                 // lost the stake
      {-30000, 5000, 7, -30000, 30536, 30543},  // the net wraps in 16 bits
  };
  for (const Case& c : cases) {
    RouletteSeat& seat = record().seats[1];
    seat.round_result = c.paid;
    seat.round_stake = c.stake;
    seat.balance = c.balance;
    seat.seat_empty = 1;  // settled whether or not a girl sits there
    settle_roulette_seats(base, kRecord);
    EXPECT_EQ(seat.round_payout.get(), c.gross) << c.paid << " " << c.stake;
    EXPECT_EQ(seat.round_result.get(), c.net) << c.paid << " " << c.stake;
    EXPECT_EQ(seat.balance.get(), c.balance_after) << c.paid << " " << c.stake;
  }
}

}  // namespace
}  // namespace velra::test
