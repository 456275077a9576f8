// Bet plans of the roulette's computer girls: the builders by strategy, the
// chip patterns over the number grid, the outside choices and the player's
// five biggest bets.
#include <array>
#include <ostream>
#include <utility>

#include "roulette_seats_fixture.h"

namespace velra::game::casino_games {
// Checks the plan builders by predicting their random picks: a test takes its draws from
// next_raw() in the order the builder will, works out the expected entries, runs the builder and
// compares the seat's plan with them. The fixture seats one girl and leaves a single pattern
// possible, so the draws decide only numbers, rows and choices. Plan slots are filled with a
// marker beforehand, which shows what a builder left unwritten. in_step() then ties the number of
// draws to the expected one, so a missing or extra next_raw() fails a test as well.
static bool operator==(const PlanEntry& a, const PlanEntry& b) {
  return a.spot == b.spot && a.amount == b.amount && a.step == b.step;
}
// The casts to int print the fields as numbers; a uint8_t would be streamed as a character.
static std::ostream& operator<<(std::ostream& os, const PlanEntry& e) {
  return os << "{" << int(e.spot) << ", " << int(e.amount) << ", " << int(e.step) << "}";
}
}  // namespace velra::game::casino_games

namespace velra::test {
namespace {

using namespace game::casino_games;

constexpr uint32_t kPatterns = 0x8228A368;
constexpr uint32_t kTables = 0x82F90000;  // strategy word tables of the tests
// Filler written to the plan slots before a build. A slot that still equals it was not touched.
constexpr PlanEntry kOld = {0x11, 0x11, 0x11};
// The entry expected right behind the last bet of a finished plan.
constexpr PlanEntry kEnd = {254, 254, 254};

// The ascending order matters: a draw d is expected to give kBlack[d % 18], so d = 20 gives the
// third entry, 6.
constexpr std::array<uint8_t, 18> kBlack = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                            20, 22, 24, 26, 28, 29, 31, 33, 35};

// The pocket spot of number n in the tests' grid: numbers 1..36 in columns
// 3..5 of rows 0..11 (3 at spot 5, the last column), 0 at 75, 37 at 76.
uint8_t pocket(uint32_t n) {
  if (n == 0) return 75;
  if (n == 37) return 76;
  // Rows are six spots wide with three numbers each: 17 gives row 16 / 3 = 5 and column 3 + 16 % 3
  // = 4, so spot 34.
  return static_cast<uint8_t>(6 * ((n - 1) / 3) + 3 + (n - 1) % 3);
}

class RouletteBetPlansTest : public RouletteSeatsTest {
 protected:
  static constexpr uint32_t kSeat = 1;
  static constexpr uint8_t kGirl = 3;

