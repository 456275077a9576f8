// The computer girls' first-round decisions on ordinary tables and the rule
// percentage they read.
#include <algorithm>
#include <random>
#include <vector>

#include "minigames/volleyball/random_draws.h"
#include "platform/kernel/kernel_exports.h"
#include "poker_table_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEngine = 0x83DC6870;  // the shared generator
constexpr uint32_t kScale = 0x823EC090;
constexpr uint32_t kPersonalities = 0x82D667C0;
constexpr uint32_t kRules = 0x82D66520;
constexpr uint32_t kFoldChances = 0x82D666C0;
constexpr uint32_t kRaiseSizes = 0x82D66720;

class PokerDecisionsTest : public PokerTableTest {
 protected:
  void SetUp() override {
    PokerTableTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(kScale, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    // Three players; the current seat 1 holds player 2, girl code 3.
    auto& t = guest::at<game::casino_games::PokerTable>(base, kTable);
    t.player_count = 3;
    t.seat_players[0] = 0;
    t.seat_players[1] = 2;
    t.seat_players[2] = 1;
    t.seat_players[3] = 4;
    t.current_seat = 1;
    t.current_bet = 11;
    t.bet_cap = 100;
    seat(2).girl_code = 3;
    seat(2).key = 13;
  }
  game::casino_games::PokerTable& table() {
    return guest::at<game::casino_games::PokerTable>(base, kTable);
  }
  uint32_t decide() {
    ctx.r3 = kTable;
    sub_8245A170(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Deals player 2 a hand the classification gives category c (0: folded),
  // with the category cached as the deal stores it.
  void hold(uint32_t c) {
    static const std::vector<Card> hands[] = {
        {{13, 0}, {9, 1}, {6, 2}, {4, 3}, {2, 0}},     // 0, folded
        {{13, 0}, {9, 1}, {6, 2}, {4, 3}, {2, 0}},     // 1, high card
        {{13, 0}, {13, 1}, {6, 2}, {4, 3}, {2, 0}},    // 2, one pair
        {{13, 0}, {13, 1}, {6, 2}, {6, 3}, {2, 0}},    // 3, two pairs
        {{13, 0}, {13, 1}, {13, 2}, {4, 3}, {2, 0}},   // 4, three of a kind
        {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 0}},      // 5, straight
        {{13, 1}, {9, 1}, {6, 1}, {4, 1}, {2, 1}},     // 6, flush
        {{13, 0}, {13, 1}, {6, 2}, {6, 3}, {6, 0}},    // 7, full house
        {{13, 0}, {13, 1}, {13, 2}, {13, 3}, {2, 0}},  // 8, four of a kind
        {{9, 2}, {8, 2}, {7, 2}, {6, 2}, {5, 2}},      // 9, straight flush
        {{10, 1}, {11, 1}, {12, 1}, {13, 1}, {1, 1}},  // 10, royal flush
    };
    const std::vector<Card>& h = hands[c];
    deal(2, {h[0], h[1], h[2], h[3], h[4]}, c);
    seat(2).folded = c == 0 ? 1 : 0;
  }
  // The rule record of category c with three players.
  static uint32_t rule(uint32_t c) { return kRules + 36 * c + 12; }
  void fold_chances(std::initializer_list<std::pair<uint32_t, uint32_t>> pairs) {
    uint32_t a = kFoldChances;
    for (const auto& [limit, chance] : pairs) {
      put_u32(a, limit);
      put_u32(a + 4, chance);
      a += 8;
    }
  }
  // The draw in [0, n] that the shared generator hands out next.
  uint32_t expected_draw(uint32_t n) {
    const uint32_t y = reference();
    const float t = static_cast<float>(double(y)) * static_cast<float>(double(n + 1));
    return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  }

  static constexpr uint32_t kSeed = 20261229;
  std::mt19937 reference{kSeed};
  // The position score of player 2: level with the round's opening bet it
  // is the other seats' scores, here player 0's.
  void position(int32_t score) { table().hand_words[1] = static_cast<uint32_t>(score); }
  // The give-up chance of girl 3 (halved with two opponents).
  void give_up_percent(uint32_t percent) { put_u32(kPersonalities + 40 * 3 + 12, percent); }
};

TEST_F(PokerDecisionsTest, RulePercentageByKind) {
  struct Case {
    int32_t kind, key, expected;
  };
  const Case cases[] = {
      {4, 13, 36}, {4, 14, 38},  {4, 1, 30},  {4, 10, 30},  // t 10, m 2
      {1, 12, 32}, {2, 12, 31},  {3, 12, 30},               // m 1, t 10, 11, 12
      {6, 14, 34}, {9, 14, 36},  {7, 13, 39}, {8, 13, 36},  // m 2 and 3
      {0, 13, 30}, {10, 14, 30},                            // other kinds: the base
  };
  for (const Case& c : cases) {
    put_u32(rule(5), 77);  // the clamped twin's base, not read here
    put_u32(rule(5) + 4, static_cast<uint32_t>(c.kind));
    put_u32(rule(5) + 8, 30);
    ctx.r3 = rule(5);
    ctx.r4 = static_cast<uint32_t>(c.key);
    sub_824582B0(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.expected)
        << "kind " << c.kind << " key " << c.key;
  }
}

TEST_F(PokerDecisionsTest, OrdinaryTableFoldsByTheScaledChanceAndNeverRaises) {
  // Rate 30 + 2 * (13 - 10) = 36; q = 1100 / 36 = 30; the first limit above
  // 30 is 31, chance 70, scaled by (10 - 3) / 10 for a position of -5: 49.
  hold(3);
  // Player 1 (the number of the current seat) holds a high card, which would
  // fold without drawing.
  deal(1, {{13, 0}, {9, 1}, {6, 2}, {4, 3}, {2, 0}}, 1);
  put_u32(rule(3) + 4, 4);
  put_u32(rule(3) + 8, 30);
  position(-5);
  fold_chances({{30, 40}, {31, 70}, {1000, 100}});
  table().raise_amount = 123;
  int folds = 0;
  for (int round = 0; round < 40; ++round) {
    const uint32_t d = expected_draw(99);
    const uint32_t want = 49 > d ? 4u : 2u;
    EXPECT_EQ(decide(), want) << "draw " << d;
    folds += want == 4;
  }
  EXPECT_GT(folds, 0);
  EXPECT_LT(folds, 40);
  EXPECT_EQ(table().raise_amount, 123u);
}

TEST_F(PokerDecisionsTest, FoldChanceWalkStopsAtAClosingChance) {
  put_u32(rule(2) + 8, 110);  // kind 0: rate 110, q = 10
  hold(2);
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    uint32_t chance;  // the chance the decision folds with
  };
  const Case cases[] = {
      {{{5, 60}, {9, 100}, {1000, 10}}, 100},  // no limit above 10 before the closing pair
      {{{100, 100}, {1000, 10}}, 100},         // a first chance of 100 walks nothing
      {{{5, 60}, {11, 0}, {1000, 10}}, 0},     // limit 11 is the first above 10
      {{{10, 60}, {11, 80}, {12, 100}}, 80},   // limit 10 is not above q = 10
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < c.pairs.size(); ++k) {
      put_u32(kFoldChances + 8 * k, c.pairs[k].first);
      put_u32(kFoldChances + 8 * k + 4, c.pairs[k].second);
    }
    const uint32_t d = expected_draw(99);
    EXPECT_EQ(decide(), c.chance > d ? 4u : 2u) << "chance " << c.chance << " draw " << d;
  }
}

