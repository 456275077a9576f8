// The close of a poker hand: the pot paid (the girl's money inside the
// call), the winner's or a loser's line, the end-of-hand presentations, the
// money panel and the players' models of the other girls.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGirlMoney = 0x83986D9C;  // nine money words, one per girl
// Twelve bytes per entry; the model test below fills the one for its hand value and player count.
constexpr uint32_t kRules = 0x82D66520;
constexpr uint32_t kDecay = 0x821CD7A4;

// Packs the kind above a two-bit slot in the top byte: handle(6, 1) is 0x19000000 and handle(10,
// 2) is 0x2A000000. The slot must stay below 4 or it would change the kind.
constexpr uint32_t handle(uint32_t kind, uint32_t slot) { return ((kind << 2) | slot) << 24; }

// Sets up a four-handed showdown ready to be settled: each player has 12 units in and the pot is
// 40 units of 50, so a win pays 2000. Tests name the winning slot in seat_of_interest, then call
// settle().
class PokerPotSettlementTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).girl_code = kGirls[p];
      // Distinct markers show which seats were given a presentation handle and which kept their
      // own.
      seat(p).fold_marker = 0x6000 + p;
      seat(p).round_bet = 12;
      seat(p).category = 1;
    }
    table().state = 10;
    table().bet_unit = 50;
    table().pot = 40;
    table().current_bet = 12;
    table().balance = 100;
    // Distinct amounts, so money paid into the wrong word cannot go unnoticed.
    for (uint32_t g = 0; g < 9; ++g) put_u32(kGirlMoney + 4 * g, 7000 + g);
    // The members are target, current and step, in that order.
    panel().first = {0, 300, 0};
    give_lines();
  }
  void settle() {
    calls.clear();
    forget_lines();
    ctx.r3 = kTable;
    sub_8245DE40(ctx, base);
  }
  std::vector<uint32_t> money_words() {
    std::vector<uint32_t> out;
    for (uint32_t g = 0; g < 9; ++g) out.push_back(u32(kGirlMoney + 4 * g));
    return out;
  }

  static constexpr uint32_t kGirls[4] = {6, 3, 7, 5};
};

// Free play holds back only the saved money word; the seat's money, its chips and the balance move
// alike in both runs.
TEST_F(PokerPotSettlementTest, UserWinPaysHerMoneyInsideTheCallUnlessFreePlay) {
  for (uint32_t free_play : {0u, 1u}) {
    SCOPED_TRACE(free_play);
    put_u32(kOverride, free_play);
    seat(0).money = 0;
    seat(0).chips = 0;
    table().balance = 100;
    table().seat_of_interest = 0;
    const std::vector<uint32_t> before = money_words();
    settle();
    std::vector<uint32_t> expected = before;
    // The user's win goes to word 2 although seat 0 has girl code 6, so the code itself is not the
    // index.
    if (free_play == 0) expected[2] += 40 * 50;
    EXPECT_EQ(money_words(), expected);
    EXPECT_EQ(seat(0).money.get(), 2000);
    EXPECT_EQ(seat(0).chips.get(), 40);
    // Her stake of 12 * 50 comes off and the whole pot is added: 100 - 600 + 2000 = 1500.
    EXPECT_EQ(table().balance.get(), 100 - 12 * 50 + 2000);
    EXPECT_EQ(seat(0).fold_marker.get(), 0x6000u) << "no showcase for the user's hand";
    for (uint32_t k = 1; k < 4; ++k) EXPECT_EQ(seat(k).fold_marker.get(), handle(6, k)) << k;
    EXPECT_EQ(panel().label.get(), 1);
    EXPECT_EQ(table().wait.get(), 100u);
  }
  // A loss of the user's girl only costs her stake in the balance.
  table().balance = 100;
  table().seat_of_interest = 1;
  settle();
  EXPECT_EQ(table().balance.get(), 100 - 12 * 50);
}

