// The draw of a slot spin's outcome: the weighted prize draw, its grant by
// percentage or by the jackpot odds, the combinations the prize kinds show,
// the losing combination within the symbols' allowances with its near miss,
// and the machines' luck factors.
#include <algorithm>
#include <array>
#include <vector>

#include "slot_hall_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kMachine = 5;
constexpr uint32_t kOutcomes = 0x52000000, kWeights = 0x52001000, kStrips = 0x52002000;
constexpr uint32_t kJackpotOffset = 0x820BD90C;

struct Entry {
  uint32_t kind, a, b;
  int32_t payout = 0, odds = 0;
  uint32_t weight = 1;
  int32_t percent = 0;
};

class SlotOutcomeTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    put_u32(cg::kSlotScripts + 4 * kMachine, kOutcomes);
    put_u32(cg::kSlotWeights + 4 * kMachine, kWeights);
    put_u32(cg::kSlotStrips + 4 * kMachine, kStrips);
    hall().machine = kMachine;
    list({});
  }
  void list(std::initializer_list<Entry> entries) {
    uint32_t i = 0;
    for (const Entry& e : entries) {
      const uint32_t at = kOutcomes + 24 * i;
      put_u32(at, e.kind);
      put_u32(at + 4, e.a);
      put_u32(at + 8, e.b);
      put_u32(at + 16, static_cast<uint32_t>(e.payout));
      put_u32(at + 20, static_cast<uint32_t>(e.odds));
      put_u32(kWeights + 8 * i, e.weight);
      put_u32(kWeights + 8 * i + 4, static_cast<uint32_t>(e.percent));
      ++i;
    }
    put_u32(kOutcomes + 24 * i, cg::kSlotScriptEnd);
    put_u32(kWeights + 8 * i, cg::kSlotWeightEnd);
  }
  void strip(uint32_t reel, const std::array<uint8_t, 21>& symbols) {
    for (uint32_t i = 0; i < 21; ++i) put_u8(kStrips + 21 * reel + i, symbols[i]);
  }
  void spin() {
    ctx.r3 = kHall;
    sub_82457468(ctx, base);
  }
  std::array<int, 3> targets() {
    std::array<int, 3> t{};
    for (uint32_t j = 0; j < 3; ++j) t[j] = hall().machines[kMachine].reel[j].symbol;
    return t;
  }
  uint32_t weighted() {
    ctx.r3 = kHall;
    sub_82457260(ctx, base);
    return guest::r32(ctx.r3);
  }
  static int count(const std::array<int, 3>& t, int s) {
    return static_cast<int>(std::count(t.begin(), t.end(), s));
  }
};

// The first of the first nine running sums above the draw modulo the total,
// 9 when none; a list without weight draws nothing that can be granted.
TEST_F(SlotOutcomeTest, TheWeightedDrawPicksByRunningSums) {
  list({{119, 0, 0, 1, 0, 3}, {119, 0, 0, 1, 0, 0}, {119, 0, 0, 1, 0, 5}, {119, 0, 0, 1, 0, 2}});
  const struct {
    uint32_t raw, index;
  } cases[] = {{12, 0}, {22, 0}, {13, 2}, {17, 2}, {18, 3}, {0xFFFFFFFF, 2}};  // total 10, unsigned
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    next_draws({c.raw});
    EXPECT_EQ(weighted(), c.index);
  }
  // Eleven entries whose weight lies in the last: none of the first nine passes.
  list({{119}, {119}, {119}, {119}, {119}, {119}, {119}, {119}, {119}, {119}, {119}});
  for (uint32_t i = 0; i < 10; ++i) put_u32(kWeights + 8 * i, 0);
  next_draws({3});
  EXPECT_EQ(weighted(), 9u);
  // Twelve entries without weight, each sure to be granted: the draw is
  // taken and nothing is won.
  list({});
  for (uint32_t i = 0; i < 12; ++i) {
    put_u32(kOutcomes + 24 * i, 119);
    put_u32(kWeights + 8 * i, 0);
    put_u32(kWeights + 8 * i + 4, 100);
  }
  put_u32(kOutcomes + 24 * 12, cg::kSlotScriptEnd);
  put_u32(kWeights + 8 * 12, cg::kSlotWeightEnd);
  next_draws({0, 77});
  spin();
  EXPECT_EQ(hall().outcome, cg::kNoOutcome);
  // An empty list likewise.
  list({});
  next_draws({0, 77});
  spin();
  EXPECT_EQ(hall().outcome, cg::kNoOutcome);
}