  void SetUp() override {
    RouletteSeatsTest::SetUp();
    occupy(kSeat, kGirl);
    // Four different chip counts, so that the amount of an entry tells which kind of bet produced
    // it.
    params(kGirl).category_chips = 11;
    params(kGirl).pattern_first_chips = 12;
    params(kGirl).pattern_chips = 13;
    params(kGirl).outside_chips = 14;
    CategoryList& row = record().categories[0];
    // Positions 0..35 hold the numbers 1..36 and the last two hold 0 and 37, so a pick below count
    // - 2 can give neither of those.
    for (uint32_t q = 0; q < 38; ++q) row.spots[q] = pocket(q == 36 ? 0 : q == 37 ? 37 : q + 1);
    row.count = 38;
    // Pattern 0: the number, the spot to its right, the spot above.
    put_bytes(kPatterns, {1, 3, 0, 2, 2, 0, 4, 1, 0, 0});
    // Only pattern 0 has a weight, so the pattern draw is still used up but its value does not
    // matter.
    weights(kPatternWeights, kGirl, {1, 0, 0, 0, 0, 0, 0, 0});
    for (auto& e : record().plans[kSeat]) e = kOld;
  }
  // Calls a builder with the record in r3, the seat in r4 and its argument in r5. The sign
  // extension keeps -1, which asks for a random pick, negative in the 64-bit register.
  void build(void (*builder)(PPCContext&, uint8_t*), int32_t r5 = 0) {
    ctx.r3 = kRecord;
    ctx.r4 = kSeat;
    ctx.r5 = guest::sign_extend(r5);
    builder(ctx, base);
  }
  // Takes no strategy argument: the routine goes by the seat's strategy and strategy_param, which
  // must be set before the call.
  void by_strategy() {
    ctx.r3 = kRecord;
    ctx.r4 = kSeat;
    sub_8244D888(ctx, base);
  }
  std::vector<PlanEntry> plan_of(uint32_t n) {
    return {record().plans[kSeat], record().plans[kSeat] + n};
  }
  // The plan of pattern 0 around pocket spot b.
  static std::vector<PlanEntry> around(uint8_t b) {
    // An entry off the grid is skipped in place and the rest do not close up: spot 5 gives {5, 12,
    // 3}, two untouched slots and the end mark in slot 3, while spot 34 also bets on 35 and 28.
    return {{b, 12, 3},
            b % 6 == 5 ? kOld : PlanEntry{static_cast<uint8_t>(b + 1), 13, 2},
            b < 6 ? kOld : PlanEntry{static_cast<uint8_t>(b - 6), 13, 1},
            kEnd,
            kOld};
  }
  // Points the strategy's table word at its own 64-byte slot, then fills in the girl's weights
  // there.
  void strategy_row(uint32_t word, uint32_t s, std::initializer_list<uint8_t> w) {
    put_u32(word, kTables + 64 * s);
    weights(kTables + 64 * s, kGirl, w);
  }
};

TEST_F(RouletteBetPlansTest, ColourColumnAndDozenStrategiesBetTheirNumbersOrSpot) {
  struct Case {
    // choice is the weight index that is forced: 0 bets on a number drawn from the group, 1 on the
    // group's outside spot.
    uint8_t strategy, param, choice;
    uint32_t (*number)(uint32_t draw);
    uint8_t spot;  // of the outside bet
  } cases[] = {
      {0, 1, 0, [](uint32_t d) -> uint32_t { return kBlack[d % 18]; }, 0},
      {1, 2, 0, [](uint32_t d) -> uint32_t { return 3 * (d % 12) + 3; }, 0},
      {2, 0, 0, [](uint32_t d) -> uint32_t { return d % 12 + 1; }, 0},
      {2, 2, 0, [](uint32_t d) -> uint32_t { return 24 + d % 12 + 1; }, 0},
      {0, 1, 1, nullptr, 154},
      {1, 2, 1, nullptr, 148},
      {2, 0, 1, nullptr, 143},
  };
  const uint32_t words[] = {kColourTableWord, kColumnTableWord, kDozenTableWord};
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      // The weight not chosen is 0, so the choice is certain but still costs a draw.
      for (uint32_t s = 0; s < 3; ++s) strategy_row(words[s], s, {c.choice == 0, c.choice == 1});
      for (auto& e : record().plans[kSeat]) e = kOld;
      seat(kSeat).strategy = c.strategy;
      seat(kSeat).strategy_param = c.param;
      next_raw();  // the choice
      std::vector<PlanEntry> want;
      if (c.number) {
        // The number is drawn before the pattern here. For the third column a draw of 20 gives 3 *
        // (20 % 12) + 3 = 27, which is spot 53 in the last column, so the plan has no right
        // neighbour.
        const uint32_t n = c.number(next_raw());
        next_raw();  // the pattern
        want = around(pocket(n));
      } else {
        // An outside bet needs no draw beyond the choice. The trailing kOld shows that nothing is
        // written behind the end mark.
        want = {{c.spot, 14, 4}, kEnd, kOld};
      }
      by_strategy();
      EXPECT_EQ(plan_of(static_cast<uint32_t>(want.size())), want)
          << int(c.strategy) << int(c.param);
      EXPECT_TRUE(in_step());
    }
  }
}

