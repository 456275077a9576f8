// Hand rows: the shown total, which hands are not drawn, the bob and the
// highlight of the player's hand being decided, the row springs, the place
// of a computer seat's total and the shrink of a player's hand after a split.
#include <cmath>
#include <functional>

#include "hand_rows_fixture.h"

namespace velra::test {
namespace {

// Checks three guest routines that draw a row of blackjack cards with its total: one for the
// player's hands, one for computer seats, one for a hand just split. Each test writes hands, turn
// state, springs and counters into guest memory, calls a routine through a fixture helper and
// reads back the cards, the texts and the changed state. Memory carries over from case to case
// within a test, so loops reset whatever the routines advance or append to before the next call.
constexpr uint32_t kScatterStarted = 0x832CFE10 + 5;  // + 1248 x slot
constexpr uint32_t kHighlighted = 0x832BDF2C;
// The phase grows by the step and wraps at the period; the bob is the sine of the phase times the
// amplitude.
constexpr uint32_t kPhase = 0x83983F08, kPhaseStep = 0x82064494, kPeriod = 0x821E0854;
constexpr uint32_t kAmplitude = 0x821CE610;
// Eight bytes per hand: a frame counter word, then a done byte at +4. Hand 1's pair is therefore
// at +8 and +12.
constexpr uint32_t kFades = 0x832BDF14, kFadeRate = 0x823EB984;

class HandRowsDrawTest : public HandRowsTest {
 protected:
  void SetUp() override {
    HandRowsTest::SetUp();
    // The steps, period and rate are exact in binary, which lets the phase tests compare with
    // EXPECT_EQ instead of a tolerance.
    put_f32(kPhaseStep, 0.25f);
    put_f32(kPeriod, 6.0f);
    put_f32(kAmplitude, 8.0f);
    put_f32(kFadeRate, 0.25f);
    put_u32(kHighlighted, 7);  // no hand highlighted unless a test says so
    // No hand index used here is 7, so the phase stands still until a test names a current hand.
    put_u32(kCurrentHand, 7);
    // State 6 lies outside states 3 to 5, in which a hand can be highlighted or its phase can
    // move.
    put_u32(kStateCopy, 6);
  }
  void player(uint32_t h) {
    ctx.r3 = kHand, ctx.r4 = h;
    sub_8243C408(ctx, base);
  }
  void seat(uint32_t h, uint32_t p) {
    ctx.r3 = kHand, ctx.r4 = h, ctx.r5 = p;
    sub_8243C878(ctx, base);
  }
  void split_hand(uint32_t h) {
    ctx.r3 = kHand, ctx.r4 = h, ctx.r5 = 0x83510000;
    sub_8243F1D0(ctx, base);
  }
  // The player's row scale and text centre, with hand h's springs at rest.
  static Vec player_text(uint32_t h, float bob = 0) {
    // The x stays 30 left of the first card however many cards follow; only y takes the bob.
    return {player_base(h)[0] - 30, 50 + (bob + player_base(h)[1]), 1.25f, 0};
  }
  // Compares three lanes only; the fourth lane of the wanted vector is ignored.
  void expect_scale(const Placed& p, const Vec& want, const char* what) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.scale[j], want[j], 1e-5) << what << " lane " << j;
  }
};

// A total counts the ace as 1, and 10 is added only while the result stays within 21: 7 becomes 17
// and 11 becomes 21, but 12 stays 12 because 22 would be over.
TEST_F(HandRowsDrawTest, SoftHandsCountTheAceAsElevenAndTwentyOneInTwoCardsIsBlackjack) {
  const struct {
    int32_t cards, total;
    bool ace;
    const char16_t* text;
  } cases[] = {
      {2, 11, true, u"BJ!"},   {3, 11, true, u"21"},  // soft 21: in two cards a blackjack
      {2, 12, true, u"12"},    {2, 7, true, u"17"},
      {2, 11, false, u"11"},   {3, 21, false, u"21"},  // the largest number
      {3, 22, false, u"Over"},                         // the bust word
  };
  const std::function<void()> routines[] = {[&] { player(0); }, [&] { seat(1, 3); },
                                            [&] { split_hand(0); }};
  for (const auto& c : cases) {
    for (size_t r = 0; r < 3; ++r) {
      set_up_drawn_2d_world(base);
      // Counter 1 is past the split routine's first frame. It is written again on each pass
      // because that routine increments it.
      put_u32(kFades, 1);
      hand(kHand, c.cards, c.total, c.ace);
      routines[r]();
      const auto t = totals();
      ASSERT_EQ(t.size(), 1u) << c.total << " routine " << r;
      EXPECT_EQ(t[0].text, c.text) << c.total << " routine " << r;
    }
  }
}

