// The still display of the dealer's hand: the label's value and blackjack
// flag, the face-up layout along the steps with the hole card shown, and the
// card-row layout with later cards face down while it is hidden.
#include "dealer_cards_fixture.h"

namespace velra::test {
namespace {

class DealerHandDisplayTest : public DealerCardsTest {
 protected:
  void draw(uint32_t hole_card_hidden) {
    ctx.r3 = kHand;
    ctx.r4 = hole_card_hidden;
    sub_82438758(ctx, base);
  }
  // Where the card rows put card i of n for a layout.
  Vec row_place(uint32_t i, uint32_t n, uint32_t steps, const Vec& origin) {
    PPCContext saved = ctx;
    ctx.r3 = i;
    ctx.r4 = n;
    ctx.r5 = steps;
    set_v(ctx, 1, origin);
    sub_8243F550(ctx, base);
    const Vec p = vec_of(ctx.v[1]);
    ctx = saved;
    return p;
  }
};

TEST_F(DealerHandDisplayTest, HoleShownLabelsTheSoftTotalAndTheBlackjackWord) {
  const struct {
    uint32_t cards;
    int32_t hard_total, has_ace;
    uint32_t layout_bit;
    int32_t value;
    bool blackjack;
  } cases[] = {
      {2, 11, 1, 1, 21, true},   // ace and ten: the blackjack word
      {3, 11, 1, 0, 21, false},  // 21 in three cards: the number
      {2, 12, 1, 1, 12, false},  // from 12 the ace counts 1
      {2, 11, 0, 1, 11, false},  // no ace, no 10 more
  };
  for (const auto& c : cases) {
    clear_frame_output();
    deal(c.cards);
    put_u32(kHand + 304, static_cast<uint32_t>(c.hard_total));
    put_u32(kHand + 308, static_cast<uint32_t>(c.has_ace));
    put_u32(kLayoutSelect, c.layout_bit);
    draw(0);
    expect_label(c.value, c.blackjack, c.layout_bit ? kBaseSet : kBaseClear);
  }
}

TEST_F(DealerHandDisplayTest, HoleShownLaysTheCardsFaceUpAlongTheSteps) {
  const struct { uint32_t cards, layout_bit; } cases[] = {{2, 1}, {3, 1}, {4, 0}};
  for (const auto& c : cases) {
    clear_frame_output();
    deal(c.cards);
    put_u32(kHand + 304, 9);
    put_u32(kLayoutSelect, c.layout_bit);
    draw(0);
    const bool set = c.layout_bit != 0;
    const Vec first = set ? kFirstSet : kFirstClear, later = set ? kLaterSet : kLaterClear,
              each = set ? kEachSet : kEachClear;
    // The first step takes factor 1 up to two cards, the wide factor from three;
    // step k after it is (k + 1) x each + later.
    std::vector<Vec> places{set ? kBaseSet : kBaseClear};
    places.push_back(plus(places[0], plus(times(c.cards > 2 ? kWide : 1.0f, first), each)));
    for (uint32_t k = 1; k + 1 < c.cards; ++k)
      places.push_back(plus(places[k], plus(times(static_cast<float>(k + 1), each), later)));
    ASSERT_EQ(items(), c.cards);
    for (uint32_t k = 0; k < c.cards; ++k) {
      EXPECT_EQ(placed_at(k), at_world(world_of(places[k]))) << c.cards << " card " << k;
      EXPECT_EQ(u32(item(k) + 64), card_model(k));
      expect_rest_pose(k, false);
    }
  }
}

TEST_F(DealerHandDisplayTest, HoleHiddenLeavesOutTheLastCardAndTurnsLaterCardsDown) {
  for (const uint32_t layout_bit : {1u, 0u}) {
    clear_frame_output();
    deal(3);
    put_u32(kHand + 304, 20);  // all cards would show 20, without the last card's 4: 16
    put_u32(kLayoutSelect, layout_bit);
    put_u32(kFadeCount, 3);
    draw(1);
    const Vec origin = layout_bit ? kBaseSet : kBaseClear;
    expect_label(16, false, origin);
    ASSERT_EQ(items(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
      // Three cards over the rows' even count of two: the spacing the card
      // rows give for this count.
      const Vec p = row_place(k, 3, layout_bit ? kStepsSet : kStepsClear, origin);
      EXPECT_EQ(placed_at(k), at_world(world_of(p))) << layout_bit << " card " << k;
      EXPECT_EQ(u32(item(k) + 64), card_model(k));
      EXPECT_EQ(f32(item(k) + 72), 0.625f);  // 1 - 3 x 0.125
      expect_rest_pose(k, k >= 1);
    }
  }
}

TEST_F(DealerHandDisplayTest, AHandWithoutCardsDrawsNothing) {
  for (const uint32_t hidden : {0u, 1u}) {
    clear_frame_output();
    deal(0);
    put_u32(kHand + 304, 15);
    draw(hidden);
    EXPECT_EQ(items(), 0u);
    expect_no_label();
  }
}

TEST_F(DealerHandDisplayTest, ACountPastTheCardSlotsDrawsOnlyTheSlots) {
  for (const uint32_t hidden : {0u, 1u}) {
    clear_frame_output();
    deal(15);
    put_u32(kHand + 300, 40);
    draw(hidden);
    EXPECT_EQ(items(), 15u) << hidden;
  }
}

}  // namespace
}  // namespace velra::test