TEST_F(PokerDecisionsTest, FoldChanceWalkWithoutAClosingPairEndsAtTheTable) {
  // Every pair below q and no chance of 100: the walk stops at the raise
  // sizes (the last pair's successor is never read) and folds at 100.
  put_u32(rule(2) + 8, 1);  // q = 1100
  hold(2);
  for (uint32_t a = kFoldChances; a < kRaiseSizes; a += 8) {
    put_u32(a, 5);
    put_u32(a + 4, 50);
  }
  put_u32(kRaiseSizes, 5000);
  put_u32(kRaiseSizes + 4, 0);
  EXPECT_EQ(decide(), 4u);
}

TEST_F(PokerDecisionsTest, NoPairFoldsWithoutDrawing) {
  const std::vector<uint8_t> generator(base + kEngine, base + kEngine + 2504);
  for (const uint32_t c : {0u, 1u}) {
    hold(c);
    EXPECT_EQ(decide(), 4u) << c;
  }
  EXPECT_EQ(std::vector<uint8_t>(base + kEngine, base + kEngine + 2504), generator);
}

TEST_F(PokerDecisionsTest, SeatOutsideTheTableFolds) {
  table().current_seat = 3;  // seat word 4: nobody sits there
  EXPECT_EQ(decide(), 4u);
  table().current_seat = 4;
  EXPECT_EQ(decide(), 4u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PokerDecisionsTest, LowBetPathRaisesWithinTheCap) {
  table().current_bet = 2;
  hold(3);
  put_u32(kPersonalities + 40 * 3 + 16, 100);  // always passes draw100
  put_u32(kPersonalities + 40 * 3 + 32, 5);    // x starts at 2
  // The clamped rule of her row and key 13 gives 100: base 63 plus kind 1's
  // 7 x 13 - 54 (another row or key would give less and miss some draws).
  put_u32(rule(3), 63);
  put_u32(rule(3) + 4, 1);
  for (uint32_t i = 0; i < 16; ++i) put_u32(kRaiseSizes + 4 * i, 90 + i);
  for (const uint32_t cap : {200u, 50u, 2u}) {
    table().bet_cap = cap;
    table().raise_amount = 0;
    expected_draw(99);
    expected_draw(99);
    const uint32_t x = std::clamp<uint32_t>(2 + expected_draw(5) + expected_draw(5), 4, 12);
    const uint32_t raise = std::min<uint32_t>(90 + x + 1, cap - 2);
    EXPECT_EQ(decide(), raise ? 3u : 2u) << "cap " << cap;
    EXPECT_EQ(table().raise_amount, raise) << "cap " << cap;
  }
}

TEST_F(PokerDecisionsTest, LowBetPathCallsOrFoldsOtherHands) {
  table().current_bet = 1;
  // The high card gives up with a chance of 200 / 2 (two opponents), never
  // with 0.
  hold(1);
  give_up_percent(200);
  EXPECT_EQ(decide(), 4u);
  hold(1);
  give_up_percent(0);
  EXPECT_EQ(decide(), 2u);
  for (const uint32_t c : {0u, 5u, 10u}) {
    hold(c);
    EXPECT_EQ(decide(), 2u) << c;
  }
  // A pair-based hand passing the personality's chance calls when the
  // rule's chance (its clamped base) is 0.
  hold(4);
  put_u32(kPersonalities + 40 * 3 + 16, 100);
  EXPECT_EQ(decide(), 2u);
  EXPECT_EQ(table().raise_amount, 0u);
}

class PokerTableModeDecisionsTest : public PokerDecisionsTest {
 protected:
  static constexpr uint32_t kCategoryWeights = 0x82D669CC;
  static constexpr uint32_t kRaiseSpreads = 0x82D66A20;
  static constexpr uint32_t kPersonality = kPersonalities + 40 * 3;

  void SetUp() override {
    PokerDecisionsTest::SetUp();
    // Players 0 and 1 hold no cached category: player 2's two pairs are the
    // best hand unless a test gives them one.
    table().current_bet = 12;
    hold(3);
    put_u32(kPersonality + 24, 100);  // P+24 always beats draw100
    put_u32(kPersonality + 0, 100);   // so does P+0
    put_u32(kPersonality + 32, 2);    // spread row 2
    seat(2).round_bet = -1;           // the raise test never calls
  }
  uint32_t decide() {
    ctx.r3 = kTable;
    sub_8245A430(ctx, base);
    return guest::r32(ctx.r3);
  }
  void spread(int32_t base_size, int32_t width) {
    put_u32(kRaiseSpreads + 16, static_cast<uint32_t>(base_size));
    put_u32(kRaiseSpreads + 20, static_cast<uint32_t>(width));
  }
};

TEST_F(PokerTableModeDecisionsTest, RaiseDrawsItsSizeAndStopsAtTheCap) {
  put_u32(kCategoryWeights + 8 * 3, 15);  // style 1, user not best: gate 105
  table().style = 1;
  spread(40, 10);
  for (int round = 0; round < 12; ++round) {
    for (int k = 0; k < 3; ++k) expected_draw(99);  // early fold, P+24, gate
    expected_draw(99);                              // P+0
    expected_draw(119);                             // raise test
    uint32_t amount = 40;
    if (expected_draw(2) != 0) amount += expected_draw(10) + expected_draw(10);
    table().raise_amount = 0;
    EXPECT_EQ(decide(), 3u);
    EXPECT_EQ(table().raise_amount, amount) << round;
  }
  // Five chips below the cap the raise is five; at the cap it is a call.
  table().current_bet = 95;
  EXPECT_EQ(decide(), 3u);
  EXPECT_EQ(table().raise_amount, 5u);
  table().current_bet = 100;
  table().raise_amount = 0;
  EXPECT_EQ(decide(), 2u);
  EXPECT_EQ(table().raise_amount, 0u);
}

TEST_F(PokerTableModeDecisionsTest, RaiseGateFollowsStyleAndUserBest) {
  put_u32(kCategoryWeights + 8 * 3, 10);
  spread(7, 0);
  struct Case {
    uint32_t style, user_best;
    int32_t gate;
  };
  const Case cases[] = {{1, 0, 70}, {2, 1, 70}, {1, 1, 49}, {2, 0, 49}};
  for (const Case& c : cases) {
    table().style = c.style;
    table().user_best = c.user_best;
    for (int round = 0; round < 10; ++round) {
      expected_draw(99);
      expected_draw(99);
      const int32_t d = static_cast<int32_t>(expected_draw(99));
      uint32_t want = 2;
      if (c.gate > d) {
        expected_draw(99);
        expected_draw(119);
        if (expected_draw(2) != 0) {
          expected_draw(0);
          expected_draw(0);
        }
        want = 3;
      }
      EXPECT_EQ(decide(), want) << "style " << c.style << " best " << c.user_best << " d " << d;
    }
  }
}

TEST_F(PokerTableModeDecisionsTest, EarlyFoldWhenTheUserPressesAndAnotherHandIsBetter) {
  put_u32(kCategoryWeights + 8 * 3, 0);  // gate 0: the later path calls
  table().style = 1;
  table().user_action_word = 110;  // k = 100: the first draw always passes
  put_u32(kPersonality + 8, 100);
  // Player 2 holds two pairs (category 3); the others' cached categories
  // decide who beats her. Player 3 is not among the three players.
  struct Case {
    const char* name;
    uint32_t categories[3];  // players 0, 1 and 3
    int32_t rule_base;
    uint32_t want;
  };
  const Case cases[] = {
      {"beaten by player 0, no rule base", {4, 1, 0}, 0, 4},
      {"beaten, but 70 + 30 keeps her in", {4, 1, 0}, 70, 2},
      {"beaten by player 1 alone", {1, 4, 0}, 0, 4},
      {"nobody of the three beats her", {1, 1, 10}, 0, 2},
  };
  for (const Case& c : cases) {
    seat(0).category = c.categories[0];
    seat(1).category = c.categories[1];
    seat(3).category = c.categories[2];
    put_u32(rule(3) + 8, static_cast<uint32_t>(c.rule_base));
    EXPECT_EQ(decide(), c.want) << c.name;
  }
}

TEST_F(PokerTableModeDecisionsTest, SeatOutsideTheTableFoldsWithoutDrawing) {
  set_engine_draws(base, {});
  for (const uint32_t s : {3u, 4u}) {  // seat 3 holds seat word 4: nobody
    table().current_seat = s;
    EXPECT_EQ(decide(), 4u) << s;
  }
  EXPECT_EQ(engine_draws_made(base), 0u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PokerTableModeDecisionsTest, HighCardBelowTwelveRaisesOnTheGiveUpTestsFloat) {
  // The give-up test gets the address of a stack word holding 0.25 and
  // rewrites it with the chance of four to a flush, 0.5: with the scale 100
  // the hand calls on draws of 50 and up.
  put_f32(0x823E9434, 0.25f);
  put_f32(0x823EC59C, 0.5f);
  put_f32(0x821CE4A4, 100.0f);
  put_u32(kPersonality + 20, 100);
  spread(7, 0);
  deal(2, {{13, 1}, {9, 1}, {6, 1}, {4, 1}, {2, 0}}, 1);  // no pair, four hearts
  table().current_bet = 11;
  for (int round = 0; round < 12; ++round) {
    expected_draw(99);  // early fold
    const uint32_t d = expected_draw(99);
    uint32_t want = 2;
    if (50 > d) {
      expected_draw(99);  // P+20
      if (expected_draw(2) != 0) {
        expected_draw(0);
        expected_draw(0);
      }
      want = 3;
    }
    EXPECT_EQ(decide(), want) << "draw " << d;
  }
  // Without a draw to report, a sure give-up roll drops the hand.
  hold(1);
  give_up_percent(200);
  EXPECT_EQ(decide(), 4u);
}

// Every draw of the decision scripted (a draw in [0, n] that comes out as
// value), so that each comparison of a draw with a personality word, the
// raise gate, the keep chance or the round bet meets the draw exactly and one
// step across. A trailing draw the decision does not take gives the other
// reading of a boundary a different end. The girl's personality words start
// at 0 with the raise refused (+4 = 100: the refusal roll always holds); the
// raise she makes is 7 (spread row 2: base 7, spread 0).
TEST_F(PokerTableModeDecisionsTest, EachDrawBoundaryTakesItsSide) {
  put_f32(0x823E9434, 0.25f);   // the give-up chance handed over ...
  put_f32(0x823EC59C, 0.5f);    // ... rewritten by four hearts to 0.5
  put_f32(0x821CE4A4, 100.0f);  // x = 50
  spread(7, 0);
  struct Draw {
    uint32_t n, value;
  };
  struct Setup {
    int32_t bet = 12;
    uint32_t hand = 3;  // 1: no pair, four hearts; 2: one pair; 3: two pairs
    uint32_t style = 1;
    uint32_t user_category = 0;  // player 0's hand: 4 beats her two pairs
    int32_t user_word = 0;       // 20: k = 10, the early fold below 15
    int32_t p0 = 0, p4 = 100, p8 = 0, p16 = 0, p20 = 0, p24 = 0;
    int32_t weight = 0;  // gate 7 x weight (style 1, user not best)
    int32_t rule_base = 0, round_bet = -1;
  };
  struct Case {
    const char* name;
    std::vector<Draw> draws;
    uint32_t taken;  // the draws the decision takes
    uint32_t want;
    Setup s;
  };
  const Case cases[] = {
      // Early fold: P+8 40, keep 20 + 30; past it P+24 100 and gate 0 call.
      {"early: 14 below 15, 40 above 39, keep 50 not above 50",
       {{99, 14}, {99, 39}, {99, 50}},
       3,
       4,
       {.user_category = 4, .user_word = 20, .p8 = 40, .p24 = 100, .rule_base = 20}},
      {"early: 15 not below 15",
       {{99, 15}, {99, 0}, {99, 60}},
       3,
       2,
       {.user_category = 4, .user_word = 20, .p8 = 40, .p24 = 100, .rule_base = 20}},
      {"early: P+8 40 not above 40",
       {{99, 14}, {99, 40}, {99, 50}, {99, 0}},
       4,
       2,
       {.user_category = 4, .user_word = 20, .p8 = 40, .p24 = 100, .rule_base = 20}},
      {"early: keep 50 above 49",
       {{99, 14}, {99, 39}, {99, 49}, {99, 0}, {99, 0}},
       5,
       2,
       {.user_category = 4, .user_word = 20, .p8 = 40, .p24 = 100, .rule_base = 20}},
      {"early: no rule base keeps nothing",
       {{99, 14}, {99, 39}, {99, 29}, {99, 0}, {99, 0}},
       3,
       4,
       {.user_category = 4, .user_word = 20, .p8 = 40, .p24 = 100, .rule_base = 0}},
      // Below 12 with no pair: x = 50 against the draw, then P+20 30.
      {"high card: x 50 not above 50",
       {{99, 0}, {99, 50}, {99, 0}, {2, 0}},
       2,
       2,
       {.bet = 11, .hand = 1, .p20 = 30}},
      {"high card: x 50 above 49, P+20 30 above 29",
       {{99, 0}, {99, 49}, {99, 29}, {2, 0}},
       4,
       3,
       {.bet = 11, .hand = 1, .p20 = 30}},
      {"high card: P+20 30 not above 30",
       {{99, 0}, {99, 49}, {99, 30}, {2, 0}},
       3,
       2,
       {.bet = 11, .hand = 1, .p20 = 30}},
      // Below 12 with two pairs: P+16 and P+20 against draw100, then P+20
      // against draw200.
      {"below 12: P+16 40 not above 40, P+20 30 above 10, 30 not above 30",
       {{99, 0}, {99, 40}, {99, 10}, {199, 30}, {2, 0}},
       4,
       2,
       {.bet = 11, .p16 = 40, .p20 = 30}},
      {"below 12: P+16 41 above 40, P+20 30 above 29",
       {{99, 0}, {99, 40}, {199, 29}, {2, 0}},
       4,
       3,
       {.bet = 11, .p16 = 41, .p20 = 30}},
      {"below 12: P+20 60 not above 60",
       {{99, 0}, {99, 40}, {99, 60}, {199, 0}, {2, 0}},
       3,
       2,
       {.bet = 11, .p16 = 0, .p20 = 60}},
      {"below 12: P+20 50 not above the 199 draw 50",
       {{99, 0}, {99, 0}, {199, 50}, {2, 0}},
       3,
       2,
       {.bet = 11, .p16 = 100, .p20 = 50}},
      // From 12 with two pairs: P+24, gate 35, P+0, the raise test (bound
      // 119) and P+8 against draw200.
      {"pair: P+24 40 above 39, gate 35 not above 35",
       {{99, 0}, {99, 39}, {99, 35}, {99, 0}},
       3,
       2,
       {.p0 = 100, .p24 = 40, .weight = 5}},
      {"pair: gate above 34, P+0 20 above 19, round bet 109 below 110",
       {{99, 0}, {99, 39}, {99, 34}, {99, 19}, {119, 110}, {2, 0}},
       6,
       3,
       {.p0 = 20, .p24 = 40, .weight = 5, .round_bet = 109}},
      {"pair: round bet 110 meets 110",
       {{99, 0}, {99, 39}, {99, 34}, {99, 19}, {119, 110}, {2, 0}},
       5,
       2,
       {.p0 = 20, .p24 = 40, .weight = 5, .round_bet = 110}},
      {"pair: P+0 20 not above 20, no raise allowed",
       {{99, 0}, {99, 39}, {99, 34}, {99, 20}, {99, 0}, {2, 0}},
       5,
       2,
       {.p0 = 20, .p24 = 40, .weight = 5}},
      {"pair: P+24 40 not above 40, gate 35 not above 35, beaten",
       {{99, 0}, {99, 40}, {99, 35}},
       3,
       4,
       {.user_category = 4, .p24 = 40, .weight = 5}},
      {"pair: best, P+8 50 not above the 199 draw 50",
       {{99, 0}, {99, 40}, {99, 35}, {199, 50}, {99, 0}},
       4,
       4,
       {.p8 = 50, .p24 = 40, .weight = 5}},
      {"pair: best, P+8 51 above 50",
       {{99, 0}, {99, 40}, {99, 35}, {199, 50}},
       4,
       2,
       {.p8 = 51, .p24 = 40, .weight = 5}},
      {"one pair: best, P+8 51 above 50",
       {{99, 0}, {99, 40}, {99, 35}, {199, 50}},
       4,
       2,
       {.hand = 2, .p8 = 51, .p24 = 40, .weight = 5}},
      {"pair: gate 35 above 34, P+0 20 not above the 199 draw 20",
       {{99, 0}, {99, 40}, {99, 34}, {199, 20}, {99, 0}, {119, 0}, {2, 0}},
       5,
       2,
       {.p0 = 20, .p24 = 40, .weight = 5}},
      {"pair: P+0 21 above the 199 draw 20",
       {{99, 0}, {99, 40}, {99, 34}, {199, 20}, {119, 0}, {2, 0}},
       6,
       3,
       {.p0 = 21, .p24 = 40, .weight = 5}},
      // From 12 with no pair (four hearts: the give-up test keeps it).
      {"no pair: P+24 40 not above 40",
       {{99, 0}, {99, 40}, {99, 0}, {119, 0}, {2, 0}},
       2,
       4,
       {.hand = 1, .style = 2, .p0 = 100, .p24 = 40}},
      {"no pair: P+0 30 not above 30, no raise allowed",
       {{99, 0}, {99, 40}, {99, 30}, {99, 0}, {119, 0}, {2, 0}},
       4,
       2,
       {.hand = 1, .style = 2, .p0 = 30, .p24 = 41}},
      {"no pair: P+0 31 above 30, round bet 109 below the 119 draw 110",
       {{99, 0}, {99, 40}, {99, 30}, {119, 110}, {2, 0}},
       5,
       3,
       {.hand = 1, .style = 2, .p0 = 31, .p24 = 41, .round_bet = 109}},
      {"no pair: the user's category 1 is not above 1",
       {{99, 0}, {99, 40}, {99, 0}, {119, 0}, {2, 0}},
       5,
       3,
       {.hand = 1, .user_category = 1, .p0 = 100, .p24 = 41}},
      {"no pair: the user's category 2, the raise refused",
       {{99, 0}, {99, 40}, {99, 0}},
       3,
       4,
       {.hand = 1, .user_category = 2, .p0 = 100, .p24 = 41}},
      // The raise allowed by the two rolls 0 (under 100 - 50) and 0 (at
      // P+8 0); the raise test's bound is 99 here.
      {"no pair, user 2: P+0 31 above 30, round bet 95 meets the 99 draw 95",
       {{99, 0}, {99, 40}, {99, 0}, {99, 0}, {99, 30}, {99, 95}, {2, 0}},
       6,
       2,
       {.hand = 1, .user_category = 2, .p0 = 31, .p4 = 50, .p24 = 41, .round_bet = 95}},
      {"no pair, user 2: round bet 94 below 95",
       {{99, 0}, {99, 40}, {99, 0}, {99, 0}, {99, 30}, {99, 95}, {2, 0}},
       7,
       3,
       {.hand = 1, .user_category = 2, .p0 = 31, .p4 = 50, .p24 = 41, .round_bet = 94}},
      {"no pair, user 2: P+0 30 not above 30, the second roll 60 refuses",
       {{99, 0}, {99, 40}, {99, 0}, {99, 0}, {99, 30}, {99, 60}, {99, 0}, {2, 0}},
       6,
       2,
       {.hand = 1, .user_category = 2, .p0 = 30, .p4 = 50, .p24 = 41}},
  };
  for (const Case& c : cases) {
    table().current_bet = c.s.bet;
    table().style = c.s.style;
    table().user_action_word = c.s.user_word;
    if (c.s.hand == 1)
      deal(2, {{13, 1}, {9, 1}, {6, 1}, {4, 1}, {2, 0}}, 1);
    else
      hold(c.s.hand);
    seat(2).round_bet = c.s.round_bet;
    seat(0).category = c.s.user_category;
    put_u32(rule(c.s.hand) + 8, static_cast<uint32_t>(c.s.rule_base));
    put_u32(kCategoryWeights + 8 * c.s.hand, static_cast<uint32_t>(c.s.weight));
    const std::pair<uint32_t, int32_t> words[] = {{0, c.s.p0},   {4, c.s.p4},   {8, c.s.p8},
                                                  {16, c.s.p16}, {20, c.s.p20}, {24, c.s.p24}};
    for (const auto& [offset, value] : words)
      put_u32(kPersonality + offset, static_cast<uint32_t>(value));
    std::vector<uint32_t> script;
    for (const Draw& d : c.draws) script.push_back(engine_draw_of(d.value, d.n + 1));
    set_engine_draws(base, script);
    table().raise_amount = 0;
    EXPECT_EQ(decide(), c.want) << c.name;
    EXPECT_EQ(engine_draws_made(base), c.taken) << c.name;
    EXPECT_EQ(table().raise_amount, c.want == 3 ? 7u : 0u) << c.name;
  }
}

}  // namespace
}  // namespace velra::test