TEST_F(RouletteBetPlansTest, PatternAroundANumberKeepsEntriesOffTheGrid) {
  struct Case {
    int32_t number;
    uint8_t base;
  } cases[] = {{3, 5}, {1, 3}, {0, 75}, {37, 76}, {36, pocket(36)}, {20, pocket(20)}};
  for (const Case& c : cases) {
    for (auto& e : record().plans[kSeat]) e = kOld;
    // A given number still costs one draw, for the pattern.
    next_raw();
    build(sub_8244E2D0, c.number);
    EXPECT_EQ(plan_of(5), around(c.base)) << c.number;
    EXPECT_EQ(seat(kSeat).last_pick, 0);
  }
  // A random number 1..36: a row-0 position below count - 2.
  for (int i = 0; i < 10; ++i) {
    next_raw();
    // With -1 the second draw picks the position: 38 spots less the last two leave 36.
    const uint32_t q = next_raw() % 36;
    build(sub_8244E2D0, -1);
    EXPECT_EQ(plan_of(1)[0].spot, pocket(q + 1));
  }
  EXPECT_TRUE(in_step());
  // A number that is no pocket and a row 0 of two spots build nothing.
  for (auto& e : record().plans[kSeat]) e = kOld;
  build(sub_8244E2D0, 38);
  // count - 2 is now 0, which leaves no position to pick from.
  record().categories[0].count = 2;
  build(sub_8244E2D0, -1);
  EXPECT_EQ(plan_of(4), (std::vector<PlanEntry>{kOld, kOld, kOld, kOld}));
}

TEST_F(RouletteBetPlansTest, GridNeighboursStayOnTheGrid) {
  // Kinds 0 to 8 are the spot itself, right, left, up, up-right, up-left, down, down-right and
  // down-left, as offsets 0, +1, -1, -6, -5, -7, +6, +7 and +5. Left has no edge check in these
  // cases: spot 0 gives 255 and still counts as found. Downward, 132 is accepted and 133 refused.
  struct Case {
    uint32_t spot, kind;
    int neighbour;  // -1 none
  } cases[] = {
      {10, 0, 10}, {10, 1, 11},  {11, 1, -1},   {0, 2, 255},  {10, 2, 9},
      {10, 3, 4},  {5, 3, -1},   {10, 4, 5},    {11, 4, -1},  {4, 4, -1},
      {13, 5, 6},  {5, 5, -1},   {132, 6, 138}, {133, 6, -1}, {10, 7, 17},
      {17, 7, -1}, {133, 7, -1}, {10, 8, 15},   {133, 8, -1}, {10, 9, -1},
  };
  const uint32_t out = kRows + 0x400;
  for (const Case& c : cases) {
    // A mark that must survive when there is no neighbour: the routine then returns 0 and leaves
    // the byte alone.
    put_u8(out, 0xEE);
    // r3 carries the output address in and the result out, so it has to be set again for each
    // case.
    ctx.r3 = out;
    ctx.r4 = c.spot;
    ctx.r5 = c.kind;
    sub_8244E678(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.neighbour >= 0 ? 1u : 0u) << c.spot << " " << c.kind;
    EXPECT_EQ(u8(out), c.neighbour >= 0 ? c.neighbour : 0xEE) << c.spot << " " << c.kind;
  }
}

