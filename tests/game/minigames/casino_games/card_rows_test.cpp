// Card rows: card positions along a row, the placing of one card as a model
// in the item list, and the draw of a row with an animated card.
#include <cmath>

#include "card_scene_fixture.h"
#include "minigames/casino_games/model_item_list.h"

namespace velra::test {
namespace {

using game::casino::kCardItemList;

constexpr uint32_t kLayout = 0x8228B370;
// The item count sits behind the items, 20480 = 256 x 80 bytes from the start of the list.
constexpr uint32_t kCount = kCardItemList + 20480;
constexpr uint32_t kModelTable = 0x8228ADD8;
constexpr uint32_t kTilt = 0x8228B9A4, kUnit = 0x82063DE0, kFadeStep = 0x82064494;
constexpr uint32_t kFadeCount = 0x839F1E14;
constexpr uint32_t kHand = 0x83500000;

class CardRowsTest : public CardSceneTest {
 protected:
  void SetUp() override {
    CardSceneTest::SetUp();
    put_vec(kLayout + 0, {10, 1, 0.75f, 1});       // V0
    put_f32(kLayout + 32, 0.5f);                   // ratio
    put_vec(kLayout + 48, {2, -1, 0.25f, 0.25f});  // V1
    put_u32(kLayout + 64, 3);                      // m
    put_f32(kTilt, 0.5f);
    put_f32(kFadeStep, 0.125f);
    // The model table is indexed by set, suit and rank: 14 ranks of 4 bytes make a suit of 56
    // bytes, and 4 suits make a set of 224.
    for (uint32_t set = 0; set < 2; ++set)
      for (uint32_t suit = 0; suit < 4; ++suit)
        for (uint32_t rank = 0; rank < 14; ++rank)
          put_u32(kModelTable + 224 * set + 56 * suit + 4 * rank, model(set, suit, rank));
  }
  // Each table slot gets a value that spells out its own indices, so a wrong lookup names the slot
  // it came from: set 1, suit 2, rank 11 is 0x6D01020B.
  static uint32_t model(uint32_t set, uint32_t suit, uint32_t rank) {
    return 0x6D000000u | set << 16 | suit << 8 | rank;
  }
  // Vector register 1 carries the origin in and the position out.
  Vec position(int32_t i, int32_t n, const Vec& origin) {
    ctx.r3 = static_cast<uint32_t>(i);
    ctx.r4 = static_cast<uint32_t>(n);
    ctx.r5 = kLayout;
    set_v(ctx, 1, origin);
    sub_8243F550(ctx, base);
    return vec_of(ctx.v[1]);
  }
  // A hand is an array of these 20-byte entries. The row draw leaves out a card whose handle is
  // set, as the row test shows.
  void card(uint32_t entry, uint32_t rank, uint32_t suit, uint32_t set, uint32_t handle) {
    put_u32(entry + 0, rank);
    put_u32(entry + 4, 10);
    put_u32(entry + 8, suit);
    put_u32(entry + 12, set);
    put_u32(entry + 16, handle);
  }
  uint32_t item(uint32_t k) const { return kCardItemList + 80 * k; }
};

// With d cards more than m, neighbours stand ratio^d x V0 + (d + 1) x V1 apart, and card i is i
// such steps from the origin. For card 2 of 4, x is 100 + 2 x (0.5 x 10 + 2 x 2) = 118. The inputs
// are exact in binary, so the results are compared without a tolerance.
TEST_F(CardRowsTest, PositionsSpreadEvenlyUpToTheCountThenByThePowerOfTheRatio) {
  const Vec origin{100, 200, 5, 1};
  struct Case {
    int32_t i, n;
    Vec want;
  };
  const Case cases[] = {
      {2, 3, {124, 200, 7, 3.5f}},            // n = m: V0 + V1 apart
      {2, 4, {118, 197, 6.75f, 3}},           // m + 1: 0.5 V0 + 2 V1 apart
      {3, 5, {125.5f, 191.75f, 7.8125f, 4}},  // m + 2: 0.25 V0 + 3 V1 apart
      {0, 5, {100, 200, 5, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(position(c.i, c.n, origin), c.want) << c.i << "/" << c.n;
}

TEST_F(CardRowsTest, PlacementScalesTiltsFacesAndPlacesTheCard) {
  constexpr uint32_t kEntry = 0x83500100;
  card(kEntry, 11, 2, 1, 0);
  // Five items are already counted, so the card must be appended as item 5 and the count raised to
  // 6.
  put_u32(kCount, 5);
  const Vec screen{300, 420, 0.25f, 1};
  set_v(ctx, 1, screen);
  // The fourth scale element, 9, has no part in the expected matrix.
  set_v(ctx, 2, {2, 3, 4, 9});
  ctx.r3 = kEntry;
  sub_8243F680(ctx, base);

  ASSERT_EQ(u32(kCount), 6u);
  const uint32_t placed = item(5);
  EXPECT_EQ(u32(placed + 64), model(1, 2, 11));
  EXPECT_EQ(f32(placed + 72), 1.0f);  // fade count 0: the unit exactly

  // Rows 0 to 2: diag(2, 3, 4) x tilt about X x the facing toward the world
  // point under the fixed screen point.
  const std::array<Vec, 4> f = facing_toward(world_of(vec(kFacingPoint)));
  const double c = std::cos(0.5), s = std::sin(0.5);
  // Scale times tilt, written out: each row of the tilt by 0.5 radians is multiplied by its own
  // scale, so the 3 and the 4 stay with rows 1 and 2.
  const double m[3][4] = {{2, 0, 0, 0}, {0, 3 * c, 3 * s, 0}, {0, -4 * s, 4 * c, 0}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double want = 0;
      for (int k = 0; k < 3; ++k) want += m[i][k] * f[k][j];
      EXPECT_NEAR(f32(placed + 16 * i + 4 * j), want, 1e-5) << i << "," << j;
    }
  }
  // The last row is the card's own screen point taken to the world, here (151, 102, 10.25), with w
  // set to 1.
  const Vec w = world_of(screen);
  EXPECT_EQ(vec(placed + 48), (Vec{w[0], w[1], w[2], 1.0f}));
}

// Each count takes one step of 0.125 off the unit: 1 - 3 x 0.125 = 0.625. The list starts empty,
// so the card is item 0.
TEST_F(CardRowsTest, FadeFallsWithTheFadeCount) {
  constexpr uint32_t kEntry = 0x83500100;
  card(kEntry, 1, 0, 0, 0);
  put_u32(kFadeCount, 3);
  set_v(ctx, 1, {0, 0, 0, 1});
  set_v(ctx, 2, {1, 1, 1, 1});
  ctx.r3 = kEntry;
  sub_8243F680(ctx, base);
  EXPECT_EQ(f32(item(0) + 72), 0.625f);
}

// The middle card adds no item but still counts in the spacing: the third card becomes item 1, yet
// stands at index 2 of 3.
TEST_F(CardRowsTest, RowSkipsAnimatedCardsButKeepsTheirPlace) {
  card(kHand + 0, 4, 0, 0, 0);
  card(kHand + 20, 7, 1, 0, 0x18000001);  // still flying
  card(kHand + 40, 9, 0x20, 1, 0);        // flagged suit: the set's fallback model
  const Vec origin{100, 200, 5, 1};
  set_v(ctx, 1, origin);
  set_v(ctx, 2, {1, 1, 1, 1});
  ctx.r3 = kHand;
  ctx.r4 = 3;
  ctx.r5 = kLayout;
  sub_8243F988(ctx, base);

  ASSERT_EQ(u32(kCount), 2u);
  EXPECT_EQ(u32(item(0) + 64), model(0, 0, 4));
  // The flagged suit overrides both suit and rank: the 9 is ignored and the entry for suit 3, rank
  // 0 of set 1 is used.
  EXPECT_EQ(u32(item(1) + 64), model(1, 3, 0));
  // The screen positions are those of cards 0 and 2 in a row of three. The 3.5 in w does not reach
  // the item, whose w is 1.
  const Vec w0 = world_of({100, 200, 5, 1}), w2 = world_of({124, 200, 7, 3.5f});
  EXPECT_EQ(vec(item(0) + 48), (Vec{w0[0], w0[1], w0[2], 1.0f}));
  EXPECT_EQ(vec(item(1) + 48), (Vec{w2[0], w2[1], w2[2], 1.0f}));
}

TEST_F(CardRowsTest, AnEmptyRowDrawsNothing) {
  // The hand holds a drawable card, so only the count of 0 can keep the list empty.
  card(kHand, 4, 0, 0, 0);
  ctx.r3 = kHand;
  ctx.r4 = 0;
  ctx.r5 = kLayout;
  sub_8243F988(ctx, base);
  EXPECT_EQ(u32(kCount), 0u);
}

}  // namespace
}  // namespace velra::test