TEST_F(HandRowsDrawTest, SurrenderedHandsAndScatteredLostHandsAreNotDrawn) {
  // Slot is 3 x position + hand, so the player at position 2 has slots 6 to 8. The seat call below
  // uses hand 0 at position 2 and so shares slot 6.
  const uint32_t scatter = kScatterStarted + 1248 * 6;  // the player's hand 0
  const struct {
    int32_t result;
    bool scattering, player_drawn, seat_drawn;
  } cases[] = {
      {6, false, false, false}, {1, true, false, false},
      {1, false, true, false},  // a lost player hand stays until its cards scatter
      {0, true, true, true},    {3, true, true, true},
  };
  for (const auto& c : cases) {
    hand(kHand, 2, 15, false, c.result);
    put_u8(scatter, c.scattering ? 1 : 0);
    const struct {
      std::function<void()> run;
      bool drawn;
    } runs[] = {{[&] { player(0); }, c.player_drawn},
                {[&] { seat(0, 2); }, c.seat_drawn},
                {[&] { split_hand(0); }, c.player_drawn}};
    for (size_t r = 0; r < 3; ++r) {
      set_up_drawn_2d_world(base);
      // Without clearing the item count, the cards of the previous routine would be counted with
      // this one's two.
      put_u32(kItemCount, 0);
      put_u32(kFades, 1);
      put_u8(kFades + 4, 0);
      runs[r].run();
      EXPECT_EQ(placed().size(), runs[r].drawn ? 2u : 0u) << c.result << " routine " << r;
      EXPECT_EQ(totals().size(), runs[r].drawn ? 1u : 0u) << c.result << " routine " << r;
      // A hidden split hand must still report done, with its counter left at 1. A drawn one counts
      // on to 2 and is not done yet.
      if (r == 2) {
        EXPECT_EQ(u8(kFades + 4), c.player_drawn ? 0 : 1) << c.result;  // done when hidden
        EXPECT_EQ(u32(kFades), c.player_drawn ? 2u : 1u) << c.result;
      }
    }
  }
}

// The phase moves only for the current hand, at position 2, in state 4 or 5, with result 0 and no
// two-card blackjack. The highlight plays no part: it stays at 7 throughout.
TEST_F(HandRowsDrawTest, BobPhaseAdvancesOnlyForTheOpenHandBeingDecided) {
  const struct {
    const char* what;
    int32_t current_hand, position, state, result, cards, total;
    bool ace;
    float phase, want;
  } cases[] = {
      {"decided", 1, 2, 5, 0, 2, 15, false, 0.5f, 0.75f},
      {"insurance", 1, 2, 4, 0, 2, 15, false, 0.5f, 0.75f},
      {"other hand", 0, 2, 5, 0, 2, 15, false, 0.5f, 0.5f},
      {"other position", 1, 3, 5, 0, 2, 15, false, 0.5f, 0.5f},
      {"initial deal", 1, 2, 3, 0, 2, 15, false, 0.5f, 0.5f},
      {"settled", 1, 2, 5, 2, 2, 15, false, 0.5f, 0.5f},
      {"blackjack", 1, 2, 5, 0, 2, 11, true, 0.5f, 0.5f},
      {"soft 21 in three", 1, 2, 5, 0, 3, 11, true, 0.5f, 0.75f},
      {"past the period", 1, 2, 5, 0, 2, 15, false, 5.875f, 0.125f},
      {"at the period", 1, 2, 5, 0, 2, 15, false, 5.75f, 6.0f},
  };
  for (const auto& c : cases) {
    hand(kHand, c.cards, c.total, c.ace, c.result);
    put_u32(kCurrentHand, static_cast<uint32_t>(c.current_hand));
    put_u32(kPosition, static_cast<uint32_t>(c.position));
    put_u32(kStateCopy, static_cast<uint32_t>(c.state));
    put_f32(kPhase, c.phase);
    // The wrap happens only above the period: 5.875 + 0.25 = 6.125 becomes 0.125, while 5.75 +
    // 0.25 = 6.0 is kept as it is.
    player(1);
    EXPECT_EQ(f32(kPhase), c.want) << c.what;
  }
}