TEST_F(RouletteBetPlansTest, FollowCopiesTheFirstBetOfTheFollowedSeat) {
  // Only row 2 has a weight, so a category pick must leave 2 in last_pick.
  weights(kCategoryWeights, kGirl, {0, 0, 5, 0, 0, 0, 0});
  struct Case {
    uint8_t followed_spot;
    std::vector<PlanEntry> want;
    bool pattern;
  } cases[] = {
      {75, around(75), true},  // the pocket of 0
      {pocket(17), around(pocket(17)), true},
      {8, {{8, 11, 4}, kEnd, kOld}, false},  // a split: a category bet on it
      {150, {{150, 14, 4}, kEnd, kOld}, false},
      {254, {kOld, kOld}, false},  // nothing to follow
  };
  for (const Case& c : cases) {
    for (auto& e : record().plans[kSeat]) e = kOld;
    seat(kSeat).strategy_param = 2;
    // The followed bet's 40 chips do not reach the plan; only its spot is taken, with the girl's
    // own chip counts.
    record().previous_first[2] = {c.followed_spot, 40, 40};
    seat(kSeat).last_pick = 0;
    if (c.followed_spot == 8) next_raw();  // the category pick
    if (c.pattern) next_raw();
    build(sub_8244DCE8);
    EXPECT_EQ(plan_of(static_cast<uint32_t>(c.want.size())), c.want) << int(c.followed_spot);
    EXPECT_EQ(seat(kSeat).last_pick, c.followed_spot == 8 ? 2 : 0);
    EXPECT_TRUE(in_step());
  }
  // Seat number 3 copies one of the player's five biggest bets.
  for (uint32_t i = 0; i < 5; ++i) record().biggest_bets[i][1] = static_cast<uint8_t>(143 + i);
  seat(kSeat).strategy_param = 3;
  for (int i = 0; i < 6; ++i) {
    // One draw picks among the five bets, whose second byte is the spot. These are outside spots,
    // so no pattern draw follows.
    const uint8_t s = static_cast<uint8_t>(143 + next_raw() % 5);
    build(sub_8244DCE8);
    EXPECT_EQ(plan_of(1)[0], (PlanEntry{s, 14, 4}));
  }
  // A seat number past the four builds nothing.
  for (auto& e : record().plans[kSeat]) e = kOld;
  seat(kSeat).strategy_param = 254;
  build(sub_8244DCE8);
  EXPECT_EQ(plan_of(1)[0], kOld);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteBetPlansTest, LastResultIsTheNewestHistoryEntry) {
  // Leaves only the second inside choice possible, the one that plays the last result.
  weights(kInsideWeights, kGirl, {0, 1, 0, 0, 0});
  for (uint8_t i = 0; i < 20; ++i) record().history[i] = static_cast<uint8_t>(10 + i);
  // The newest entry is at min(spins, 20) - 1: 3 spins read history[2] = 12, and 25 spins read
  // history[19] = 29. Counters from 0x8000 up give no plan, as negative 16-bit values would.
  struct Case {
    uint16_t spins;
    int number;  // -1: no plan
  } cases[] = {{0, -1}, {1, 10}, {3, 12}, {19, 28}, {20, 29}, {25, 29}, {0x8000, -1}, {0xFFFF, -1}};
  for (const Case& c : cases) {
    for (auto& e : record().plans[kSeat]) e = kOld;
    record().spin_counter = c.spins;
    next_raw();
    // The first draw is made even when there is no result; the pattern draw comes only with a
    // number.
    if (c.number >= 0) next_raw();
    build(sub_8244E070);
    EXPECT_EQ(plan_of(1)[0].spot, c.number >= 0 ? pocket(c.number) : 0x11) << c.spins;
    EXPECT_TRUE(in_step()) << c.spins;
  }
  record().spin_counter = 5;
  record().history[4] = 255;  // no result there yet
  next_raw();
  build(sub_8244E070);
  EXPECT_EQ(plan_of(1)[0], kOld);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteBetPlansTest, FavouritesAreTheirOwnWeights) {
  params(kGirl).favourites[0] = 0;
  params(kGirl).favourites[1] = 30;
  params(kGirl).favourites[2] = 10;
  params(kGirl).favourites[3] = 0;
  // A count past the four favourites counts four; the bytes behind them are
  // no weights.
  params(kGirl).favourite_count = 6;
  // Would raise the weight total from 40 to 90 if the count of 6 were taken as it stands.
  params(kGirl).bytes15[0] = 50;
  for (int i = 0; i < 16; ++i) {
    next_raw();  // the pattern comes first
    // The total is 30 + 10. A remainder equal to the running sum still belongs to that favourite,
    // so 0..30 give 30 and 31..39 give 10. The zero entries are passed over, even at remainder 0.
    const uint32_t r = next_raw() % 40;
    build(sub_8244E4A8);
    EXPECT_EQ(plan_of(1)[0].spot, pocket(r <= 30 ? 30 : 10)) << r;
  }
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteBetPlansTest, CategoryBetsTakeRandomSpotsOfPickedRows) {
  weights(kCategoryWeights, kGirl, {0, 3, 0, 0, 0, 0, 4});
  CategoryList& one = record().categories[1];
  CategoryList& six = record().categories[6];
  for (uint8_t i = 0; i < 5; ++i) one.spots[i] = static_cast<uint8_t>(100 + i);
  for (uint8_t i = 0; i < 3; ++i) six.spots[i] = static_cast<uint8_t>(120 + i);
  one.count = 5;
  six.count = 3;
  for (int i = 0; i < 8; ++i) {
    std::vector<PlanEntry> want;
    uint32_t row = 0;
    for (int j = 0; j < 2; ++j) {
      // Each of the two bets draws a row, then a spot. With weights 3 and 4, remainders 0..3 give
      // row 1 and 4..6 give row 6.
      row = next_raw() % 7 <= 3 ? 1 : 6;
      const uint32_t d = next_raw();
      want.push_back({static_cast<uint8_t>(row == 1 ? 100 + d % 5 : 120 + d % 3), 11, 4});
    }
    want.push_back(kEnd);
    build(sub_8244E190, -1);
    EXPECT_EQ(plan_of(3), want);
    // row is declared outside the inner loop because last_pick keeps the row of the second bet.
    EXPECT_EQ(seat(kSeat).last_pick, row);
  }
  EXPECT_TRUE(in_step());
  // An empty row: no plan, not even the first bet.
  for (auto& e : record().plans[kSeat]) e = kOld;
  six.count = 0;
  one.count = 0;
  build(sub_8244E190, -1);
  EXPECT_EQ(plan_of(3), (std::vector<PlanEntry>{kOld, kOld, kOld}));
}