// The change is measured from the old target, but the step from the shown amount, 300. Changes of
// 100, 500 and 1,000 roll in thirds, (2000 - 300) / 3 = 566, and the other cases in fifths, 340.
// The last pot would be 120,000,000 and is cut to 99,999,999 before the step is taken.
TEST_F(PokerPotSettlementTest, PanelRollsTheUserWinInThirdsForRoundChanges) {
  struct Case {
    int32_t old_target;
    uint32_t pot, unit;
    int32_t target, step;
  };
  const Case cases[] = {
      {1000, 40, 50, 2000, (2000 - 300) / 3},  // a change of 1,000
      {1900, 40, 50, 2000, (2000 - 300) / 3},  // of 100
      {1500, 40, 50, 2000, (2000 - 300) / 3},  // of 500
      {0, 40, 50, 2000, (2000 - 300) / 5},
      {1999, 40, 50, 2000, (2000 - 300) / 5},
      {0, 1200, 100000, 99999999, (99999999 - 300) / 5},  // capped
  };
  table().seat_of_interest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_target);
    panel().first = {c.old_target, 300, 0};
    table().pot = c.pot;
    table().bet_unit = c.unit;
    settle();
    EXPECT_EQ(panel().first.target.get(), c.target);
    EXPECT_EQ(panel().first.current.get(), 300);
    EXPECT_EQ(panel().first.step.get(), c.step);
  }
}

TEST_F(PokerPotSettlementTest, LoserSpeaksWhenTheWinnerHasNoLine) {
  // The user's girl wins and says nothing; the first loser still in whose
  // line starts speaks by her hand and the bet level.
  struct Case {
    // With these cases a value of 7 or more gives kind 11 and 5 or 6 gives kind 10, whatever the
    // bet. Below that the bet decides: 9 above 50 units, 7 at 50.
    uint32_t folded_slot1, value, bet, slot, kind;
  };
  const Case cases[] = {
      {0, 7, 20, 1, 11}, {0, 10, 60, 1, 11}, {0, 5, 20, 1, 10}, {0, 6, 51, 1, 10},
      {0, 4, 51, 1, 9},  {0, 4, 50, 1, 7},   {1, 2, 51, 2, 9},
  };
  table().seat_of_interest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " bet " << c.bet);
    // With slot 1 folded the line passes to slot 2, the next loser still in.
    seat(1).folded = c.folded_slot1;
    table().fold_count = c.folded_slot1;
    const uint32_t speaker = c.slot;
    seat(speaker).category = c.value;
    table().current_bet = c.bet;
    settle();
    EXPECT_EQ(spoken(), (std::vector<Line>{{kGirls[speaker], c.kind, c.slot}}));
    EXPECT_EQ(seat(1).fold_marker.get(), c.folded_slot1 ? 0x6001u : handle(6, 1));
    // Later cases expect the original marker if she folds, so the handle from this one must not
    // remain; the value goes back to 1 for the same reason.
    seat(1).fold_marker = 0x6001;
    seat(speaker).category = 1;
  }
}

// A showdown win gives kind 6 up to a bet of 50 and kind 8 from 51. A win by folds gives 17 even
// at 60, and then no seat's hand is presented, the winner's included.
TEST_F(PokerPotSettlementTest, ComputerWinnerSpeaksAndShowsHerHandUnlessWonByFolds) {
  struct Case {
    bool by_folds;
    uint32_t bet, kind;
  };
  const Case cases[] = {{false, 50, 6}, {false, 51, 8}, {true, 60, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).fold_marker = 0x6000 + p;
      seat(p).folded = c.by_folds && p != 2;
    }
    table().fold_count = c.by_folds ? 3 : 0;
    table().current_bet = c.bet;
    table().seat_of_interest = 2;
    // Money grows by the pot in currency, 100 + 2000, while chips grow by it in units, -5 + 40 =
    // 35.
    seat(2).money = 100;
    seat(2).chips = -5;
    // Leftovers from an earlier roll: a computer girl's win must clear target, current and step
    // alike.
    panel().first = {700, 300, 9};
    panel().label = 2;
    const std::vector<uint32_t> before = money_words();
    settle();
    EXPECT_EQ(money_words(), before);
    EXPECT_EQ(seat(2).money.get(), 2100);
    EXPECT_EQ(seat(2).chips.get(), 35);
    EXPECT_EQ(spoken(), (std::vector<Line>{{7, c.kind, 2}}));
    EXPECT_EQ(seat(2).fold_marker.get(), c.by_folds ? 0x6002u : handle(10, 2));
    for (uint32_t k : {0u, 1u, 3u})
      EXPECT_EQ(seat(k).fold_marker.get(), c.by_folds ? 0x6000 + k : handle(6, k)) << k;
    EXPECT_EQ(panel().label.get(), 4);
    EXPECT_EQ(panel().first.target.get(), 0);
    EXPECT_EQ(panel().first.current.get(), 0);
    EXPECT_EQ(panel().first.step.get(), 0);
  }
}