// Being highlighted is not enough. States 3 and 4 accept a position past the player's, state 5
// only positions up to 2, and states 2 and 6 none.
TEST_F(HandRowsDrawTest, HighlightedHandBobsItsTotalAndDrawsItsCardsLarge) {
  const struct {
    uint32_t highlighted;
    int32_t state, position;
    bool want;
  } cases[] = {
      {1, 3, 4, true},  {1, 4, 4, true},  {1, 5, 2, true},
      {1, 5, 0, true},  {1, 5, 3, false},  // the turns have passed the player
      {1, 6, 0, false}, {1, 2, 0, false}, {0, 5, 2, false},
  };
  put_f32(kPhase, 0.5f);
  // About 3.835, the offset expected in y when the highlight applies.
  const float bob = static_cast<float>(std::sin(0.5) * 8);
  for (const auto& c : cases) {
    set_up_drawn_2d_world(base);
    put_u32(kItemCount, 0);
    hand(kHand, 2, 15);
    put_u32(kHighlighted, c.highlighted);
    put_u32(kStateCopy, static_cast<uint32_t>(c.state));
    put_u32(kPosition, static_cast<uint32_t>(c.position));
    player(1);
    const auto cards = placed();
    ASSERT_EQ(cards.size(), 2u);
    for (const Placed& p : cards) expect_scale(p, c.want ? vec(kHighlight) : vec(kNormal), "");
    const auto t = totals();
    ASSERT_EQ(t.size(), 1u);
    const Vec at = player_text(1, c.want ? bob : 0);
    EXPECT_NEAR(t[0].x, at[0], 1e-4) << c.state << "/" << c.position;
    EXPECT_NEAR(t[0].y, at[1], 1e-4) << c.state << "/" << c.position;
    // The current hand is still 7, so drawing the bob must read the phase without advancing it.
    EXPECT_EQ(f32(kPhase), 0.5f);
  }
}

// Each slot has two springs, one for a single-card row and one for longer rows. A seat picks by
// card count alone; the player uses the one-card spring only in state 3. Just the chosen spring
// may step.
TEST_F(HandRowsDrawTest, SpringStepsOnceAndWobblesTheScaleByItsFormerDisplacement) {
  // dt 0.5: a = -(2 x 1 + 4 x 2) = -10, v = 1 - 5 = -4, x = 2 - 2 = 0; the
  // scale moves by 0.5 x 2 on the lanes of weight 1 (x, z), not on y.
  const Spring start{2, 1, 7, 4, 2};
  const Spring want{0, -4, -10, 4, 2};
  const struct {
    const char* what;
    bool player;
    int32_t cards, state;
    bool one_card_spring;
  } cases[] = {
      {"player, first card of the deal", true, 1, 3, true},
      {"player, one card after the deal", true, 1, 4, false},
      {"player, two cards", true, 2, 3, false},
      {"seat, one card", false, 1, 5, true},
      {"seat, two cards", false, 2, 3, false},
  };
  for (const auto& c : cases) {
    put_u32(kItemCount, 0);
    hand(kHand, c.cards, 9);
    put_u32(kStateCopy, static_cast<uint32_t>(c.state));
    // Hand 1 gives slot 3 x 2 + 1 = 7 for the player and 3 x 4 + 1 = 13 for the seat at position
    // 4.
    const uint32_t slot = c.player ? 7 : 3 * 4 + 1;
    put_spring(spring(slot, true), start);
    put_spring(spring(slot, false), start);
    if (c.player)
      player(1);
    else
      seat(1, 4);
    const Spring stepped = spring_at(spring(slot, c.one_card_spring));
    const Spring other = spring_at(spring(slot, !c.one_card_spring));
    EXPECT_EQ(stepped.x, want.x) << c.what;
    EXPECT_EQ(stepped.v, want.v) << c.what;
    EXPECT_EQ(stepped.a, want.a) << c.what;
    EXPECT_EQ(other.x, start.x) << c.what;
    EXPECT_EQ(other.a, start.a) << c.what;
    const Vec s = vec(c.player ? kNormal : kSeatScale);
    const auto cards = placed();
    ASSERT_EQ(cards.size(), static_cast<size_t>(c.cards)) << c.what;
    // The displacement before the step, 2, sets the wobble. The new one is 0 and would leave the
    // scale unchanged.
    expect_scale(cards[0], {s[0] + 1, s[1], s[2] + 1, 0}, c.what);
  }
}