TEST_F(RouletteBetPlansTest, FreeChoiceOutsideBetKeepsTheGirlsSide) {
  seat(kSeat).strategy = 4;
  weights(kFreeChoiceWeights, kGirl, {0, 1});
  weights(kOutsideWeights, kGirl, {0, 0, 0, 0, 0, 0, 0, 1});  // black unless on red
  struct Case {
    int chips_on;  // spot with the girl's chips, -1 none
    uint8_t spot;
  } cases[] = {{-1, 154}, {153, 153}, {154, 154}};
  for (const Case& c : cases) {
    // The spots are emptied for each case because chips_on adds a triple to those already there.
    spot(153) = {};
    spot(154) = {};
    chips_on(150, 5, 3);
    if (c.chips_on >= 0) {
      // Another girl's chips go on first, so the girl's own are found only by looking past the
      // first triple.
      chips_on(static_cast<uint32_t>(c.chips_on), 7, 1);
      chips_on(static_cast<uint32_t>(c.chips_on), kGirl, 1);
    }
    // Two draws: the free choice, then the outside choice, whose index 7 ends up in last_pick.
    next_raw();
    next_raw();
    by_strategy();
    EXPECT_EQ(plan_of(2), (std::vector<PlanEntry>{{c.spot, 14, 4}, kEnd})) << c.chips_on;
    EXPECT_EQ(seat(kSeat).last_pick, 7);
  }
  EXPECT_TRUE(in_step());
  // Weights adding up to 0 and an unknown strategy build nothing.
  for (auto& e : record().plans[kSeat]) e = kOld;
  // No draws are predicted from here on, so the last in_step() also checks that these two calls
  // use none.
  weights(kFreeChoiceWeights, kGirl, {0, 0});
  by_strategy();
  seat(kSeat).strategy = 7;
  by_strategy();
  EXPECT_EQ(plan_of(1)[0], kOld);
  EXPECT_TRUE(in_step());
}