// After a hand each player updates her model of every other girl, indexed by girl code, so
// models[3] is about player 1 and models[7] about the winner.
TEST_F(PokerPotSettlementTest, EveryOtherPlayerModelsEachGirlsHand) {
  // Player 1 (girl 3) lost at the showdown with 30 units in, 8 of them
  // raised, above what her one pair called for (20 at four players).
  table().seat_of_interest = 2;
  seat(1).round_bet = 30;
  seat(1).raise_sum = 8;
  // Each reaction is counted twice, in a total and in the counter for its number: 3 goes to
  // big_raises and big_raises_3, 2 to pats and pats_2.
  seat(1).raise_reaction = 3;
  seat(1).hand_reaction = 2;
  seat(1).category = 2;
  seat(1).key = 9;
  seat(1).raise_marker = 6;
  // The entry index is 3 * value + players - 2, here 8, and the limit is the word 8 bytes into it.
  // Her 30 units exceed the 20 stored there, which makes this an overbet.
  put_u32(kRules + 12 * (3 * 2 + 4 - 2) + 8, 20);
  put_f32(kDecay, 0.5f);
  // Girl codes run from 0 to 8. A model numbered 9 would lie past the last one, on the next
  // player's record, so the rank and suit set below act as witnesses.
  seat(3).girl_code = 9;  // a record without a girl: no model of her
  seat(3).hand[0].rank = 11;
  seat(3).hand[0].suit = 2;
  for (uint32_t k = 0; k < 4; ++k) {
    auto& model = seat(k).models[3];
    model.staked = 100;
    model.bucket = 9;
    model.buckets[9].hands = 9;
    model.buckets[9].staked = 50;
    // Old contents of the bucket entered next, which must be gone after the move.
    model.buckets[0].staked = 77;
    model.overbet = 4.0f;
    model.overbet_style6 = 2.0f;
    seat(k).models[7].overbet_style6 = 8.0f;
  }
  settle();
  for (uint32_t k : {0u, 2u, 3u}) {
    SCOPED_TRACE(k);
    const auto& model = seat(k).models[3];
    EXPECT_EQ(model.staked.get(), 130u);
    EXPECT_EQ(model.raised.get(), 8u);
    EXPECT_EQ(model.hands.get(), 1u);
    EXPECT_EQ(model.big_raises.get(), 1u);
    EXPECT_EQ(model.big_raises_2.get(), 0u);
    EXPECT_EQ(model.big_raises_3.get(), 1u);
    EXPECT_EQ(model.pats.get(), 1u);
    EXPECT_EQ(model.pats_2.get(), 1u);
    EXPECT_EQ(model.pats_3.get(), 0u);
    // The tenth hand of bucket 9 moves on to bucket 0, which starts clean.
    EXPECT_EQ(model.buckets[9].hands.get(), 10u);
    EXPECT_EQ(model.buckets[9].staked.get(), 80u);
    EXPECT_EQ(model.buckets[9].big_raises_3.get(), 1u);
    EXPECT_EQ(model.bucket.get(), 0u);
    EXPECT_EQ(model.buckets[0].staked.get(), 0u);
    EXPECT_EQ(model.buckets[0].hands.get(), 0u);
    // Her overbet joins the sum of her style, then both decay.
    EXPECT_EQ(model.overbet_style6.get(), (2.0f + 30.0f) * 0.5f);
    EXPECT_EQ(model.overbet.get(), 2.0f);
  }
  // The winner's overbet sums only decay.
  for (uint32_t k : {0u, 1u, 3u}) EXPECT_EQ(seat(k).models[7].overbet_style6.get(), 4.0f) << k;
  // Player 2 is girl 7 herself, so her own entry does not even decay.
  EXPECT_EQ(seat(2).models[7].overbet_style6.get(), 8.0f);
  EXPECT_EQ(seat(1).models[3].hands.get(), 0u) << "nobody models herself";
  EXPECT_EQ(seat(1).models[3].staked.get(), 100u);
  EXPECT_EQ(seat(0).models[6].hands.get(), 0u);
  EXPECT_EQ(seat(1).models[6].hands.get(), 1u) << "the user's girl is modelled too";
  EXPECT_EQ(seat(3).hand[0].rank.get(), 11) << "the record after player 2's models";
  EXPECT_EQ(seat(3).hand[0].suit.get(), 2);
}

}  // namespace
}  // namespace velra::test