TEST_F(HandRowsDrawTest, RowsLieOnTheirHandSlotsAndASeatsTotalStandsBesideItsLastCard) {
  hand(kHand, 3, 13);
  seat(2, 3);  // slot 11
  const Vec b = seat_base(11);
  auto cards = placed();
  ASSERT_EQ(cards.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cards[i].screen, (Vec{b[0] + kSeatStep * i, b[1], b[2], 1})) << i;
    EXPECT_EQ(cards[i].fade, 1.0f);  // the table's fade count 0: fade exactly one
  }
  auto t = totals();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, u"13");
  // Card 2 is the last of three, hence two steps from the base, then 5 to the right.
  EXPECT_FLOAT_EQ(t[0].x, b[0] + 2 * kSeatStep + 5);
  EXPECT_FLOAT_EQ(t[0].y, b[1] - 3);
  EXPECT_FLOAT_EQ(t[0].size, 0.75f);

  set_up_drawn_2d_world(base);
  put_u32(kItemCount, 0);
  player(2);
  const Vec pb = player_base(2);
  cards = placed();
  ASSERT_EQ(cards.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(cards[i].screen, (Vec{pb[0] + kPlayerStep * i, pb[1], pb[2], 1})) << i;
  t = totals();
  ASSERT_EQ(t.size(), 1u);
  const Vec at = player_text(2);
  EXPECT_FLOAT_EQ(t[0].x, at[0]);
  EXPECT_FLOAT_EQ(t[0].y, at[1]);
  EXPECT_FLOAT_EQ(t[0].size, 1.25f);
}

// Progress is counter x 0.25, limited to 1, and blends the scale from (2, 2.5, 4) to (1, 1.5, 2).
// Done needs the unlimited progress to exceed 1, so counter 4 draws the end scale and counter 5
// reports it.
TEST_F(HandRowsDrawTest, SplitHandShrinksFromTheHighlightScaleAndReportsTheEnd) {
  const Spring moving{2, 1, 7, 4, 2};
  const struct {
    int32_t counter;
    Vec scale;
    uint8_t done;
  } cases[] = {
      {0, {2, 2.5f, 4, 0}, 0},  // first frame: progress 0, the springs at rest
      {2, {1.5f, 2, 3, 0}, 0},  // 2 x 0.25
      {4, {1, 1.5f, 2, 0}, 0},  // exactly the end value: not yet done
      {5, {1, 1.5f, 2, 0}, 1},  // 1.25 limited to the end
  };
  for (const auto& c : cases) {
    set_up_drawn_2d_world(base);
    put_u32(kItemCount, 0);
    hand(kHand, 2, 15);
    put_u32(kFades + 8, static_cast<uint32_t>(c.counter));
    put_u8(kFades + 12, 0);
    // Both springs start in motion to show that only counter 0 clears them. On later frames they
    // are neither stepped nor added to the scale, although the displacement is 2.
    put_spring(spring(7, true), moving);
    put_spring(spring(7, false), moving);
    split_hand(1);
    EXPECT_EQ(u32(kFades + 8), static_cast<uint32_t>(c.counter + 1)) << c.counter;
    EXPECT_EQ(u8(kFades + 12), c.done) << c.counter;
    const auto cards = placed();
    ASSERT_EQ(cards.size(), 2u);
    expect_scale(cards[1], c.scale, "fade");
    for (const bool one : {true, false}) {
      const Spring s = spring_at(spring(7, one));
      const float want_x = c.counter == 0 ? 0.0f : moving.x;
      EXPECT_EQ(s.x, want_x) << c.counter;
      EXPECT_EQ(s.v, c.counter == 0 ? 0.0f : moving.v) << c.counter;
      EXPECT_EQ(s.a, c.counter == 0 ? 0.0f : moving.a) << c.counter;
      // Clearing a spring zeroes its motion but must keep its stiffness, which later steps depend
      // on.
      EXPECT_EQ(s.stiffness, moving.stiffness) << c.counter;
    }
    const auto t = totals();
    ASSERT_EQ(t.size(), 1u);
    // No bob is expected: the total of a shrinking hand stands at its resting place.
    const Vec at = player_text(1);
    EXPECT_FLOAT_EQ(t[0].x, at[0]);
    EXPECT_FLOAT_EQ(t[0].y, at[1]);
  }
}

}  // namespace
}  // namespace velra::test