TEST_F(RouletteBetPlansTest, FamilyOfThreeKeepsTheGirlsDozen) {
  // Without chips of her own she gets 143 + preferred. Chips on another dozen outweigh the
  // preference, and with 143 and 145 held and 144 preferred the answer is 145.
  struct Case {
    std::vector<uint32_t> held;
    uint32_t preferred, want;
  } cases[] = {
      {{}, 1, 144},    {{143, 145}, 1, 145}, {{143}, 1, 143},
      {{144}, 1, 144}, {{144}, 0, 144},      {{}, 0, 143},
  };
  for (const Case& c : cases) {
    for (uint32_t s = 143; s < 146; ++s) spot(s) = {};
    for (uint32_t s : c.held) chips_on(s, kGirl, 2);
    chips_on(144, 6, 2);  // another girl's chips count for nothing
    ctx.r3 = kRecord;
    ctx.r4 = 143;
    ctx.r5 = c.preferred;
    ctx.r6 = kGirl;
    sub_8244EA38(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.want) << c.held.size() << " " << c.preferred;
  }
  // A pair: b when she has chips there.
  chips_on(151, kGirl, 1);
  ctx.r3 = kRecord;
  ctx.r4 = 152;
  ctx.r5 = 151;
  ctx.r6 = kGirl;
  sub_8244EAD8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 151u);
  // The same pair swapped: she has nothing on b = 152, so the answer is a.
  ctx.r4 = 151;
  ctx.r5 = 152;
  sub_8244EAD8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 151u);
}

TEST_F(RouletteBetPlansTest, PlayersBiggestBetsKeepTheFirstFiveUntilABiggerOne) {
  play_as(4);
  const uint8_t amounts[] = {5, 3, 9, 1, 4, 8, 2};
  const uint32_t spots[] = {10, 20, 30, 40, 50, 60, 70};
  // Spots that do not count: two triples, another girl's, a full spot.
  chips_on(0, 4, 50);
  chips_on(0, 5, 1);
  chips_on(1, 5, 60);
  chips_on(2, 4, 99);
  // Set by hand, since the 99 chips placed leave the spot one short of full.
  spot(2).total_chips = 100;
  auto top = [&]() {
    std::vector<std::pair<int, int>> out;
    for (auto& r : record().biggest_bets) out.push_back({r[0], r[1]});
    return out;
  };
  auto run = [&]() {
    ctx.r3 = kRecord;
    sub_8244DE28(ctx, base);
  };
  for (uint32_t i = 0; i < 6; ++i) chips_on(spots[i], 4, amounts[i]);
  run();
  // The 8 chips on spot 60 push out the 4 on spot 50, not the 1 on spot 40, and the list comes out
  // in falling order.
  EXPECT_EQ(top(), (std::vector<std::pair<int, int>>{{9, 30}, {8, 60}, {5, 10}, {3, 20}, {1, 40}}));
  chips_on(spots[6], 4, amounts[6]);
  run();
  // The 2 chips on spot 70 now replace the 1 on spot 40.
  EXPECT_EQ(top(), (std::vector<std::pair<int, int>>{{9, 30}, {8, 60}, {5, 10}, {3, 20}, {2, 70}}));
  // Five or fewer stay in spot order.
  for (uint32_t i = 2; i < 7; ++i) spot(spots[i]) = {};
  chips_on(spots[2], 4, 9);
  run();
  // The list is not sorted here, 9 coming last, and the unused places read {0, 255}.
  EXPECT_EQ(top(),
            (std::vector<std::pair<int, int>>{{5, 10}, {3, 20}, {9, 30}, {0, 255}, {0, 255}}));
}

}  // namespace
}  // namespace velra::test