// Percent p grants when p passes the masked draw modulo 100; percent 0 grants
// one time in n, n the odds base over the luck factor (payout below 1) or
// luck x odds + the offset constant (else), truncated; n below 1 takes no
// draw. A luck factor of 0 under a payout below 1 gives n = 2,147,483,647,
// a prime: 0xFFFFFFFE is a multiple of it, 0xFFFFFFFC is not.
TEST_F(SlotOutcomeTest, AGrantFollowsThePercentOrTheOdds) {
  put_f32(kJackpotOffset, 0.75f);
  const struct {
    int32_t percent, payout, odds;
    float luck;
    uint32_t raw;
    bool granted, drew;
  } cases[] = {
      {30, 5, 0, 1.0f, 29, true, true},
      {30, 5, 0, 1.0f, 30, false, true},
      {30, 5, 0, 1.0f, 0x80000000u + 129, true, true},  // sign bit masked: 29
      {0, 0, 10, 0.0f, 0xFFFFFFFEu, true, true},
      {0, 0, 10, 0.0f, 0xFFFFFFFCu, false, true},
      {0, 0, 10, 4.0f, 6, true, true},  // n = 2
      {0, 0, 10, 4.0f, 7, false, true},
      {0, 3, 10, 0.5f, 10, true, true},  // n = trunc(5.75) = 5
      {0, 3, 10, 0.5f, 20, true, true},
      {0, 3, 10, 0.5f, 12, false, true},
      {0, 3, 0, 1.0f, 0, false, false},  // n = 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.percent << " " << c.payout << " " << c.luck << " " << c.raw);
    list({{119, 0, 0, 1, 0}, {119, 0, 0, c.payout, c.odds, 1, c.percent}});
    hall().luck[kMachine] = c.luck;
    hall().drawn_prize = 1;
    hall().outcome = cg::kNoOutcome;
    next_draws({c.raw, 424242});
    ctx.r3 = kHall;
    sub_82457308(ctx, base);
    EXPECT_EQ(hall().outcome, c.granted ? 1 : cg::kNoOutcome);
    EXPECT_EQ(next_raw(), c.drew ? 424242u : c.raw);
  }
  // An index past the list's end grants nothing.
  hall().drawn_prize = 2;
  next_draws({0, 0});
  ctx.r3 = kHall;
  sub_82457308(ctx, base);
  EXPECT_EQ(hall().outcome, cg::kNoOutcome);
}

// Seeded spins of a sure prize: kind 120 shows both symbols and never three
// alike, kind 121 always three of the symbol its bit picks; each pays the
// entry's value. The draws are those of the rules: weight, percent, then the
// kind's own.
TEST_F(SlotOutcomeTest, MixedAndEitherTriplePrizesOverSeededSpins) {
  for (uint32_t kind : {120u, 121u}) {
    SCOPED_TRACE(kind);
    list({{kind, 1, 4, 7, 0, 1, 100}});
    for (int spin_no = 0; spin_no < 64; ++spin_no) {
      spin();
      reference();
      reference();
      ASSERT_EQ(hall().outcome, 0);
      EXPECT_EQ(hall().win_multiplier.get(), 7);
      const auto t = targets();
      if (kind == 120) {
        const int b0 = reference() & 1, b1 = reference() & 1;
        const int b2 = b0 != b1 ? static_cast<int>(reference() & 1) : 1 - b0;
        EXPECT_EQ(t, (std::array<int, 3>{b0 ? 4 : 1, b1 ? 4 : 1, b2 ? 4 : 1}));
        EXPECT_EQ(count(t, 1) + count(t, 4), 3);
        EXPECT_TRUE(count(t, 1) > 0 && count(t, 4) > 0);
      } else {
        const uint32_t bit = reference() & 1;
        EXPECT_EQ(hall().symbol_bit.get(), bit);
        EXPECT_EQ(count(t, bit ? 4 : 1), 3);
      }
    }
  }
}

// The pair and one-symbol kinds: the odd reel shows a symbol other than the
// pair's that no one-symbol prize uses; a one-symbol prize shows its symbol
// once, on reel 0 on machine 2.
TEST_F(SlotOutcomeTest, PairAndSingleKindsShowTheirCombination) {
  for (uint32_t machine : {kMachine, 2u}) {
    put_u32(cg::kSlotScripts + 4 * machine, kOutcomes);
    put_u32(cg::kSlotWeights + 4 * machine, kWeights);
    hall().machine = static_cast<uint8_t>(machine);
    for (uint32_t kind : {122u, 123u, 124u}) {
      SCOPED_TRACE(testing::Message() << machine << " " << kind);
      // Entry 0 is the prize; entry 1 keeps symbol 5 out of every other place.
      list({{kind, 3, 6, 2, 0, 1, 100}, {123, 5, 0, 0, 0, 0, 0}});
      for (int spin_no = 0; spin_no < 48; ++spin_no) {
        spin();
        ASSERT_EQ(hall().outcome, 0);
        std::array<int, 3> t{};
        for (uint32_t j = 0; j < 3; ++j) t[j] = hall().machines[machine].reel[j].symbol;
        const int s = kind == 124 && hall().symbol_bit != 0 ? 6 : 3;
        if (kind == 123) {
          EXPECT_EQ(count(t, 3), 1);
          if (machine == 2) {
            EXPECT_EQ(t[0], 3);
          }
        } else {
          EXPECT_EQ(count(t, s), 2);
          EXPECT_EQ(count(t, 5), 0);
        }
        for (int x : t) EXPECT_TRUE(x >= 0 && x <= 6);
      }
    }
  }
}

// Losing spins over a list of every kind: no symbol shows more often than
// its allowance (triples twice, a one-symbol prize's symbol never, a pair's
// once, a mix's as its draw allows), and a near miss puts the third reel on a strip
// neighbour of the first two reels' triple symbol: a stop whose symbol is
// allowed and is not the match.
TEST_F(SlotOutcomeTest, LosingSpinsKeepTheAllowancesAndNearMissesShowANeighbour) {
  list({{119, 1, 0, 9, 0, 1, 0},
        {119, 4, 0, 9, 0, 1, 0},
        {123, 2, 0, 9, 0, 1, 0},
        {122, 3, 0, 9, 0, 1, 0},
        {120, 5, 6, 9, 0, 1, 0}});
  // Stops 0 and 3 are the places of 1 and 4 with allowed neighbours; stop 10
  // has forbidden neighbours (symbol 2), stops 15 and 16 each other.
  strip(2, {1, 0, 0, 4, 0, 0, 0, 0, 0, 2, 1, 2, 0, 0, 0, 4, 4, 0, 0, 0, 0});
  std::array<int, 3> modes{};
  for (int spin_no = 0; spin_no < 400; ++spin_no) {
    SCOPED_TRACE(spin_no);
    spin();
    ASSERT_EQ(hall().outcome, cg::kNoOutcome);
    const auto t = targets();
    EXPECT_LE(count(t, 0), 2);
    EXPECT_LE(count(t, 1), 2);
    EXPECT_LE(count(t, 4), 2);
    EXPECT_EQ(count(t, 2), 0);
    EXPECT_LE(count(t, 3), 1);
    EXPECT_LE(count(t, 5) + count(t, 6), 2);  // the mix's draw: 0 and 2, 2 and 0 or 1 and 1
    const uint32_t mode = hall().near_miss;
    ASSERT_LE(mode, 2u);
    ++modes[mode];
    if (mode == 0) continue;
    EXPECT_EQ(t[0], t[1]);
    EXPECT_TRUE(t[0] == 1 || t[0] == 4);
    const uint32_t stop = hall().machines[kMachine].reel[2].near_stop;
    ASSERT_LT(stop, 21u);
    EXPECT_EQ(u8(kStrips + 42 + stop), t[2]);
    EXPECT_NE(t[2], t[0]);
    const uint32_t match = mode == 1 ? (stop + 20) % 21 : (stop + 1) % 21;
    EXPECT_EQ(u8(kStrips + 42 + match), t[0]);
  }
  EXPECT_GT(modes[0], 0);
  EXPECT_GT(modes[1], 0);
  EXPECT_GT(modes[2], 0);
}

// The luck factors are rolled again when the period (time slot / 4 + 1,
// truncated toward zero) changed or lies outside 0-14, or a factor left its
// bounds; each is base + range x a random float.
TEST_F(SlotOutcomeTest, LuckFactorsRollWhenThePeriodOrABoundChanges) {
  put_f32(0x82064494, 0.5f);
  put_f32(0x821CE4A4, 3.0f);
  for (uint32_t i = 0; i < 9; ++i) {
    put_f32(0x82D6B050 + 8 * i, 1.0f + 0.125f * static_cast<float>(i));
    put_f32(0x82D6B054 + 8 * i, 0.25f * static_cast<float>(i + 1));
  }
  const struct {
    int8_t slot;
    int32_t stored;
    float factor4;
    int32_t period;
    bool rolls;
  } cases[] = {
      {9, 3, 2.0f, 3, false},   // same period, factors in bounds
      {9, 2, 2.0f, 3, true},    // the period changed
      {-5, 0, 2.0f, 0, false},  // -5 / 4 is -1 toward zero
      {-8, -1, 2.0f, -1, true}, {56, 15, 2.0f, 15, true},
      {9, 3, 3.5f, 3, true},  // a factor above its bound
      {9, 3, 0.25f, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << " " << c.stored << " " << c.factor4);
    put_u8(0x83989EA7, static_cast<uint8_t>(c.slot));
    for (uint32_t i = 0; i < 9; ++i) hall().luck[i] = 2.0f;
    hall().luck[4] = c.factor4;
    hall().luck_period = c.stored;
    ctx.r3 = kHall;
    sub_824569D0(ctx, base);
    EXPECT_EQ(hall().luck_period.get(), c.period);
    for (uint32_t i = 0; i < 9; ++i) {
      float want = i == 4 ? c.factor4 : 2.0f;
      if (c.rolls) {
        const float u = static_cast<float>(reference()) * 0x1p-32f;
        want = 1.0f + 0.125f * static_cast<float>(i) + 0.25f * static_cast<float>(i + 1) * u;
      }
      EXPECT_FLOAT_EQ(hall().luck[i], want) << i;
    }
  }
}

}  // namespace
}  // namespace velra::test
